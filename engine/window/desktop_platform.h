// The desktop platform (Linux): addresses go to the system opener (xdg-open, by its absolute path in the
// system's program folders) as one argument, never through a shell, and the opener is detached so no child is left to reap; the clipboard and the
// screen saver are SDL's; a share copies the text to the clipboard. The window layer reports the
// drawable size and installs `resizeWindow`. Created by the app before the engine; main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/core/platform.h"

namespace sky {

class DesktopPlatform : public Platform {
public:
    // The program that opens an address: an absolute path, or a name looked for (once) in
    // kProgramFolders, never through PATH.
    std::string opener = "xdg-open";
    static constexpr const char* kProgramFolders[] = {"/usr/local/bin", "/usr/bin", "/bin"};
    // Installed by the app once the window exists: resizes it unless it is fullscreen.
    std::function<void(int width, int height)> resizeWindow;

    bool openUrl(const std::string& url) override;
    void quit() override { quit_ = true; }
    bool quitRequested() const override { return quit_; }
    ShareResult shareText(const std::string& text, const std::string& title) override;
    bool setClipboardText(const std::string& text) override;
    void setNeverSleep(bool on) override;
    bool neverSleep() const override { return neverSleep_; }
    ScreenSize screen() const override { return screen_; }
    void setScreen(ScreenSize s) override { screen_ = s; }
    void requestResolution(int width, int height) override;

private:
    bool quit_ = false;
    bool neverSleep_ = false;
    ScreenSize screen_;
};

}  // namespace sky
