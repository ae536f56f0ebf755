/*
 * Forwards each moment to RunRecords::instance, looked up afresh on every call. A moment reported
 * while no instance is live is dropped, not queued for a later one.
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

}  // namespace game::run
