#include "engine/window/web_platform.h"

#include <emscripten.h>

#include "engine/core/log.h"

namespace sky {

namespace {

// A new tab without a way back to the game's page (no opener).
EM_JS(int, webOpenTab, (const char* url), {
    var w = window.open(UTF8ToString(url), '_blank');
    if (!w) return 0;
    try { w.opener = null; } catch (e) {}
    return 1;
});

// The page keeps the text for the game's next paste and writes it through the clipboard API; where the
// browser refuses (no clipboard, no permission) the page shows it in a box the player copies from.
EM_JS(int, webCopy, (const char* text), {
    if (typeof SkywayShell === 'undefined') return 0;
    SkywayShell.copy(UTF8ToString(text));
    return 1;
});

// Touch devices with a share sheet (phones) get it; desktops copy.
EM_JS(int, webShare, (const char* text, const char* title), {
    var touch = window.matchMedia && window.matchMedia('(pointer: coarse)').matches;
    if (!touch || !navigator.share) return 0;
    navigator.share({ title: UTF8ToString(title), text: UTF8ToString(text) }).catch(function(e) {});
    return 1;
});

EM_JS(void, webWakeLock, (int on), {
    if (typeof SkywayShell !== 'undefined') SkywayShell.wakeLock(!!on);
});

EM_JS(void, webQuit, (), {
    if (typeof SkywayShell !== 'undefined') SkywayShell.quit();
});

EM_JS(void, webFlush, (), {
    if (typeof SkywayShell !== 'undefined') SkywayShell.flush();
});

}  // namespace

bool WebPlatform::openUrl(const std::string& url) {
    if (!isBrowserUrl(url)) {
        logRefusedUrl(url);
        return false;
    }
    if (!webOpenTab(url.c_str())) {
        logWarn("the browser did not open a tab for " + url + " (a pop-up blocker?)");
        return false;
    }
    return true;
}

void WebPlatform::quit() {
    quit_ = true;
    webQuit();
}

ShareResult WebPlatform::shareText(const std::string& text, const std::string& title) {
    if (webShare(text.c_str(), title.c_str())) return ShareResult::SheetOpened;
    return setClipboardText(text) ? ShareResult::Copied : ShareResult::Failed;
}

bool WebPlatform::setClipboardText(const std::string& text) {
    if (webCopy(text.c_str())) return true;
    logWarn("Could not copy to the clipboard: this browser offers no clipboard to the page");
    return false;
}

void WebPlatform::setNeverSleep(bool on) {
    neverSleep_ = on;
    webWakeLock(on ? 1 : 0);
}

// Where the browser refused storage the shell mounts nothing there: the store cannot open its file and
// plays on in memory with its "Progress will not be saved" line, as on a desktop without a data folder.
std::string webDataFolder() { return "/persist/"; }

void flushDataFolder() { webFlush(); }

}  // namespace sky
