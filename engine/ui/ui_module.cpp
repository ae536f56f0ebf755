#include "engine/ui/ui_module.h"

#include <GLES3/gl3.h>

#include "engine/io/assets.h"
#include "engine/ui/modal_panel.h"
#include "engine/ui/ui_drawer.h"
#include "engine/ui/ui_register.h"

namespace sky {

namespace {
Vec2 screenSize() {
    ScreenSize s = engine().platform().screen();
    return {float(s.width), float(s.height)};
}
}  // namespace

UiModule::UiModule() = default;
UiModule::~UiModule() = default;

void UiModule::relayout() { layout_.build(screenSize()); }

void UiModule::beginFrame() {
    relayout();
    router_.process(engine().input(), layout_);
    // The back action closes the topmost modal panel through its back button; a modal panel without
    // one (a loading cover) swallows it, so nothing underneath acts either.
    Input& in = engine().input();
    if (!in.backPressed()) return;
    SceneObject* top = layout_.topModal();
    if (!top) return;
    in.takeBack();
    if (auto* panel = top->getComponent<ModalPanel>()) Engine::guarded("back", [&] { panel->pressBack(); });
}

void UiModule::render() {
    if (drawFailed_) return;
    // Draw at the size of the framebuffer we were given (the drawable, which may differ from the
    // window's size on high-density screens).
    GLint vp[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, vp);
    Vec2 size = vp[2] > 0 ? Vec2{float(vp[2]), float(vp[3])} : screenSize();
    if (!drawer_) {
        drawer_ = std::make_unique<UiDrawer>();
        std::string error;
        if (!drawer_->init(interfaceFontsFolder(engine()), error)) {
            logError("ui: the interface cannot be drawn: " + error);
            drawFailed_ = true;
            drawer_.reset();
            return;
        }
    }
    layout_.build(size);
    drawer_->draw(layout_, int(size.x), int(size.y), engine().time().unscaledDeltaTime);
    // Pointers arrive in the platform's screen space; lay out for it again so scripts and clicks between
    // frames see the same rects as the router.
    if (size.x != screenSize().x || size.y != screenSize().y) relayout();
}

void UiModule::sceneUnloading(Scene&) { router_.reset(); }

bool UiModule::click(SceneObject& button, std::string& error) {
    relayout();
    const Input& input = engine().input();
    return router_.click(button, layout_, error, [&input](Vec2 p) { return input.pointerBlocked(p); });
}

std::string interfaceFontsFolder(Engine& e) {
    std::string dir = e.assets().dir();
    return (dir.empty() ? std::string(SKY_ASSETS_DIR) : dir) + "/fonts";
}

void installUi(Engine& e) {
    registerUiComponents();
    if (!e.module<UiModule>()) e.addModule(std::make_unique<UiModule>());
    e.scenarioHooks().click = [&e](SceneObject& button, std::string& error) {
        UiModule* ui = e.module<UiModule>();
        if (!ui) {
            error = "the interface module is not installed (call installUi)";
            return false;
        }
        return ui->click(button, error);
    };
}

}  // namespace sky
