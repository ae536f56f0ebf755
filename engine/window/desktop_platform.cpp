#include "engine/window/desktop_platform.h"

#include <SDL.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>

#include "engine/core/log.h"

extern char** environ;

namespace sky {

namespace {

bool isExecutableFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The opener's full path, looked up before forking (the child may only call exec and _exit): a path
// that holds a '/' is taken as it is, a bare name is looked for in the system's own program folders
// only, never through PATH, whose empty or relative entries would run a program of that name from
// the working folder. Each name is looked up once per run.
std::string findProgram(const std::string& name) {
    if (name.find('/') != std::string::npos) return name[0] == '/' && isExecutableFile(name) ? name : "";
    static std::map<std::string, std::string> found;
    if (auto it = found.find(name); it != found.end()) return it->second;
    std::string& path = found[name];
    for (const char* dir : DesktopPlatform::kProgramFolders)
        if (std::string candidate = std::string(dir) + "/" + name; isExecutableFile(candidate)) {
            path = candidate;
            break;
        }
    return path;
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
