/*
 * Implements the demo components, which are reached through named operations, engine callbacks and
 * a timed routine. Each class describes itself in reflect(), and registerDemoComponents() enters
 * the three classes in the Registry under fixed names. Adding to the counter updates its field
 * first, then the label's text and the log. The counter and the write burst both store through
 * engine().prefs(), while DemoSystem has no fields and forwards its calls to the platform and the
 * engine clock.
 */
#include "app/demo_components.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/platform.h"
#include "engine/io/registry.h"
#include "engine/io/field_types.h"
#include "engine/store/pref_store.h"

namespace sky {

namespace {
// Writes the label's "text" field through the registry, so the demo needs no interface headers.
void showCount(const Ref<Component>& label, int count) {
    // An unset label, or one whose class has no "text" field, ends the call quietly, so a counter
    // works without a display.
    Component* c = label.get();
    if (!c || !c->classInfo()) return;
    const FieldInfo* f = c->classInfo()->field("text");
    if (!f) return;
    std::string text = "Count " + std::to_string(count);
    LoadContext ctx("demo", engine().assets());
    std::string err;
    f->codec->load(f->address(*c), json(text), ctx, err);
}
}  // namespace

void DemoCounter::start() { logInfo("Demo counter ready"); }

namespace {
// The count holds at the int limits rather than wrap: a scene or scenario may start it anywhere.
int addHeld(int a, int b) {
    // Widening a first makes the sum 64-bit, so two ints cannot overflow it: 2147483647 + 1 gives
    // 2147483648, which the clamp brings back to 2147483647.
    long long sum = (long long)a + b;
    return int(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}
}  // namespace

void DemoCounter::increment() {
    count = addHeld(count, 1);
    showCount(label, count);
    logInfo("Demo count " + std::to_string(count));
}

void DemoCounter::addAmount(int n) {
    count = addHeld(count, n);
    showCount(label, count);
    logInfo("Demo count " + std::to_string(count));
}

void DemoCounter::save() { engine().prefs().setInt(storeKey, count); }

void DemoCounter::load() {
    count = engine().prefs().getInt(storeKey);
    logInfo("Demo count loaded " + std::to_string(count));
}

Routine DemoCounter::countdown() {
    logInfo("Countdown started");
    // The duration is read here, but onCountdownDone only after the wait, so changes made to the
    // event meanwhile take effect.
    co_await WaitSeconds{countdownSeconds};
    logInfo("Countdown done");
    invokeAll(onCountdownDone);
}

void DemoCounter::reflect(ClassBuilder<DemoCounter>& b) {
    SKY_REFLECT_FIELDS(b, DEMO_COUNTER_FIELDS);
    b.op("increment", &DemoCounter::increment)
        .op("addAmount", &DemoCounter::addAmount)
        .op("save", &DemoCounter::save)
        .op("load", &DemoCounter::load)
        .op("countdown", &DemoCounter::countdown)
        .op("noop", &DemoCounter::noop);
}

std::string DemoStoreBurst::validate() const {
    if (perFrame < 0 || perFrame > kMaxPerFrame)
        return "field 'perFrame' is " + std::to_string(perFrame) + "; a burst writes 0 to " + std::to_string(kMaxPerFrame) +
               " keys a frame";
    if (written < 0) return "field 'written' is " + std::to_string(written) + "; it counts from 0";
    return {};
}

void DemoStoreBurst::update() {
    auto& prefs = engine().prefs();
    // Held to the limit even if set past it after the load; the count stops at the int limit.
    const int n = std::clamp(perFrame, 0, kMaxPerFrame);
    // The index written also names the key, so each frame resumes where the last ended: with the
    // defaults, burst0 to burst19 first, then burst20 onward. A negative value set after
    // validation writes nothing.
    for (int i = 0; i < n && written >= 0 && written < INT_MAX; ++i, ++written) {
        prefs.setInt(keyPrefix + std::to_string(written), written);
        std::printf("acknowledged %d\n", written);
    }
    // Output to a pipe or file is usually buffered, so without this flush a killed run could lose
    // lines for writes already made.
    std::fflush(stdout);
}

void DemoStoreBurst::reflect(ClassBuilder<DemoStoreBurst>& b) {
    SKY_REFLECT_FIELDS(b, DEMO_STORE_BURST_FIELDS);
}

void DemoSystem::openAddress(const std::string& address) { engine().platform().openUrl(address); }

void DemoSystem::share(const std::string& text) {
    if (engine().platform().shareText(text, "Share") == ShareResult::Copied) logInfo("Link copied");
}

void DemoSystem::copy(const std::string& text) {
    if (!engine().platform().setClipboardText(text)) logInfo("Copy failed");
}

void DemoSystem::quit() { engine().platform().quit(); }

// Replaces the scale instead of multiplying it, so setting 0.5 twice leaves 0.5.
void DemoSystem::setTimeScale(float scale) { engine().time().timeScale = scale; }

void DemoSystem::reflect(ClassBuilder<DemoSystem>& b) {
    b.op("openAddress", &DemoSystem::openAddress)
        .op("share", &DemoSystem::share)
        .op("copy", &DemoSystem::copy)
        .op("quit", &DemoSystem::quit)
        .op("setTimeScale", &DemoSystem::setTimeScale);
}

void registerDemoComponents() {
    Registry::get().add<DemoCounter>("DemoCounter");
    Registry::get().add<DemoSystem>("DemoSystem");
    Registry::get().add<DemoStoreBurst>("DemoStoreBurst");
}

}  // namespace sky
