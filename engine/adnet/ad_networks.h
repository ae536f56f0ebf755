// The two simulated advertising networks as one engine module: it owns their state (loads in flight,
// banners on screen, the full-screen ad covering the screen, the second network's placements) and
// advances it every frame with unscaled time, after the components' update, raising the ad objects'
// events there on the main thread. Nothing here pauses the game. Installed once per engine with
// install(); ad objects and the facades (AdNetwork, ReelNetwork) find it through current().
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/adnet/ad_settings.h"
#include "engine/adnet/ad_types.h"
#include "engine/core/engine.h"

namespace sky::adnet {

class AdUnit;
class BannerView;

enum class OverlayKind {
    Interstitial,  // first network, a still ad
    Rewarded,      // first network, a rewarded video
    Video,         // second network, a placement's video
};

// The full-screen ad now covering the screen.
struct OverlayInfo {
    OverlayKind kind = OverlayKind::Interstitial;
    bool rewarded = false;   // pays when watched to the end
    bool test = false;       // labelled "Test Ad"
    std::string source;      // unit id (first network) or placement id (second)
    double shownSeconds = 0; // unscaled seconds on screen
    float closeDelay = 0;    // the close button appears after this
    float length = 0;        // a video's length; 0 for a still interstitial

    bool canClose() const { return shownSeconds >= closeDelay; }
    bool completed() const { return length <= 0 || shownSeconds >= length; }
    float secondsLeft() const { return completed() ? 0.0f : float(length - shownSeconds); }
    // The video's line under the title: "Reward in 4 s", "Reward earned", "Video ends in 3 s", ...
    std::string countdownLine() const;
    // Said on the advert while closing it would forfeit the reward (a rewarded video whose close button
    // shows before its end): "Close now and the reward is lost"; "" otherwise.
    std::string earlyCloseLine() const;
};

struct BannerInfo {
    std::string unitId;
    AdSize size = AdSize::Banner;
    AdPosition position = AdPosition::Top;
    ScreenRect rect;
    bool test = false;
};

// Running totals, for tests and the developer overlay.
struct AdCounters {
    int bannersCreated = 0;
    int interstitialsCreated = 0;
    int rewardedCreated = 0;
    int loadsStarted = 0;
    int loadsFailed = 0;
    int overlaysShown = 0;
    int videosShown = 0;  // second network
};

class AdNetworks final : public EngineModule {
public:
    AdNetworks(AdNetSettings settings, uint64_t seed);
    ~AdNetworks() override;

    const char* name() const override { return "adnet"; }
    // The back action (Escape, Android Back) belongs to a full-screen ad while one is up: it closes the ad
    // once the close button is live and does nothing before, and the game underneath never sees it.
    void beginFrame() override;
    void afterUpdate() override;  // routes pointers to the overlay, then advance(unscaled frame time)

    // The networks of the current engine; nullptr when install() was not called for it.
    static AdNetworks* current();
    static std::string notInstalledMessage();

    AdNetSettings& settings() { return settings_; }
    // Advances loads, countdowns and placements by `seconds` and raises due events.
    void advance(double seconds);

    // First network ------------------------------------------------------------------------------
    void initializeFirst(std::function<void()> onComplete);
    bool firstInitialized() const { return firstInit_; }
    bool isTestUnit(const std::string& unitId) const;

    // Second network -----------------------------------------------------------------------------
    void initializeSecond(const std::string& gameId, bool testMode);
    bool secondInitialized() const { return secondInit_; }
    bool secondTestMode() const { return secondTest_; }
    const std::string& gameId() const { return gameId_; }
    bool isReady(const std::string& placement) const;
    // Covers the screen with the placement's video; `onResult` gets finished, skipped or failed.
    void showPlacement(const std::string& placement, std::function<void(ShowResult)> onResult);

    // What is on screen (readable headless) ------------------------------------------------------
    std::vector<BannerInfo> visibleBanners() const;
    std::vector<BannerInfo> visibleBanners(const ScreenSize& screen) const;
    bool overlayShowing() const { return overlay_.has_value(); }
    const OverlayInfo* overlay() const { return overlay_ ? &overlay_->info : nullptr; }
    ScreenRect closeButtonRect(const ScreenSize& screen) const;
    // True where an ad takes the pointer (the overlay anywhere, a visible banner): UI should ignore it.
    bool coversPoint(float x, float y) const;
    // One line per banner on screen and one for the overlay, as logAdState writes them.
    std::vector<std::string> describe() const;
    const AdCounters& counters() const { return counters_; }

    // Acting on the overlay (the player, or a scenario through AdOverlayControl) -----------------
    // Closes it now, as its close button does; a video closed before its end counts as skipped.
    bool closeOverlay();
    // Watches it to its end (a rewarded video pays), then closes it.
    bool finishOverlay();
    // Taps the ad itself: an interstitial reports leaving the application.
    bool clickOverlay();

    // Geometry of a banner on a screen: size in density-independent pixels scaled by the density.
    static ScreenRect bannerRect(AdSize size, AdPosition position, const ScreenSize& screen);
    // Screen pixels per density-independent pixel. The screen's density unless the app hands the
    // interface's own scale in (setInterfaceScale), so adverts grow and shrink with every other widget.
    static float density(const ScreenSize& screen);
    static void setInterfaceScale(std::function<float(const ScreenSize&)> scale);

    // Used by the ad objects ---------------------------------------------------------------------
    void addBanner(std::shared_ptr<BannerView> banner);
    void startLoad(std::shared_ptr<AdUnit> unit);
    void forget(AdUnit& unit);
    bool openOverlay(std::shared_ptr<AdUnit> unit, OverlayKind kind);
    void countCreated(OverlayKind kind);
    // Runs `fn` in the next frame step (events never fire inside the call that caused them).
    void post(std::function<void()> fn) { queue_.push_back(std::move(fn)); }

private:
    struct PendingLoad {
        std::shared_ptr<AdUnit> unit;
        double remaining;
        uint64_t ticket;
    };
    struct Overlay {
        OverlayInfo info;
        std::shared_ptr<AdUnit> unit;               // first network
        std::string placement;                      // second network
        std::function<void(ShowResult)> onResult;   // second network
        bool completionRaised = false;
    };
    struct Placement {
        VideoPlacement def;
        bool ready = false;
        double remaining = -1;  // < 0: not loading
    };

    bool fills(const NetworkTiming& t);
    void drain();
    void advanceLoads(double seconds);
    void advancePlacements(double seconds);
    void routePointers();
    Placement* findPlacement(const std::string& id);
    const Placement* findPlacement(const std::string& id) const;
    static ScreenSize currentScreen();

    AdNetSettings settings_;
    std::mt19937_64 rng_;
    uint64_t nextTicket_ = 1;
    bool firstInit_ = false;
    std::vector<PendingLoad> loads_;
    std::vector<std::shared_ptr<BannerView>> banners_;
    std::optional<Overlay> overlay_;
    std::deque<std::function<void()>> queue_;
    bool secondInit_ = false;
    bool secondTest_ = false;
    std::string gameId_;
    std::vector<Placement> placements_;
    AdCounters counters_;
};

// Installs the networks in `engine` (once; later calls return the installed ones) with the settings of
// assets/settings/ads.json, or with `settings`. A missing or bad settings file logs one error and runs
// with defaults (no test ids, no placements).
AdNetworks& install(Engine& engine);
AdNetworks& install(Engine& engine, AdNetSettings settings);

}  // namespace sky::adnet
