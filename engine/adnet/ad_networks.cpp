/*
 * Plays two ad networks on the frame clock. A load is a list entry whose countdown ends in success
 * or failure, and the outcome reaches the ad object as a closure in queue_, which advance() drains
 * at its start and again at its end. Both networks share the single slot overlay_, so an ad of one
 * blocks the other until it is closed. Back presses, pointers and scenarios end the overlay
 * through closeOverlay(), which queues the events or the result and restarts a placement's load;
 * forget() empties the slot without events.
 */
#include "engine/adnet/ad_networks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/adnet/ad_ids.h"
#include "engine/adnet/ad_unit.h"
#include "engine/adnet/banner_view.h"
#include "engine/core/log.h"
#include "engine/io/assets.h"

namespace sky::adnet {
namespace {

constexpr float kCloseButtonDp = 40.0f;
constexpr float kCloseMarginDp = 12.0f;

// Smart banners take the screen's width and a height picked from its height, as the real network does.
float smartBannerHeightDp(float screenHeightDp) {
    if (screenHeightDp <= 400) return 32;
    if (screenHeightDp <= 720) return 50;
    return 90;
}

std::string pixels(float v) { return std::to_string(int(std::lround(v))); }

}  // namespace

const char* sizeName(AdSize s) {
    switch (s) {
        case AdSize::SmartBanner: return "SmartBanner";
        case AdSize::Banner: return "Banner";
        case AdSize::MediumRectangle: return "MediumRectangle";
    }
    return "?";
}

const char* positionName(AdPosition p) {
    switch (p) {
        case AdPosition::Top: return "Top";
        case AdPosition::TopLeft: return "TopLeft";
        case AdPosition::TopRight: return "TopRight";
        case AdPosition::Bottom: return "Bottom";
        case AdPosition::BottomLeft: return "BottomLeft";
        case AdPosition::BottomRight: return "BottomRight";
    }
    return "?";
}

const char* resultName(ShowResult r) {
    switch (r) {
        case ShowResult::Failed: return "Failed";
        case ShowResult::Skipped: return "Skipped";
        case ShowResult::Finished: return "Finished";
    }
    return "?";
}

// A non-zero seed in the settings wins over the engine's. rng_ is declared after settings_, so the
// moved-in settings can already be read here.
AdNetworks::AdNetworks(AdNetSettings settings, uint64_t seed)
    : settings_(std::move(settings)), rng_(settings_.seed ? settings_.seed : seed) {}

AdNetworks::~AdNetworks() = default;

AdNetworks* AdNetworks::current() {
    Engine* e = Engine::current();
    return e ? e->module<AdNetworks>() : nullptr;
}

std::string AdNetworks::notInstalledMessage() {
    return "The ad networks are not installed in this engine: call sky::adnet::install(engine) at start-up";
}

ScreenSize AdNetworks::currentScreen() {
    Engine* e = Engine::current();
    return e ? e->platform().screen() : ScreenSize{};
}

bool AdNetworks::fills(const NetworkTiming& t) {
    // 53 random bits as a double in [0, 1): the same on every standard library, so runs repeat.
    double draw = double(rng_() >> 11) * (1.0 / 9007199254740992.0);
    // The strict comparison makes a rate of 0 never fill and a rate of 1 always fill, since the
    // draw stays below 1. Each call uses up one number, so the order of calls decides the outcome
    // of a seeded run.
    return draw < double(t.fillRate);
}

bool AdNetworks::isTestUnit(const std::string& unitId) const {
    std::string testPublisher = publisherOf(settings_.testAppId);
    // Without a publisher in the test app id no unit counts as a test unit; otherwise two ids
    // lacking a publisher would match each other.
    return !testPublisher.empty() && publisherOf(unitId) == testPublisher;
}

// Frame step --------------------------------------------------------------------------------------

void AdNetworks::beginFrame() {
    Engine* e = Engine::current();
    if (!overlay_ || !e || !e->input().backPressed()) return;
    // Taken before the canClose() test, so a press during the close delay is used up as well.
    e->input().takeBack();
    if (overlay_->info.canClose()) closeOverlay();
}

void AdNetworks::afterUpdate() {
    // Pointers go first, so the events of a close or tap made in this frame are raised by the
    // drain that opens advance().
    routePointers();
    Engine* e = Engine::current();
    advance(e ? e->time().unscaledDeltaTime : 0.0);
}

void AdNetworks::advance(double seconds) {
    drain();  // events caused by calls made since the last step (opening, closed, results)
    advanceLoads(seconds);
    advancePlacements(seconds);
    if (overlay_) {
        overlay_->info.shownSeconds += seconds;
        // A first-network reward is raised as soon as the video's length is reached, with the ad
        // still up. The flag keeps it to one event, here and in closeOverlay().
        if (overlay_->unit && overlay_->info.rewarded && overlay_->info.completed() && !overlay_->completionRaised) {
            overlay_->completionRaised = true;
            // The closure needs its own shared_ptr: the overlay, and the unit reference in it, may
            // be gone when it runs.
            auto unit = overlay_->unit;
            post([unit] { unit->overlayCompleted(); });
        }
    }
    drain();
}

void AdNetworks::drain() {
    // Handlers may post more (a closed handler requesting the next video); those run in this drain too.
    while (!queue_.empty()) {
        // Moved out and popped before the call, because the handler may push to queue_ while it
        // runs.
        auto fn = std::move(queue_.front());
        queue_.pop_front();
        Engine::guarded("ad network event", fn);
    }
}

void AdNetworks::advanceLoads(double seconds) {
    std::vector<PendingLoad> done;
    for (auto& l : loads_) l.remaining -= seconds;
    // The partition is stable, so loads due in the same step draw and report in the order they
    // were requested. The tolerance absorbs rounding: ten steps of 0.1 taken from 1.0 leave about
    // 1.4e-16, which must count as done.
    auto split = std::stable_partition(loads_.begin(), loads_.end(), [](const PendingLoad& l) { return l.remaining > 1e-9; });
    done.assign(std::make_move_iterator(split), std::make_move_iterator(loads_.end()));
    loads_.erase(split, loads_.end());
    for (auto& l : done) {
        AdUnit& u = *l.unit;
        // Say a unit was requested with ticket 4 and again with ticket 5: entry 4 now finds 5 in
        // the unit and is dropped, and entry 5 alone answers.
        if (u.destroyed_ || u.ticket_ != l.ticket) continue;  // destroyed or reloaded meanwhile
        std::string error = checkUnitId(u.unitId_);
        // A bad unit id stops before fills(), so it takes no number from the random sequence.
        bool ok = error.empty() && fills(settings_.first);
        if (error.empty() && !ok) error = "No fill: the network had no ad for " + u.unitId_ + " (try again later)";
        if (!ok) {
            ++counters_.loadsFailed;
            if (dynamic_cast<BannerView*>(&u)) logWarn("Banner " + u.unitId_ + " failed to load: " + error);
        }
        auto unit = l.unit;
        post([unit, ok, error] { unit->loadFinished(ok, error); });
    }
}

void AdNetworks::advancePlacements(double seconds) {
    if (!secondInit_) return;
    for (auto& p : placements_) {
        // Negative is the resting state: the video is ready, or it has been shown and
        // closeOverlay() has not yet restarted the load.
        if (p.remaining < 0) continue;
        p.remaining -= seconds;
        if (p.remaining > 1e-9) continue;
        if (fills(settings_.second)) {
            p.ready = true;
            p.remaining = -1;
        } else {
            // With a load time of 2 and a retry time of 10, a miss at 2 s leads to the next draw
            // at 12 s.
            p.remaining = settings_.second.retrySeconds;  // the real network keeps trying by itself
        }
    }
}

void AdNetworks::routePointers() {
    Engine* e = Engine::current();
    if (!overlay_ || !e) return;
    ScreenRect close = closeButtonRect(e->platform().screen());
    for (const Pointer& p : e->input().pointers()) {
        if (!p.pressed) continue;
        if (close.contains(p.position.x, p.position.y)) {
            // A press on the button's place during the delay is swallowed; it does not count as a
            // tap on the ad.
            if (overlay_->info.canClose()) closeOverlay();
        } else {
            clickOverlay();
        }
        // Only the first pressed pointer of a frame acts. Going on would read overlay_ after
        // closeOverlay() has emptied it.
        return;
    }
}

// First network -----------------------------------------------------------------------------------

void AdNetworks::initializeFirst(std::function<void()> onComplete) {
    // The flag is set at once, so firstInitialized() is already true before the callback arrives.
    firstInit_ = true;
    if (onComplete) post(std::move(onComplete));
}

void AdNetworks::addBanner(std::shared_ptr<BannerView> banner) {
    ++counters_.bannersCreated;
    banners_.push_back(std::move(banner));
}

void AdNetworks::countCreated(OverlayKind kind) {
    if (kind == OverlayKind::Interstitial) ++counters_.interstitialsCreated;
    else if (kind == OverlayKind::Rewarded) ++counters_.rewardedCreated;
}

void AdNetworks::startLoad(std::shared_ptr<AdUnit> unit) {
    ++counters_.loadsStarted;
    unit->state_ = LoadState::Loading;
    unit->failure_.clear();
    // A fresh ticket outdates any earlier request of this unit; that entry stays in loads_ until
    // advanceLoads() discards it.
    unit->ticket_ = nextTicket_++;
    // The unit is copied, not moved, because its ticket is read later in the same list. The load
    // time is fixed here, so changing the settings affects later requests only.
    loads_.push_back({unit, settings_.first.loadSeconds, unit->ticket_});
}

void AdNetworks::forget(AdUnit& unit) {
    // Drops the shared_ptrs held by the lists and the overlay. Closures already queued hold their
    // own and still run.
    std::erase_if(banners_, [&](const std::shared_ptr<BannerView>& b) { return b.get() == &unit; });
    std::erase_if(loads_, [&](const PendingLoad& l) { return l.unit.get() == &unit; });
    if (overlay_ && overlay_->unit.get() == &unit) overlay_.reset();  // destroyed while showing: it just goes
}

bool AdNetworks::openOverlay(std::shared_ptr<AdUnit> unit, OverlayKind kind) {
    if (overlay_) {
        logWarn("Ad " + unit->unitId() + " cannot be shown while another ad covers the screen");
        return false;
    }
    Overlay o;
    o.info.kind = kind;
    o.info.rewarded = kind == OverlayKind::Rewarded;
    o.info.test = unit->isTest();
    o.info.source = unit->unitId();
    o.info.closeDelay = settings_.first.closeDelay;
    // A length of 0 makes completed() true from the start, so for an interstitial only closeDelay
    // matters.
    o.info.length = o.info.rewarded ? settings_.first.videoSeconds : 0.0f;
    o.unit = unit;
    overlay_ = std::move(o);
    ++counters_.overlaysShown;
    post([unit] { unit->overlayOpened(); });
    return true;
}

// Second network ----------------------------------------------------------------------------------

void AdNetworks::initializeSecond(const std::string& gameId, bool testMode) {
    if (secondInit_) return;  // like the real network: the first initialisation stands
    // A rejected game id leaves secondInit_ false, so a later call with a good id can still
    // succeed.
    if (std::string e = checkGameId(gameId); !e.empty()) {
        logError("Reel network not initialised: " + e);
        return;
    }
    secondInit_ = true;
    secondTest_ = testMode;
    gameId_ = gameId;
    if (settings_.placements.empty())
        logWarn("Reel network has no placements: list them under second.placements in settings/ads.json");
    placements_.clear();
    // All placements start loading now, each with the full load time. findPlacement() hands out
    // pointers into this vector, so it must not grow while one is in use.
    for (auto& def : settings_.placements) placements_.push_back({def, false, settings_.second.loadSeconds});
}

AdNetworks::Placement* AdNetworks::findPlacement(const std::string& id) {
    for (auto& p : placements_)
        if (p.def.id == id) return &p;
    return nullptr;
}

const AdNetworks::Placement* AdNetworks::findPlacement(const std::string& id) const {
    // The cast only lets both overloads share one search; the result is const again for the
    // caller.
    return const_cast<AdNetworks*>(this)->findPlacement(id);
}

bool AdNetworks::isReady(const std::string& placement) const {
    const Placement* p = findPlacement(placement);
    // An ad on screen is not considered here, so a ready placement can still be refused by
    // showPlacement().
    return secondInit_ && p && p->ready;
}

void AdNetworks::showPlacement(const std::string& placement, std::function<void(ShowResult)> onResult) {
    auto fail = [&](const std::string& why) {
        logWarn("Reel network cannot show '" + placement + "': " + why);
        // The callback is captured by value, as the parameter no longer exists when the queue runs
        // it. Failures thus arrive later, just like results.
        if (onResult) post([onResult] { onResult(ShowResult::Failed); });
    };
    if (!secondInit_) return fail("not initialised (initialise it with a game id first)");
    Placement* p = findPlacement(placement);
    if (!p) return fail("no such placement (placements are listed in settings/ads.json)");
    if (!p->ready) return fail("not ready (test isReady first)");
    // Tested before ready is cleared, so a refused show keeps the loaded video.
    if (overlay_) return fail("another ad covers the screen");
    // The video is used up. Its countdown still rests at -1, and the next load starts when
    // closeOverlay() sets it.
    p->ready = false;
    Overlay o;
    o.info.kind = OverlayKind::Video;
    o.info.rewarded = p->def.rewarded;
    o.info.test = secondTest_;
    o.info.source = placement;
    o.info.closeDelay = settings_.second.closeDelay;
    o.info.length = settings_.second.videoSeconds;
    o.placement = placement;
    o.onResult = std::move(onResult);
    overlay_ = std::move(o);
    ++counters_.overlaysShown;
    ++counters_.videosShown;
}

// The overlay -------------------------------------------------------------------------------------

std::string OverlayInfo::countdownLine() const {
    if (length <= 0) return "";
    if (completed()) return rewarded ? "Reward earned" : "Video ended";
    // Rounded up, so the line never reads 0 while time is left: a length of 5 with 1.8 shown
    // leaves 3.2 and reads "4 s".
    const int left = int(std::ceil(secondsLeft()));
    return (rewarded ? "Reward in " : "Video ends in ") + std::to_string(left) + " s";
}

std::string OverlayInfo::earlyCloseLine() const {
    // With a delay of 5 and a length of 15 the warning stands from 5 s until just before 15 s.
    return rewarded && canClose() && !completed() ? "Close now and the reward is lost" : "";
}

// Does not test canClose() itself. The back action, the pointers and the scenario hook do so
// first; AdOverlayControl closes without waiting.
bool AdNetworks::closeOverlay() {
    if (!overlay_) return false;
    // Moved out before the slot is emptied, because the unit, the placement id and the callback
    // are still needed below.
    Overlay o = std::move(*overlay_);
    overlay_.reset();
    bool completed = o.info.completed();
    if (o.info.rewarded && !completed) logInfo("Rewarded video closed before its end: no reward");
    if (o.unit) {
        auto unit = o.unit;
        // Reached with the flag unset when finishOverlay() has jumped the clock ahead. The reward
        // is queued before the closed event, so handlers see them in that order.
        if (o.info.rewarded && completed && !o.completionRaised) post([unit] { unit->overlayCompleted(); });
        post([unit] { unit->overlayClosed(); });
    } else {
        if (Placement* p = findPlacement(o.placement)) p->remaining = settings_.second.loadSeconds;  // next video
        if (o.onResult) {
            ShowResult r = completed ? ShowResult::Finished : ShowResult::Skipped;
            post([cb = std::move(o.onResult), r] { cb(r); });
        }
    }
    return true;
}

bool AdNetworks::finishOverlay() {
    if (!overlay_) return false;
    // Time is only ever raised, to the larger of length and delay: a video of 15 s with a delay of
    // 5 goes from 6 to 15, and an interstitial with the same delay goes to 5.
    overlay_->info.shownSeconds = std::max<double>(overlay_->info.shownSeconds, overlay_->info.length);
    overlay_->info.shownSeconds = std::max<double>(overlay_->info.shownSeconds, overlay_->info.closeDelay);
    return closeOverlay();
}

bool AdNetworks::clickOverlay() {
    if (!overlay_ || !overlay_->unit || overlay_->info.kind != OverlayKind::Interstitial) return false;
    auto unit = overlay_->unit;
    post([unit] { unit->overlayClicked(); });
    return true;
}

// Geometry and state ------------------------------------------------------------------------------

namespace {
std::function<float(const ScreenSize&)>& interfaceScaleHook() {
    // One hook serves the whole process, not one engine, and it is built on first use.
    static std::function<float(const ScreenSize&)> hook;
    return hook;
}
}  // namespace

void AdNetworks::setInterfaceScale(std::function<float(const ScreenSize&)> scale) {
    interfaceScaleHook() = std::move(scale);
}

float AdNetworks::density(const ScreenSize& screen) {
    // An empty hook, also one set back to empty through setInterfaceScale(), means the screen's
    // own dpiScale.
    float s = interfaceScaleHook() ? interfaceScaleHook()(screen) : screen.dpiScale;
    // Callers divide by the result, so zero or a negative scale becomes 1.
    return s > 0 ? s : 1.0f;
}

ScreenRect AdNetworks::bannerRect(AdSize size, AdPosition position, const ScreenSize& screen) {
    const float s = density(screen);
    const float W = float(screen.width), H = float(screen.height);
    float w = 0, h = 0;
    switch (size) {
        // A 1080x1920 screen at density 3 is 640 units high, which picks 50, so the banner is
        // 1080x150 pixels.
        case AdSize::SmartBanner: w = W; h = smartBannerHeightDp(H / s) * s; break;
        case AdSize::Banner: w = 320 * s; h = 50 * s; break;
        case AdSize::MediumRectangle: w = 300 * s; h = 250 * s; break;
    }
    float x = 0, y = 0;
    switch (position) {
        case AdPosition::Top: x = (W - w) / 2; break;
        case AdPosition::TopLeft: break;
        case AdPosition::TopRight: x = W - w; break;
        // The origin is the top left corner: that 150 pixel banner on a height of 1920 starts at y
        // = 1770.
        case AdPosition::Bottom: x = (W - w) / 2; y = H - h; break;
        case AdPosition::BottomLeft: y = H - h; break;
        case AdPosition::BottomRight: x = W - w; y = H - h; break;
    }
    return {x, y, w, h};
}

ScreenRect AdNetworks::closeButtonRect(const ScreenSize& screen) const {
    const float s = density(screen);
    const float size = kCloseButtonDp * s, margin = kCloseMarginDp * s;
    // Both the hit test and the drawing use this rectangle. At density 3 and width 1080 it is 120
    // pixels square, at x = 1080 - 36 - 120 = 924 and y = 36.
    return {float(screen.width) - margin - size, margin, size, size};
}

std::vector<BannerInfo> AdNetworks::visibleBanners() const { return visibleBanners(currentScreen()); }

std::vector<BannerInfo> AdNetworks::visibleBanners(const ScreenSize& screen) const {
    std::vector<BannerInfo> out;
    for (auto& b : banners_)
        if (b->visible())
            out.push_back({b->unitId(), b->size(), b->position(), bannerRect(b->size(), b->position(), screen), b->isTest()});
    return out;
}

bool AdNetworks::coversPoint(float x, float y) const {
    if (overlay_) return true;
    for (auto& b : visibleBanners())
        if (b.rect.contains(x, y)) return true;
    return false;
}

std::vector<std::string> AdNetworks::describe() const {
    std::vector<std::string> out;
    for (auto& b : visibleBanners())
        out.push_back(std::string("Ad banner ") + positionName(b.position) + " " + sizeName(b.size) + " " +
                      pixels(b.rect.w) + "x" + pixels(b.rect.h) + " at " + pixels(b.rect.x) + "," + pixels(b.rect.y) +
                      (b.test ? " (" + settings_.testLabel + ")" : ""));
    if (!overlay_) {
        out.push_back("Ad overlay none");
    } else {
        const OverlayInfo& o = overlay_->info;
        const char* kind = o.kind == OverlayKind::Interstitial ? "interstitial" : o.kind == OverlayKind::Rewarded ? "rewarded" : "video";
        out.push_back(std::string("Ad overlay ") + kind + " " + o.source + (o.test ? " (" + settings_.testLabel + ")" : ""));
    }
    return out;
}

// Installation ------------------------------------------------------------------------------------

AdNetworks& install(Engine& engine, AdNetSettings settings) {
    // The settings passed with a repeated call are dropped; the installed module keeps its own.
    if (auto* existing = engine.module<AdNetworks>()) return *existing;
    auto m = std::make_unique<AdNetworks>(std::move(settings), engine.config().seed);
    // Taken before the move. Only the unique_ptr moves, so the reference and the hooks' raw
    // pointer stay valid while the engine keeps the module.
    AdNetworks& ref = *m;
    engine.addModule(std::move(m));
    // A full-screen advert takes the pointers that land on it; the game's buttons underneath stay untouched.
    AdNetworks* raw = &ref;
    engine.input().pointerBlocker = [raw](Vec2 p) { return raw->coversPoint(p.x, p.y); };
    // A scenario's `click advert-close`: what a press on the close button does.
    engine.scenarioHooks().closeAdvert = [raw](bool& wait, std::string& error) {
        // Both refusals return false; wait tells them apart, being true only when the advert will
        // become closable with time.
        wait = false;
        const OverlayInfo* o = raw->overlay();
        if (!o) {
            error = "no advert covers the screen";
            return false;
        }
        if (!o->canClose()) {
            wait = true;
            error = "the advert shows no close button yet";
            return false;
        }
        return raw->closeOverlay();
    };
    return ref;
}

AdNetworks& install(Engine& engine) {
    // Checked here too, so a repeated call does not read the settings file again.
    if (auto* existing = engine.module<AdNetworks>()) return *existing;
    std::string dir = engine.assets().dir().empty() ? std::string(SKY_ASSETS_DIR) : engine.assets().dir();
    std::string path = dir + "/settings/ads.json";
    AdNetSettings s;
    std::string error;
    if (!AdNetSettings::loadFile(path, s, error)) {
        engine.log().error(error + "; the ad networks run with defaults (no test ids, no video placements)");
        // Starts from fresh defaults, so nothing a failed load wrote into s is kept.
        s = AdNetSettings{};
    }
    return install(engine, std::move(s));
}

}  // namespace sky::adnet
