#include "engine/window/desktop_platform.h"

#include <SDL.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "engine/core/log.h"

extern char** environ;

namespace sky {

namespace {

bool isExecutableFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The opener's full path, looked up before forking: the child may only call exec and _exit.
std::string findProgram(const std::string& name) {
    if (name.find('/') != std::string::npos) return isExecutableFile(name) ? name : "";
    const char* env = std::getenv("PATH");
    std::string path = env && *env ? env : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        std::string dir = path.substr(start, end - start);
        std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
        if (isExecutableFile(candidate)) return candidate;
        start = end + 1;
    }
    return "";
}

}  // namespace

bool DesktopPlatform::openUrl(const std::string& url) {
    if (!isBrowserUrl(url)) {
        logRefusedUrl(url);
        return false;
    }
    std::string program = findProgram(opener);
    if (program.empty()) {
        logError("could not find " + opener + " to open " + url + "; install xdg-utils or open the address by hand");
        return false;
    }
    // The address is one argument of the opener; no shell ever sees it.
    std::string arg0 = opener, arg1 = url;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    // Two forks: the middle child leaves at once and is reaped here, so the opener (and the browser it
    // may become) belongs to init and never lingers as our zombie, however long it runs.
    pid_t child = fork();
    if (child < 0) {
        logError("could not start " + opener + " to open " + url + " (fork failed); open the address by hand");
        return false;
    }
    if (child == 0) {
        pid_t grandchild = fork();
        if (grandchild == 0) {
            setsid();  // a Ctrl+C in the game's terminal leaves the browser alone
            execve(program.c_str(), argv, environ);
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    pid_t r;
    do r = waitpid(child, &status, 0);
    while (r < 0 && errno == EINTR);
    // ECHILD: someone set SIGCHLD to be ignored, and the system reaped it already.
    if (r == child && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
        logError("could not start " + opener + " to open " + url + "; open the address by hand");
        return false;
    }
    return true;
}

bool DesktopPlatform::setClipboardText(const std::string& text) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        logWarn("Could not copy to the clipboard: there is no window (SDL video is not running)");
        return false;
    }
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        logWarn(std::string("Could not copy to the clipboard: ") + SDL_GetError());
        return false;
    }
    return true;
}

ShareResult DesktopPlatform::shareText(const std::string& text, const std::string& title) {
    return setClipboardText(text) ? ShareResult::Copied : ShareResult::Failed;
}

void DesktopPlatform::setNeverSleep(bool on) {
    neverSleep_ = on;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    if (on) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
}

void DesktopPlatform::requestResolution(int width, int height) {
    if (width <= 0 || height <= 0) {
        logWarn("requestResolution(" + std::to_string(width) + ", " + std::to_string(height) +
                ") ignored: a window needs a positive width and height");
        return;
    }
    if (resizeWindow) resizeWindow(width, height);
}

}  // namespace sky
