// The desktop platform: addresses reach the opener as one argument and leave no child behind; the
// clipboard reports whether the copy happened; the test double's share follows the same rule.
#include <gtest/gtest.h>
#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/engine.h"
#include "engine/window/desktop_platform.h"
#include "engine/window/window.h"

namespace sky::test {
namespace {

namespace fs = std::filesystem;

// A stand-in opener that writes how many arguments it got and the first one.
struct FakeOpener {
    fs::path dir = fs::temp_directory_path() / ("sky_opener_" + std::to_string(getpid()));
    fs::path script = dir / "opener";
    fs::path out = dir / "args";
    FakeOpener() {
        fs::create_directories(dir);
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n%s\\n' \"$#\" \"$1\" > \"" << out.string() << ".tmp\"\nmv \""
                              << out.string() << ".tmp\" \"" << out.string() << "\"\n";
        fs::permissions(script, fs::perms::owner_all);
    }
    ~FakeOpener() { fs::remove_all(dir); }
    // The opener runs detached; wait for what it wrote (bounded, not a timing check).
    std::string waitForArgs() {
        for (int i = 0; i < 500 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(out);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

TEST(DesktopPlatform, AddressesGoToTheOpenerAsOneArgumentAndLeaveNoChild) {
    Engine eng{EngineConfig{}, std::make_unique<TestPlatform>()};
    eng.log().setEcho(false);
    struct Case {
        const char* url;
        bool opens;
        const char* logged = nullptr;  // how the refusal shows the address, when not as it is
    };
    const Case cases[] = {
        {"https://example.com/store?id=1&x=$(id)`id`", true},  // shell text stays plain text
        {"http://example.com/a;b|c", true},
        {"https://xn--bcher-kva.example/", true},  // an international host in its ASCII form
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://example.com/a b", false},
        {"https://", false},
        // Bytes past ASCII: a right-to-left override makes "moc.elpmaxe" read as another host; a host
        // in Unicode letters; DEL.
        {"https://\xe2\x80\xae" "example.com", false, "https://\\xe2\\x80\\xaeexample.com"},
        {"https://b\xc3\xbc" "cher.example/", false, "https://b\\xc3\\xbccher.example/"},
        {"https://example.com/\x7f", false, "https://example.com/\\x7f"},
    };
    for (const Case& c : cases) {
        FakeOpener opener;
        DesktopPlatform p;
        p.opener = opener.script.string();
        EXPECT_EQ(p.openUrl(c.url), c.opens) << c.url;
        if (c.opens) EXPECT_EQ(opener.waitForArgs(), std::string("1\n") + c.url + "\n") << c.url;
        else EXPECT_TRUE(eng.log().contains(
                 std::string("refused to open '") + (c.logged ? c.logged : c.url) +
                 "': only http:// and https:// addresses open in the browser" +
                 (c.logged ? ", written in printable ASCII (an international host in its xn-- form)" : "")))
            << c.url;
        // The middle child is reaped before openUrl returns and the opener belongs to init: no child
        // of ours is left, running or zombie.
        int status = 0;
        errno = 0;
        EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1) << c.url;
        EXPECT_EQ(errno, ECHILD) << c.url;
    }
}

TEST(DesktopPlatform, MissingOpenerFailsWithWhatToDo) {
    Engine eng{EngineConfig{}, std::make_unique<TestPlatform>()};
    eng.log().setEcho(false);
    DesktopPlatform p;
    p.opener = "no-such-opener-for-skyway";
    EXPECT_FALSE(p.openUrl("https://example.com"));
    EXPECT_TRUE(eng.log().contains("could not find no-such-opener-for-skyway to open https://example.com; install "
                                   "xdg-utils or open the address by hand"));
}

// The opener is looked for in the system's program folders, never through PATH: an empty PATH entry
// (the working folder) or any other folder on it cannot put a program of that name in its place.
TEST(DesktopPlatform, OpenerIsNeverTakenFromPath) {
    Engine eng{EngineConfig{}, std::make_unique<TestPlatform>()};
    eng.log().setEcho(false);
    FakeOpener planted;  // "opener" in a folder of its own, which is both on PATH and the working folder
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    const fs::path oldDir = fs::current_path();
    setenv("PATH", (":" + planted.dir.string()).c_str(), 1);
    fs::current_path(planted.dir);
    DesktopPlatform p;
    p.opener = "opener";
    const bool byName = p.openUrl("https://example.com");
    p.opener = "./opener";  // a relative path is refused too: only an absolute one is taken as it is
    const bool byRelativePath = p.openUrl("https://example.com");
    fs::current_path(oldDir);
    setenv("PATH", oldPath.c_str(), 1);
    EXPECT_FALSE(byName);
    EXPECT_FALSE(byRelativePath);
    EXPECT_TRUE(eng.log().contains("could not find opener to open https://example.com; install xdg-utils or open the "
                                   "address by hand"));
    EXPECT_FALSE(fs::exists(planted.out));
}

TEST(DesktopPlatform, ShareCopiesToTheClipboardAndSaysWhenItCannot) {
    Engine eng{EngineConfig{}, std::make_unique<TestPlatform>()};
    eng.log().setEcho(false);
    DesktopPlatform p;
    // No window, no SDL video: nothing can be copied, and the share says so.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_EQ(p.shareText("https://example.com/store", "Share"), ShareResult::Failed);
    EXPECT_TRUE(eng.log().contains("Could not copy to the clipboard: there is no window (SDL video is not running)"));

    WindowDef def;
    def.offscreen = true;
    std::string err;
    auto window = Window::create(def, err);
    if (!window) GTEST_SKIP() << "no offscreen window: " << err;
    EXPECT_EQ(p.shareText("https://example.com/store", "Share"), ShareResult::Copied);
    char* text = SDL_GetClipboardText();
    EXPECT_STREQ(text, "https://example.com/store");
    SDL_free(text);
}

TEST(TestPlatformDouble, RecordsSharesAndHonoursAFailingClipboard) {
    struct Case {
        bool phone, clipboardFails;
        ShareResult result;
        size_t copies;
    };
    const Case cases[] = {{false, false, ShareResult::Copied, 1},
                          {false, true, ShareResult::Failed, 0},
                          {true, false, ShareResult::SheetOpened, 0}};
    for (const Case& c : cases) {
        TestPlatform p;
        p.phone = c.phone;
        p.clipboardFails = c.clipboardFails;
        EXPECT_EQ(p.shareText("https://example.com/store", "Share"), c.result);
        ASSERT_EQ(p.shared.size(), 1u);
        EXPECT_EQ(p.clipboard.size(), c.copies);
    }
}

TEST(AndroidPlatformStub, SharesAndOpensThroughTheJavaBridgeOnly) {
    Engine eng{EngineConfig{}, std::make_unique<TestPlatform>()};
    eng.log().setEcho(false);
    AndroidPlatform p;
    EXPECT_EQ(p.shareText("https://example.com/store", "Share"), ShareResult::Failed);  // no bridge yet
    EXPECT_TRUE(eng.log().contains("no Java bridge for android.intent.action.SEND: the Android activity must install "
                                   "AndroidPlatform::javaBridge"));
    std::vector<std::string> calls;
    p.javaBridge = [&](const std::string& action, const std::string& text, const std::string& title) {
        calls.push_back(action + "|" + text + "|" + title);
        return true;
    };
    EXPECT_EQ(p.shareText("https://example.com/store", "Share"), ShareResult::SheetOpened);
    EXPECT_TRUE(p.openUrl("https://example.com/page"));
    EXPECT_FALSE(p.openUrl("intent://evil"));  // refused before the bridge
    p.requestResolution(100, 100);             // a phone's screen has one size
    EXPECT_EQ(p.screen().width, ScreenSize{}.width);
    EXPECT_EQ(calls, (std::vector<std::string>{"android.intent.action.SEND|https://example.com/store|Share",
                                               "android.intent.action.VIEW|https://example.com/page|"}));
}

}  // namespace
}  // namespace sky::test
