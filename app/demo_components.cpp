#include "app/demo_components.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/io/registry.h"
#include "engine/store/pref_store.h"

namespace sky {

void DemoCounter::start() { logInfo("Demo counter ready"); }

void DemoCounter::increment() {
    ++count;
    logInfo("Demo count " + std::to_string(count));
}

void DemoCounter::addAmount(int n) {
    count += n;
    logInfo("Demo count " + std::to_string(count));
}

void DemoCounter::save() { engine().prefs().setInt(storeKey, count); }

void DemoCounter::load() {
    count = engine().prefs().getInt(storeKey);
    logInfo("Demo count loaded " + std::to_string(count));
}

Routine DemoCounter::countdown() {
    logInfo("Countdown started");
    co_await WaitSeconds{countdownSeconds};
    logInfo("Countdown done");
    invokeAll(onCountdownDone);
}

void DemoCounter::reflect(ClassBuilder<DemoCounter>& b) {
    b.field("count", &DemoCounter::count)
        .field("storeKey", &DemoCounter::storeKey)
        .field("countdownSeconds", &DemoCounter::countdownSeconds)
        .field("onCountdownDone", &DemoCounter::onCountdownDone)
        .op("increment", &DemoCounter::increment)
        .op("addAmount", &DemoCounter::addAmount)
        .op("save", &DemoCounter::save)
        .op("load", &DemoCounter::load)
        .op("countdown", &DemoCounter::countdown);
}

void registerDemoComponents() { Registry::get().add<DemoCounter>("DemoCounter"); }

}  // namespace sky
