#include "engine/core/platform.h"

#include "engine/core/log.h"

namespace sky {

bool isBrowserUrl(std::string_view url) {
    std::string_view rest;
    if (url.substr(0, 7) == "http://") rest = url.substr(7);
    else if (url.substr(0, 8) == "https://") rest = url.substr(8);
    else return false;
    if (rest.empty() || rest[0] == '/') return false;
    // Printable ASCII only: no spaces or control characters, and no byte past 0x7e, so no right-to-left
    // override or look-alike letter can make the address read as another. An international host is
    // written in its ASCII form (xn--...).
    for (unsigned char c : url)
        if (c <= 0x20 || c >= 0x7f) return false;
    return true;
}

void logRefusedUrl(const std::string& url) {
    // The address as it is, but with every byte outside printable ASCII written \xNN, so the log line
    // itself reads as what it holds.
    std::string shown;
    bool nonAscii = false;
    for (unsigned char c : url) {
        if (c >= 0x20 && c < 0x7f) {
            shown += char(c);
            continue;
        }
        if (c >= 0x7f) nonAscii = true;
        static const char kHex[] = "0123456789abcdef";
        shown += "\\x";
        shown += kHex[c >> 4];
        shown += kHex[c & 15];
    }
    logError("refused to open '" + shown + "': only http:// and https:// addresses open in the browser" +
             (nonAscii ? std::string(", written in printable ASCII (an international host in its xn-- form)") : ""));
}

// Android ----------------------------------------------------------------------------------------

bool AndroidPlatform::callJava(const std::string& action, const std::string& text, const std::string& title) {
    // Calling an empty std::function would throw, so this becomes an ordinary failure.
    if (!javaBridge) {
        logError("no Java bridge for " + action + ": the Android activity must install AndroidPlatform::javaBridge");
        return false;
    }
    return javaBridge(action, text, title);
}

bool AndroidPlatform::openUrl(const std::string& url) {
    if (!isBrowserUrl(url)) {
        logRefusedUrl(url);
        return false;
    }
    return callJava("android.intent.action.VIEW", url, "");
}

ShareResult AndroidPlatform::shareText(const std::string& text, const std::string& title) {
    return callJava("android.intent.action.SEND", text, title) ? ShareResult::SheetOpened : ShareResult::Failed;
}

bool AndroidPlatform::setClipboardText(const std::string& text) { return callJava("clipboard", text, ""); }

// Test double ------------------------------------------------------------------------------------

bool TestPlatform::openUrl(const std::string& url) {
    if (!isBrowserUrl(url)) {
        logRefusedUrl(url);
        return false;
    }
    openedUrls.push_back(url);
    return true;
}

void TestPlatform::quit() { ++quitRequests; }

ShareResult TestPlatform::shareText(const std::string& text, const std::string& title) {
    shared.push_back(text);
    if (phone) return ShareResult::SheetOpened;
    // A desktop-style share therefore appears in both lists, unless the clipboard fails.
    return setClipboardText(text) ? ShareResult::Copied : ShareResult::Failed;
}

bool TestPlatform::setClipboardText(const std::string& text) {
    if (clipboardFails) return false;
    clipboard.push_back(text);
    return true;
}

void TestPlatform::requestResolution(int width, int height) { requestedResolutions.emplace_back(width, height); }

}  // namespace sky
