// loading: the loading screen. load_screen(i) shows the panel, runs the advert sequence (0.5 s and 1 s
// of game time), then loads build scene i asynchronously with activation held back while the bar follows
// the load, and lets the new scene take over once the load holds at 0.9. One load at a time: a second
// call while one runs is ignored; a load that fails takes the panel and its banners down and leaves the
// menu as it was. Put it on an object that stays active (the routine lives on it). Main thread only.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/io/fields.h"

namespace sky {
template <class T> class ClassBuilder;
class AsyncLoad;
class Slider;
}  // namespace sky

namespace game {

class loading : public sky::Component {
public:
    #define LOADING_FIELDS(F)                                           \
        F(sky::Ref<sky::SceneObject>, load) /* the loading panel */     \
        F(sky::Ref<sky::Slider>, slider) /* the progress bar, 0 to 1 */
    SKY_FIELDS(LOADING_FIELDS)
    std::shared_ptr<sky::AsyncLoad> asyn; // set by the routine: the running load

    void onDisable() override;

    void load_screen(int Sean);
    sky::Routine loadingScreen(int scen);
    bool busy() const { return busy_; }

    static void reflect(sky::ClassBuilder<loading>& b);

private:
    void giveUp();
    bool busy_ = false;
};

}  // namespace game
