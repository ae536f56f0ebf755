// The browser platform (the web build, emscripten): addresses open in a new tab (the same http/https
// rule as everywhere), a share copies the text through the clipboard API (or opens the phone's share
// sheet where the browser has one), the screen stays awake through the Wake Lock API, and the page's
// size is the screen (requestResolution does nothing, as on a phone). The data folder is the
// IndexedDB-backed folder that web/shell.js mounts before the game starts; the page flushes it after
// each frame that wrote to it (flushDataFolder). Built only for the web; main thread only.
#pragma once

#include <string>

#include "engine/core/platform.h"

namespace sky {

class WebPlatform : public Platform {
public:
    bool openUrl(const std::string& url) override;
    void quit() override;
    bool quitRequested() const override { return quit_; }
    ShareResult shareText(const std::string& text, const std::string& title) override;
    bool setClipboardText(const std::string& text) override;
    void setNeverSleep(bool on) override;
    bool neverSleep() const override { return neverSleep_; }
    ScreenSize screen() const override { return screen_; }
    void setScreen(ScreenSize s) override { screen_ = s; }
    void requestResolution(int, int) override {}

private:
    bool quit_ = false;
    bool neverSleep_ = false;
    ScreenSize screen_;
};

// "/persist/": the IndexedDB-backed folder. Where the browser refused storage (private mode, quota) the
// folder is missing, so the store plays on in memory and says "Progress will not be saved".
std::string webDataFolder();
// Writes the data folder back to IndexedDB when something under it changed since the last flush (the
// store's commits, ghost files); one flush at a time, a later change queues the next.
void flushDataFolder();

}  // namespace sky
