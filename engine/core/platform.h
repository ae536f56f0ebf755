// Services of the operating system behind one interface: the system browser, quitting, sharing text,
// the screen's sleep time-out and resolution, the clipboard. DesktopPlatform is the real one;
// TestPlatform records calls for tests and headless runs. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

struct ScreenSize {
    int width = 1280;
    int height = 720;
    float dpiScale = 1.0f;  // density: physical pixels per density-independent pixel
};

// True only for http:// and https:// addresses with a host and no control characters or spaces.
bool isBrowserUrl(std::string_view url);

class Platform {
public:
    virtual ~Platform() = default;
    // Opens an http/https address in the system browser, handed over as one argument (never a shell).
    // Any other address is refused with a log line. Returns whether it was handed over.
    virtual bool openUrl(const std::string& url) = 0;
    virtual void quit() = 0;
    virtual bool quitRequested() const = 0;
    // Desktop: copies the text to the clipboard (the caller shows "Link copied"); phones: share sheet.
    virtual void shareText(const std::string& text, const std::string& title) = 0;
    virtual void setNeverSleep(bool on) = 0;
    virtual bool neverSleep() const = 0;
    virtual ScreenSize screen() const = 0;
    virtual void setScreen(ScreenSize s) = 0;  // the window layer reports its drawable size here
};

class DesktopPlatform : public Platform {
public:
    // Set by the window layer: the clipboard and the screen saver live in SDL, which the core doesn't link.
    std::function<void(const std::string&)> setClipboard;
    std::function<void(bool)> setScreenSaverBlocked;

    bool openUrl(const std::string& url) override;
    void quit() override { quit_ = true; }
    bool quitRequested() const override { return quit_; }
    void shareText(const std::string& text, const std::string& title) override;
    void setNeverSleep(bool on) override;
    bool neverSleep() const override { return neverSleep_; }
    ScreenSize screen() const override { return screen_; }
    void setScreen(ScreenSize s) override { screen_ = s; }

private:
    bool quit_ = false;
    bool neverSleep_ = false;
    ScreenSize screen_;
};

class TestPlatform : public Platform {
public:
    bool openUrl(const std::string& url) override;
    void quit() override { quit_ = true; }
    bool quitRequested() const override { return quit_; }
    void shareText(const std::string& text, const std::string& title) override { shared.push_back(text); }
    void setNeverSleep(bool on) override { neverSleep_ = on; }
    bool neverSleep() const override { return neverSleep_; }
    ScreenSize screen() const override { return screen_; }
    void setScreen(ScreenSize s) override { screen_ = s; }

    std::vector<std::string> openedUrls;
    std::vector<std::string> shared;

private:
    bool quit_ = false;
    bool neverSleep_ = false;
    ScreenSize screen_;
};

}  // namespace sky
