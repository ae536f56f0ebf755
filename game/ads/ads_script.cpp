/*
 * Drives the game's adverts from a table of banner placements plus one current interstitial and
 * one current rewarded video, with a second network's video filling in at level ends and pauses.
 * At start-up awake retires any earlier service, chooses the ad ids and only then requests ads,
 * because each request reads those ids. Request, show and hide calls first check whether a newer
 * service should answer, then work on this service's own handles. A banner must be requested
 * before it can be shown; showing one that never was only writes a log line. Network events come
 * back through handlers that mostly log, while the rewarded ones also load the next video.
 */
#include "game/ads/ads_script.h"

#include "engine/adnet/ad_network.h"
#include "engine/adnet/ad_networks.h"
#include "engine/adnet/ad_overlay_control.h"
#include "engine/adnet/reel_network.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/io/registry.h"
#include "game/ads/demo_script.h"
#include "game/ads/number_text.h"

namespace game {

using sky::adnet::AdPosition;
using sky::adnet::AdRequest;
using sky::adnet::AdSize;
using sky::adnet::BannerView;

// Holds the service in charge, set in awake. get() may give null, so both awake and successor()
// test the result before using it.
sky::Ref<AdsScript> AdsScript::instance;

namespace {

// The banner placements, in the order LoadAllAds requests them and RemoveAllAds hides them.
struct Placement {
    // Used only in the log lines of showBanner and hideBanner.
    const char* handle;
    // These are pointers to members, not to objects, so one constant table serves any AdsScript:
    // this->*p.slot picks the field of the service that runs the loop. The slot is null until its
    // placement is requested.
    std::shared_ptr<BannerView> AdsScript::*slot;
    bool AdsScript::*flag;
    // LoadAllAds calls the public Request method through this pointer, and that method leads back
    // to requestBanner with the index of the same row.
    void (AdsScript::*request)();
    AdSize size;
    AdPosition position;
};

// The values index kPlacements, so both lists must keep the same order. For example, kTopLeft is 1
// and must find the TopLeftBanner row second in the table; a moved row would make
// RequestTopLeftBanner fill another placement's slot. kPlacementCount comes last and so equals the
// number of rows, 11.
enum {
    kSmart, kTopLeft, kTopRight, kTopCenter, kBottomLeft, kBottomRight, kBottomCenter,
    kTopLeftLarge, kTopRightLarge, kBottomLeftLarge, kBottomRightLarge, kPlacementCount
};

// A new placement needs a row here, an enum value at the same position, a SKY_ADS_BANNER_OPS line,
// and its slot, flag and methods in the class.
const Placement kPlacements[kPlacementCount] = {
    {"SmartBanner", &AdsScript::SmartBanner, &AdsScript::Req_SmartBanner, &AdsScript::RequestSmartBanner,
     AdSize::SmartBanner, AdPosition::Top},
    {"TopLeftBanner", &AdsScript::TopLeftBanner, &AdsScript::Req_TopLeftBanner, &AdsScript::RequestTopLeftBanner,
     AdSize::Banner, AdPosition::TopLeft},
    {"TopRightBanner", &AdsScript::TopRightBanner, &AdsScript::Req_TopRightBanner, &AdsScript::RequestTopRightBanner,
     AdSize::Banner, AdPosition::TopRight},
    {"TopCenterBanner", &AdsScript::TopCenterBanner, &AdsScript::Req_TopCenterBanner,
     &AdsScript::RequestTopCenterBanner, AdSize::Banner, AdPosition::Top},
    {"BottomLeftBanner", &AdsScript::BottomLeftBanner, &AdsScript::Req_BottomLeftBanner,
     &AdsScript::RequestBottomLeftBanner, AdSize::Banner, AdPosition::BottomLeft},
    {"BottomRightBanner", &AdsScript::BottomRightBanner, &AdsScript::Req_BottomRightBanner,
     &AdsScript::RequestBottomRightBanner, AdSize::Banner, AdPosition::BottomRight},
    {"BottomCenterBanner", &AdsScript::BottomCenterBanner, &AdsScript::Req_BottomCenterBanner,
     &AdsScript::RequestBottomCenterBanner, AdSize::Banner, AdPosition::Bottom},
    {"TopLeftLargeBanner", &AdsScript::TopLeftLargeBanner, &AdsScript::Req_TopLeftLargeBanner,
     &AdsScript::RequestTopLeftLargeBanner, AdSize::MediumRectangle, AdPosition::TopLeft},
    {"TopRightLargeBanner", &AdsScript::TopRightLargeBanner, &AdsScript::Req_TopRightLargeBanner,
     &AdsScript::RequestTopRightLargeBanner, AdSize::MediumRectangle, AdPosition::TopRight},
    {"BottomLeftLargeBanner", &AdsScript::BottomLeftLargeBanner, &AdsScript::Req_BottomLeftLargeBanner,
     &AdsScript::RequestBottomLeftLargeBanner, AdSize::MediumRectangle, AdPosition::BottomLeft},
    {"BottomRightLargeBanner", &AdsScript::BottomRightLargeBanner, &AdsScript::Req_BottomRightLargeBanner,
     &AdsScript::RequestBottomRightLargeBanner, AdSize::MediumRectangle, AdPosition::BottomRight},
};

// Handlers hold a handle to the service, so an event arriving after it is gone is dropped.
auto handler(AdsScript* self, void (AdsScript::*fn)()) {
    // Fits handlers without arguments. The failure and reward events carry a value, so they get
    // their own lambdas with the same check on the reference.
    return [ref = sky::Ref<AdsScript>(self), fn] {
        if (AdsScript* s = ref.get()) (s->*fn)();
    };
}

// The scene object's own id wins; the one from the settings is used only when the field is empty.
// It returns a reference to one of its arguments, so callers should copy the result at once, as
// awake does.
const std::string& orSetting(const std::string& field, const std::string& fromFile) {
    return field.empty() ? fromFile : field;
}

}  // namespace

// A replaced service answers nothing itself: every public call goes on to the service now in charge.
#define SKY_ADS_FORWARD(op)                                 \
    do {                                                    \
        if (AdsScript* next = successor()) return next->op(); \
    } while (0)

// Reads `instance` at each call instead of remembering who took over. If A is replaced by B and B
// by C, a call on A goes straight to C. When the newest service is gone the result is null, and
// the retired service carries out the call itself.
AdsScript* AdsScript::successor() const {
    if (!retired_) return nullptr;
    AdsScript* s = instance.get();
    // The test against this stops a service forwarding to itself without end. It matters during
    // handOver, when retired_ is already true but `instance` still names the old service.
    return s && s != this ? s : nullptr;
}

// Called by the newer service's awake before it takes over `instance`. Banners are hidden but
// their handles are kept, so onDestroy can still destroy them later. `next` is needed only for the
// log line.
void AdsScript::handOver(const AdsScript& next) {
    retired_ = true;
    for (const Placement& p : kPlacements)
        if (auto& b = this->*p.slot) b->hide();
    sky::logInfo("AdsScript on " + object().path() + " was replaced by the newer service on " + next.object().path() +
                 "; its banners are hidden");
}

// Start-up -----------------------------------------------------------------------------------------

void AdsScript::awake() {
    // On the first start `instance` is empty and nothing is handed over; the test against this
    // keeps a service from retiring itself.
    if (AdsScript* old = instance.get(); old && old != this) old->handOver(*this);
    instance = this;
    retired_ = false;
    sky::dontDestroyOnLoad(&object());

    if (isTest) {
        static const sky::adnet::AdNetSettings kNone;
        auto* net = sky::adnet::AdNetworks::current();
        // Without a current network the fallback ids come from default settings, so the lines
        // below need no null check of their own.
        const sky::adnet::AdNetSettings& s = net ? net->settings() : kNone;
        BannerId = orSetting(TestBannerId, s.testBannerId);
        InterstitialID = orSetting(TestInterstitialID, s.testInterstitialId);
        AppId = orSetting(TestAppId, s.testAppId);
        RewardedId = orSetting(TestRewardedId, s.testRewardedId);
        ReelId = orSetting(TestReelId, s.testGameId);
    } else {
        // Production ids are taken as they are: unlike the test ids, an empty one has no fallback
        // in the settings.
        AppId = MainAppId;
        BannerId = MainBannerId;
        InterstitialID = MainInterstitialID;
        RewardedId = MainRewardedId;
        ReelId = MainReelId;
    }

    sky::adnet::AdNetwork::initialize([] {});  // requests go out at once, without waiting for it
    LoadAllAds();
    // The second network is started with the id chosen above, so this has to stay below the isTest
    // branch.
    sky::adnet::ReelNetwork::initialize(ReelId, isTest);
}

// Works on this service's own slots without forwarding, so a replaced service destroys its own
// banners and leaves those of the newer one alone. The interstitial and the rewarded video are not
// touched here.
void AdsScript::onDestroy() {
    // Nobody could hide them any more.
    for (const Placement& p : kPlacements)
        if (auto& b = this->*p.slot) b->destroy();
}

void AdsScript::LoadAllAds() {
    SKY_ADS_FORWARD(LoadAllAds);
    // Only flagged placements are requested. With Req_SmartBanner and Req_TopRightBanner set, rows
    // 0 and 2 run and the other slots stay as they were.
    for (const Placement& p : kPlacements)
        if (this->*p.flag) (this->*p.request)();
    if (Req_RewardedVideo) RequestRewardedVideo();
    // The interstitial has no flag and is requested each time.
    RequestInterstitial();
}

// Banners ------------------------------------------------------------------------------------------

void AdsScript::requestBanner(int i) {
    // `i` is not range-checked; it must be one of the enum values below kPlacementCount.
    const Placement& p = kPlacements[i];
    auto& slot = this->*p.slot;  // an earlier banner of this placement is left as it is
    slot = BannerView::create(BannerId, p.size, p.position);
    slot->loadAd(AdRequest{});
    // Hidden straight after the load starts, so a requested banner stays off the screen until its
    // Show method is called.
    slot->hide();
}

// `op` is the public method's name, used for the log. For a TopRightBanner never requested, the
// line reads "Banner TopRightBanner was never requested; ignoring ShowTopRighttBanner".
void AdsScript::showBanner(int i, const char* op) {
    const Placement& p = kPlacements[i];
    if (auto& b = this->*p.slot) b->show();
    else sky::logInfo(std::string("Banner ") + p.handle + " was never requested; ignoring " + op);
}

void AdsScript::hideBanner(int i, const char* op) {
    const Placement& p = kPlacements[i];
    if (auto& b = this->*p.slot) b->hide();
    else sky::logInfo(std::string("Banner ") + p.handle + " was never requested; ignoring " + op);
}

// Defines the three public methods of one placement. The names are passed in full because some
// Show names cannot be built from the placement's name. Each method forwards before touching a
// slot, and #showName turns the method name into the text for the log.
#define SKY_ADS_BANNER_OPS(index, requestName, showName, hideName)             \
    void AdsScript::requestName() { SKY_ADS_FORWARD(requestName); requestBanner(index); } \
    void AdsScript::showName() { SKY_ADS_FORWARD(showName); showBanner(index, #showName); } \
    void AdsScript::hideName() { SKY_ADS_FORWARD(hideName); hideBanner(index, #hideName); }

SKY_ADS_BANNER_OPS(kSmart, RequestSmartBanner, ShowSmartBanner, HideSmartBanner)
SKY_ADS_BANNER_OPS(kTopLeft, RequestTopLeftBanner, ShowTopLeftBanner, HideTopLeftBanner)
SKY_ADS_BANNER_OPS(kTopRight, RequestTopRightBanner, ShowTopRighttBanner, HideTopRightBanner)
SKY_ADS_BANNER_OPS(kTopCenter, RequestTopCenterBanner, ShowTopCentertBanner, HideTopCenterBanner)
SKY_ADS_BANNER_OPS(kBottomLeft, RequestBottomLeftBanner, ShowBottomLeftBanner, HideBottomLeftBanner)
SKY_ADS_BANNER_OPS(kBottomRight, RequestBottomRightBanner, ShowBottomRighttBanner, HideBottomRightBanner)
SKY_ADS_BANNER_OPS(kBottomCenter, RequestBottomCenterBanner, ShowBottomCentertBanner, HideBottomCenterBanner)
SKY_ADS_BANNER_OPS(kTopLeftLarge, RequestTopLeftLargeBanner, ShowTopLeftLargeBanner, HideTopLeftLargeBanner)
SKY_ADS_BANNER_OPS(kTopRightLarge, RequestTopRightLargeBanner, ShowTopRightLargeBanner, HideTopRightLargeBanner)
SKY_ADS_BANNER_OPS(kBottomLeftLarge, RequestBottomLeftLargeBanner, ShowBottomLeftLargeBanner, HideBottomLeftLargeBanner)
SKY_ADS_BANNER_OPS(kBottomRightLarge, RequestBottomRightLargeBanner, ShowBottomRightLargeBanner,
                   HideBottomRightLargeBanner)

#undef SKY_ADS_BANNER_OPS

void AdsScript::RemoveAllAds() {
    // Banners are hidden, not destroyed, so a later Show call can bring one back. The interstitial
    // and the rewarded video are left alone.
    SKY_ADS_FORWARD(RemoveAllAds);
    // Placements never requested have nothing to hide; they are skipped quietly.
    for (const Placement& p : kPlacements)
        if (auto& b = this->*p.slot) b->hide();
}

// Interstitial -------------------------------------------------------------------------------------

void AdsScript::RequestInterstitial() {
    SKY_ADS_FORWARD(RequestInterstitial);
    Interstitial = sky::adnet::InterstitialAd::create(InterstitialID);  // the previous one is not destroyed
    // Handlers are attached before loadAd, so an event raised while loading starts is not missed.
    Interstitial->onAdLoaded += handler(this, &AdsScript::HandleOnAdLoaded);
    Interstitial->onAdFailedToLoad += [ref = sky::Ref<AdsScript>(this)](const std::string& message) {
        if (AdsScript* s = ref.get()) s->HandleOnAdFailedToLoad(message);
    };
    Interstitial->onAdOpening += handler(this, &AdsScript::HandleOnAdOpened);
    Interstitial->onAdClosed += handler(this, &AdsScript::HandleOnAdClosed);
    Interstitial->onAdLeavingApplication += handler(this, &AdsScript::HandleOnAdLeavingApplication);
    Interstitial->loadAd(AdRequest{});
}

void AdsScript::ShowInterstitial() {
    SKY_ADS_FORWARD(ShowInterstitial);
    if (Interstitial && Interstitial->isLoaded()) Interstitial->show();
    // Runs whether or not an ad was shown: a shown one needs a successor, and one that was not
    // loaded is given up for a new request.
    RequestInterstitial();
}

// Shared by LevelComplete and LevelFail, which forward first. A loaded interstitial comes first
// and is followed by a new request; otherwise the second network's video plays if it is ready.
// With neither available nothing is shown and a new interstitial is requested for next time.
void AdsScript::levelEnd() {
    if (Interstitial && Interstitial->isLoaded()) {
        Interstitial->show();
        RequestInterstitial();
    } else if (sky::adnet::ReelNetwork::isReady()) {
        sky::adnet::ReelNetwork::show();  // the unloaded interstitial stays until the next request
    } else {
        RequestInterstitial();
    }
}

void AdsScript::LevelComplete() {
    SKY_ADS_FORWARD(LevelComplete);
    levelEnd();
}

void AdsScript::LevelFail() {
    SKY_ADS_FORWARD(LevelFail);
    levelEnd();
}

void AdsScript::LevelPause() {
    SKY_ADS_FORWARD(LevelPause);
    // A pause uses only the second network, so the loaded interstitial is kept for the level end.
    // Nothing happens when no video is ready.
    if (sky::adnet::ReelNetwork::isReady()) sky::adnet::ReelNetwork::show();
}

void AdsScript::DestroyInterstitial() {
    SKY_ADS_FORWARD(DestroyInterstitial);
    // As the ad then reads as not loaded, the next level end goes on to the second network or to a
    // new request.
    if (Interstitial) Interstitial->destroy();  // the handle stays; it now reads as not loaded
    else sky::logInfo("Interstitial was never requested; ignoring DestroyInterstitial");
}

// Rewarded video -----------------------------------------------------------------------------------

void AdsScript::RequestRewardedVideo() {
    SKY_ADS_FORWARD(RequestRewardedVideo);
    requestRewardedHere();
}

// Uses this service's own RewardedId and handle, and does no forwarding; RequestRewardedVideo is
// the forwarding way in.
void AdsScript::requestRewardedHere() {
    rewardedAd = sky::adnet::RewardedAd::create(RewardedId);  // the previous one is not destroyed
    rewardedAd->onAdLoaded += handler(this, &AdsScript::HandleRewardedAdLoaded);
    rewardedAd->onAdOpening += handler(this, &AdsScript::HandleRewardedAdOpening);
    rewardedAd->onUserEarnedReward += [ref = sky::Ref<AdsScript>(this)](const sky::adnet::Reward& r) {
        if (AdsScript* s = ref.get()) s->HandleUserEarnedReward(r);
    };
    rewardedAd->onAdClosed += handler(this, &AdsScript::HandleRewardedAdClosed);
    rewardedAd->loadAd(AdRequest{});
}

void AdsScript::ShowRewardedVideo() {
    SKY_ADS_FORWARD(ShowRewardedVideo);
    if (!rewardedAd) {
        sky::logInfo("Rewarded video was never requested; ignoring ShowRewardedVideo");
        return;
    }
    // A video that is not loaded is requested again and not shown when it arrives; the player has
    // to ask once more. After a shown video the reload comes from the reward and close handlers.
    if (rewardedAd->isLoaded()) rewardedAd->show();
    else RequestRewardedVideo();
}

// Event handlers -----------------------------------------------------------------------------------

void AdsScript::HandleOnAdLoaded() { sky::logInfo("HandleAdLoaded event received"); }

// Only logs; there is no retry here. The next request comes from a later ShowInterstitial, or from
// a level end when the second network has no video ready.
void AdsScript::HandleOnAdFailedToLoad(const std::string& message) {
    sky::logInfo("HandleFailedToReceiveAd event received with message: " + message);
}

void AdsScript::HandleOnAdOpened() { sky::logInfo("HandleAdOpened event received"); }
// Unlike the rewarded close, this requests nothing, since ShowInterstitial and levelEnd ask for
// the next ad right after showing one.
void AdsScript::HandleOnAdClosed() { sky::logInfo("HandleAdClosed event received"); }
void AdsScript::HandleOnAdLeavingApplication() { sky::logInfo("HandleAdLeavingApplication event received"); }
void AdsScript::HandleRewardedAdLoaded() { sky::logInfo("HandleRewardedAdLoaded event received"); }
void AdsScript::HandleRewardedAdOpening() { sky::logInfo("HandleRewardedAdOpening event received"); }

void AdsScript::HandleUserEarnedReward(const sky::adnet::Reward& reward) {
    sky::logInfo("HandleRewardedAdRewarded event received for " + defaultDoubleText(reward.amount) + " " + reward.type);
    requestRewardedHere();
}

void AdsScript::HandleRewardedAdClosed() {
    sky::logInfo("HandleRewardedAdClosed event received");
    // Also covers a video closed without a reward, where HandleUserEarnedReward never ran and
    // nothing else would load the next one.
    requestRewardedHere();
}

// Scenario helpers ---------------------------------------------------------------------------------

void AdsScript::closeOverlay() {
    // Acts on whichever network is current, not on this service's handles, so no forwarding is
    // needed. A missing network and a screen without an ad both end in the same log line.
    auto* net = sky::adnet::AdNetworks::current();
    if (!net || !net->closeOverlay()) sky::logInfo("No ad covers the screen; nothing to close");
}

void AdsScript::finishOverlay() {
    auto* net = sky::adnet::AdNetworks::current();
    if (!net || !net->finishOverlay()) sky::logInfo("No ad covers the screen; nothing to finish");
}

#undef SKY_ADS_FORWARD

// Registration -------------------------------------------------------------------------------------

void AdsScript::reflect(sky::ClassBuilder<AdsScript>& b) {
    // Takes the fields from the list in the header, so a field added there is reflected without a
    // change here.
    SKY_REFLECT_FIELDS(b, ADS_SCRIPT_FIELDS);
    // Methods, unlike fields, are listed by hand, so a new one needs its own line. The strings are
    // separate from the C++ names: renaming a method does not change the name it is registered
    // under. HandleUserEarnedReward is the one event handler not listed.
    b.op("LoadAllAds", &AdsScript::LoadAllAds)
        .op("RequestSmartBanner", &AdsScript::RequestSmartBanner)
        .op("RequestTopLeftBanner", &AdsScript::RequestTopLeftBanner)
        .op("RequestTopRightBanner", &AdsScript::RequestTopRightBanner)
        .op("RequestTopCenterBanner", &AdsScript::RequestTopCenterBanner)
        .op("RequestBottomLeftBanner", &AdsScript::RequestBottomLeftBanner)
        .op("RequestBottomRightBanner", &AdsScript::RequestBottomRightBanner)
        .op("RequestBottomCenterBanner", &AdsScript::RequestBottomCenterBanner)
        .op("RequestTopLeftLargeBanner", &AdsScript::RequestTopLeftLargeBanner)
        .op("RequestTopRightLargeBanner", &AdsScript::RequestTopRightLargeBanner)
        .op("RequestBottomLeftLargeBanner", &AdsScript::RequestBottomLeftLargeBanner)
        .op("RequestBottomRightLargeBanner", &AdsScript::RequestBottomRightLargeBanner)
        .op("ShowSmartBanner", &AdsScript::ShowSmartBanner)
        .op("ShowTopLeftBanner", &AdsScript::ShowTopLeftBanner)
        .op("ShowTopRighttBanner", &AdsScript::ShowTopRighttBanner)
        .op("ShowTopCentertBanner", &AdsScript::ShowTopCentertBanner)
        .op("ShowBottomLeftBanner", &AdsScript::ShowBottomLeftBanner)
        .op("ShowBottomRighttBanner", &AdsScript::ShowBottomRighttBanner)
        .op("ShowBottomCentertBanner", &AdsScript::ShowBottomCentertBanner)
        .op("ShowTopLeftLargeBanner", &AdsScript::ShowTopLeftLargeBanner)
        .op("ShowTopRightLargeBanner", &AdsScript::ShowTopRightLargeBanner)
        .op("ShowBottomLeftLargeBanner", &AdsScript::ShowBottomLeftLargeBanner)
        .op("ShowBottomRightLargeBanner", &AdsScript::ShowBottomRightLargeBanner)
        .op("HideSmartBanner", &AdsScript::HideSmartBanner)
        .op("HideTopLeftBanner", &AdsScript::HideTopLeftBanner)
        .op("HideTopRightBanner", &AdsScript::HideTopRightBanner)
        .op("HideTopCenterBanner", &AdsScript::HideTopCenterBanner)
        .op("HideBottomLeftBanner", &AdsScript::HideBottomLeftBanner)
        .op("HideBottomRightBanner", &AdsScript::HideBottomRightBanner)
        .op("HideBottomCenterBanner", &AdsScript::HideBottomCenterBanner)
        .op("HideTopLeftLargeBanner", &AdsScript::HideTopLeftLargeBanner)
        .op("HideTopRightLargeBanner", &AdsScript::HideTopRightLargeBanner)
        .op("HideBottomLeftLargeBanner", &AdsScript::HideBottomLeftLargeBanner)
        .op("HideBottomRightLargeBanner", &AdsScript::HideBottomRightLargeBanner)
        .op("RequestInterstitial", &AdsScript::RequestInterstitial)
        .op("ShowInterstitial", &AdsScript::ShowInterstitial)
        .op("LevelComplete", &AdsScript::LevelComplete)
        .op("LevelFail", &AdsScript::LevelFail)
        .op("LevelPause", &AdsScript::LevelPause)
        .op("DestroyInterstitial", &AdsScript::DestroyInterstitial)
        .op("RequestRewardedVideo", &AdsScript::RequestRewardedVideo)
        .op("ShowRewardedVideo", &AdsScript::ShowRewardedVideo)
        .op("RemoveAllAds", &AdsScript::RemoveAllAds)
        .op("HandleOnAdLoaded", &AdsScript::HandleOnAdLoaded)
        .op("HandleOnAdFailedToLoad", &AdsScript::HandleOnAdFailedToLoad)
        .op("HandleOnAdOpened", &AdsScript::HandleOnAdOpened)
        .op("HandleOnAdClosed", &AdsScript::HandleOnAdClosed)
        .op("HandleOnAdLeavingApplication", &AdsScript::HandleOnAdLeavingApplication)
        .op("HandleRewardedAdLoaded", &AdsScript::HandleRewardedAdLoaded)
        .op("HandleRewardedAdOpening", &AdsScript::HandleRewardedAdOpening)
        .op("HandleRewardedAdClosed", &AdsScript::HandleRewardedAdClosed)
        .op("closeOverlay", &AdsScript::closeOverlay)
        .op("finishOverlay", &AdsScript::finishOverlay);
}

void registerAdsComponents() {
    sky::adnet::registerAdNetComponents();
    sky::Registry::get().add<AdsScript>("AdsScript");
    sky::Registry::get().add<DemoScript>("DemoScript");
}

}  // namespace game
