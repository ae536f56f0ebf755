/*
 * Forwards the events of a level run to RunRecords through its static instance, so callers need no
 * reference to it. The instance is looked up again on each call, and an event that finds none is
 * dropped, not kept for later.
 */
#include "game/gameplay/run_events.h"

#include "game/gameplay/run_records.h"

namespace game::run {

void controlGiven() {
    if (auto* r = RunRecords::instance.get()) r->controlGiven();
}
void hold(RunHold reason) {
    if (auto* r = RunRecords::instance.get()) r->hold(reason);
}
void release(RunHold reason) {
    if (auto* r = RunRecords::instance.get()) r->release(reason);
}
void finished() {
    if (auto* r = RunRecords::instance.get()) r->finished();
}
void restarted() {
    if (auto* r = RunRecords::instance.get()) r->restarted();
}

void checkpointSaved() {
    if (auto* r = RunRecords::instance.get()) r->checkpointSaved();
}
void putAtCheckpoint() {
    if (auto* r = RunRecords::instance.get()) r->putAtCheckpoint();
}
void developerSwitchUsed(const std::string& what) {
    if (auto* r = RunRecords::instance.get()) r->developerSwitchUsed(what);
}

}  // namespace game::run
