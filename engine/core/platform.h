// Services of the operating system behind one interface: the system browser, quitting, sharing text,
// the clipboard, the screen's sleep time-out, resolution and window size. The engine owns the platform;
// game scripts reach it through engine().platform(). DesktopPlatform (engine/window, SDL), WebPlatform
// (engine/window, the browser's APIs; the web build only) and AndroidPlatform (Java bridge) are the real
// ones; TestPlatform records every request for tests and headless runs, where the scenario runner reads
// it. Main thread only.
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

// True only for http:// and https:// addresses with a host, written in printable ASCII (0x21-0x7e: no
// spaces, control characters or bytes past ASCII; an international host in its xn-- form).
bool isBrowserUrl(std::string_view url);
// Logs the refusal of an address that isBrowserUrl rejects (one line, the same on every platform).
void logRefusedUrl(const std::string& url);

// What a share request did: desktop copies the text to the clipboard (the caller tells the player
// "Link copied" only for Copied); phones open the system share sheet.
enum class ShareResult { Copied, SheetOpened, Failed };

class Platform {
public:
    virtual ~Platform() = default;
    // Opens an http/https address in the system browser, handed over as one argument (never a shell).
    // Any other address is refused with a log line. Returns whether it was handed over.
    virtual bool openUrl(const std::string& url) = 0;
    virtual void quit() = 0;
    virtual bool quitRequested() const = 0;
    // Shares a text (the store address): desktop puts it on the clipboard, phones open the share sheet
    // with `title` as the chooser's title.
    virtual ShareResult shareText(const std::string& text, const std::string& title) = 0;
    // Puts the text on the system clipboard; false when the clipboard refused it.
    virtual bool setClipboardText(const std::string& text) = 0;
    virtual void setNeverSleep(bool on) = 0;
    virtual bool neverSleep() const = 0;
    virtual ScreenSize screen() const = 0;
    virtual void setScreen(ScreenSize s) = 0;  // the window layer reports its drawable size here
    // Asks for a window of width × height screen pixels: a desktop window (not in fullscreen) takes that
    // size; a phone's screen has one size and ignores it. The new size arrives through setScreen.
    virtual void requestResolution(int width, int height) = 0;
};

// The phone build: sharing goes to Android's share sheet and addresses to an ACTION_VIEW intent, both
// through `javaBridge`, which the Android activity glue installs (a call naming an intent action, the
// text and the title; it returns whether the activity took it). Without a bridge both fail with a log
// line. The screen size is the device's, so requestResolution does nothing.
class AndroidPlatform : public Platform {
public:
    std::function<bool(const std::string& action, const std::string& text, const std::string& title)> javaBridge;

    bool openUrl(const std::string& url) override;
    void quit() override { quit_ = true; }
    bool quitRequested() const override { return quit_; }
    ShareResult shareText(const std::string& text, const std::string& title) override;
    bool setClipboardText(const std::string& text) override;
    void setNeverSleep(bool on) override { neverSleep_ = on; }
    bool neverSleep() const override { return neverSleep_; }
    ScreenSize screen() const override { return screen_; }
    void setScreen(ScreenSize s) override { screen_ = s; }
    void requestResolution(int, int) override {}

private:
    bool callJava(const std::string& action, const std::string& text, const std::string& title);
    bool quit_ = false;
    bool neverSleep_ = false;
    ScreenSize screen_;
};

// The test double: does nothing outside the process and records what it was asked, in order. Its
// share behaves like the desktop one (a clipboard copy) unless `phone` is set; `clipboardFails` makes
// every clipboard copy fail, as a desktop without a clipboard does.
class TestPlatform : public Platform {
public:
    bool openUrl(const std::string& url) override;
    void quit() override;
    bool quitRequested() const override { return quitRequests > 0; }
    ShareResult shareText(const std::string& text, const std::string& title) override;
    bool setClipboardText(const std::string& text) override;
    void setNeverSleep(bool on) override { neverSleep_ = on; }
    bool neverSleep() const override { return neverSleep_; }
    ScreenSize screen() const override { return screen_; }
    void setScreen(ScreenSize s) override { screen_ = s; }
    void requestResolution(int width, int height) override;

    bool phone = false;
    bool clipboardFails = false;

    std::vector<std::string> openedUrls;   // addresses handed to the browser (refused ones are not)
    std::vector<std::string> shared;       // every shared text, whatever became of it
    std::vector<std::string> clipboard;    // texts that reached the clipboard
    std::vector<std::pair<int, int>> requestedResolutions;
    int quitRequests = 0;

private:
    bool neverSleep_ = false;
    ScreenSize screen_;
};

}  // namespace sky
