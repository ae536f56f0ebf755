/*
 * Stands in for a real window until open() or makeCurrent() creates it; sizes come from the stored
 * definition before that and from the window afterwards.
 */
#include "engine/window/deferred_window.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace sky {

DeferredWindow::DeferredWindow(WindowDef def) : def_(std::move(def)) { def_.offscreen = true; }

DeferredWindow::~DeferredWindow() = default;

bool DeferredWindow::open(std::string& error) {
    // A kept error blocks another try, which is why a failure without a message is given one
    // below.
    if (!window_ && error_.empty()) {
        window_ = Window::create(def_, error_);
        if (!window_ && error_.empty()) error_ = "the offscreen window could not be opened";
    }
    error = error_;
    return window_ != nullptr;
}

int DeferredWindow::drawableWidth() const {
    if (window_) return window_->drawableWidth();
    // After a failed opening the size is 0, no longer the size asked for.
    return error_.empty() ? def_.width : 0;
}

int DeferredWindow::drawableHeight() const {
    if (window_) return window_->drawableHeight();
    return error_.empty() ? def_.height : 0;
}

void DeferredWindow::makeCurrent() {
    std::string err;
    if (open(err)) window_->makeCurrent();
}

void DeferredWindow::setSize(int width, int height) {
    def_.width = std::max(1, width);
    def_.height = std::max(1, height);
    // An open window reports its new size itself; before that the platform is told here, at
    // density 1.
    if (window_) window_->setSize(def_.width, def_.height);
    else if (Engine* e = Engine::current()) e->platform().setScreen(ScreenSize{def_.width, def_.height, 1.0f});
}

}  // namespace sky
