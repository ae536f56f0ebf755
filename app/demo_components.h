// Components of the engine demo scene (assets/scenes/demo.json): a counter that buttons and bindings
// drive (held at the int limits, never wrapping), a timed routine, and a store write, and a panel of platform requests, so the scenario runner
// can prove the engine end to end; and a burst of store writes for the app's stop test.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/io/binding.h"
#include "engine/io/fields.h"

namespace sky {

template <class T> class ClassBuilder;

class DemoCounter : public Component {
public:
    #define DEMO_COUNTER_FIELDS(F)                                                                           \
        F(int, count, 0)                                                                                     \
        F(std::string, storeKey, "DemoCount")                                                                \
        F(float, countdownSeconds, 1.0f)                                                                     \
        F(Event, onCountdownDone)                                                                            \
        F(Ref<Component>, label) /* a text label (any component with a "text" field) that shows the count */ \
        F(std::vector<Ref<SceneObject>>, buttons) /* the buttons that drive it */
    SKY_FIELDS(DEMO_COUNTER_FIELDS)

    void increment();
    void addAmount(int n);
    void save();            // writes `count` under storeKey
    void load();            // reads it back
    Routine countdown();    // waits countdownSeconds of game time, logs, runs onCountdownDone
    void start() override;
    void noop() {}

    static void reflect(ClassBuilder<DemoCounter>& b);
};

// A burst of store writes for the stop test (tests/app): each frame writes `perFrame` new keys
// "<keyPrefix>N" = N and, once each write has returned, prints "acknowledged N" on standard output, so a
// run stopped at any moment can be checked for every write it acknowledged. Any scene may use it, so
// it keeps limits like every component: at most kMaxPerFrame writes a frame, and `written` stops at
// the int limit.
class DemoStoreBurst : public Component {
public:
    #define DEMO_STORE_BURST_FIELDS(F)     \
        F(std::string, keyPrefix, "burst") \
        F(int, perFrame, 20)               \
        F(int, written, 0)
    SKY_FIELDS(DEMO_STORE_BURST_FIELDS)

    static constexpr int kMaxPerFrame = 1000;

    std::string validate() const override;
    void update() override;
    static void reflect(ClassBuilder<DemoStoreBurst>& b);
};

// Asks the platform and the clock for things from scene bindings: open an address, share or copy a
// text, quit, change the time scale.
class DemoSystem : public Component {
public:
    void openAddress(const std::string& address);
    void share(const std::string& text);
    void copy(const std::string& text);
    void quit();
    void setTimeScale(float scale);

    static void reflect(ClassBuilder<DemoSystem>& b);
};

void registerDemoComponents();

}  // namespace sky
