// MainUtility: the template menu's utility component. Each time it is activated it asks for the screen
// resolution `xx` x `yy`, gives the main camera a 16:9 aspect and, once per store ("FirstRun" 3), writes
// the first-run values. Every frame Escape toggles the exit menu; with the developer setting on, H wipes
// the store and E adds 14000 coins. Its operations show, hide and flip objects, load scenes by name
// (asynchronously), open addresses and quit. The scene owns the panels. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/io/fields.h"

namespace sky {
template <class T> class ClassBuilder;
class AsyncLoad;
}  // namespace sky

namespace game {

class MainUtility : public sky::Component {
public:
    inline static const char* kWipedLine = "All preferences deleted";
    static constexpr int kCoinsKeyBonus = 14000;
    static constexpr float kAspect = 1.7777778f;

    #define MAIN_UTILITY_FIELDS(F)              \
        F(sky::Ref<sky::SceneObject>, Loading)  \
        F(sky::Ref<sky::SceneObject>, exitMenu) \
        F(int, startingScore, 1400)             \
        F(int, xx, 1280)                        \
        F(int, yy, 720)
    SKY_FIELDS(MAIN_UTILITY_FIELDS)

    void onEnable() override;
    void update() override;

    void Exit();
    void SetTrue(sky::SceneObject* o);
    void SetFalse(sky::SceneObject* o);
    void ToggleObject(sky::SceneObject* o);
    // Asynchronous; a name that is not in the build list logs one line and changes nothing, and a second
    // request while one is loading is ignored.
    void LoadLevel(const std::string& name);
    void OpenURL(const std::string& val);

    // The first-run values in the order they are written ("FirstRun" first).
    static std::vector<std::pair<std::string, int>> firstRunValues(int startingScore);

    static void reflect(sky::ClassBuilder<MainUtility>& b);

private:
    std::shared_ptr<sky::AsyncLoad> pending_;
};

}  // namespace game
