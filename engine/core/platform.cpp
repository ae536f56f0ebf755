#include "engine/core/platform.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>

#include "engine/core/log.h"

extern char** environ;

namespace sky {

bool isBrowserUrl(std::string_view url) {
    std::string_view rest;
    if (url.substr(0, 7) == "http://") rest = url.substr(7);
    else if (url.substr(0, 8) == "https://") rest = url.substr(8);
    else return false;
    if (rest.empty() || rest[0] == '/' ) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

bool DesktopPlatform::openUrl(const std::string& url) {
    if (!isBrowserUrl(url)) {
        logError("refused to open '" + url + "': only http:// and https:// addresses open in the browser");
        return false;
    }
    // The address goes to the opener as one argument; no shell ever sees it.
    pid_t pid = 0;
    const char* opener = "xdg-open";
    char* argv[] = {const_cast<char*>(opener), const_cast<char*>(url.c_str()), nullptr};
    int rc = posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ);
    if (rc != 0) {
        logError("could not start xdg-open to show " + url + "; install xdg-utils or open it by hand");
        return false;
    }
    // Reap it without waiting for the browser: xdg-open returns quickly.
    int status = 0;
    waitpid(pid, &status, WNOHANG);
    return true;
}

void DesktopPlatform::shareText(const std::string& text, const std::string& title) {
    if (setClipboard) setClipboard(text);
    logInfo("Link copied");
}

void DesktopPlatform::setNeverSleep(bool on) {
    neverSleep_ = on;
    if (setScreenSaverBlocked) setScreenSaverBlocked(on);
}

bool TestPlatform::openUrl(const std::string& url) {
    if (!isBrowserUrl(url)) {
        logError("refused to open '" + url + "': only http:// and https:// addresses open in the browser");
        return false;
    }
    openedUrls.push_back(url);
    return true;
}

}  // namespace sky
