// AdsScript: the one ad placement service. It owns the eleven banner placements, the interstitial and
// the rewarded video of the first ad network and uses the second network's default video as the
// level-end fallback and the pause advert. Lives on a scene object kept across scene loads; other
// scripts reach it through `instance` (the service created last). A newer service takes over: the
// older one hides its banners and hands every later call on to the newer one. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/adnet/ad_types.h"
#include "engine/adnet/banner_view.h"
#include "engine/adnet/interstitial_ad.h"
#include "engine/adnet/rewarded_ad.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/io/fields.h"

namespace sky {
template <class T> class ClassBuilder;
}

namespace game {

class AdsScript : public sky::Component {
public:
    static sky::Ref<AdsScript> instance;

    // Settings of the scene object ------------------------------------------------------------
    #define ADS_SCRIPT_FIELDS(F)                                                                               \
        F(bool, isTest, false)                                                                                 \
        F(bool, Req_SmartBanner, false)                                                                        \
        F(bool, Req_TopLeftBanner, false)                                                                      \
        F(bool, Req_TopRightBanner, false)                                                                     \
        F(bool, Req_TopRightLargeBanner, false)                                                                \
        F(bool, Req_TopCenterBanner, false)                                                                    \
        F(bool, Req_BottomLeftBanner, false)                                                                   \
        F(bool, Req_BottomLeftLargeBanner, false)                                                              \
        F(bool, Req_BottomRightBanner, false)                                                                  \
        F(bool, Req_BottomRightLargeBanner, false)                                                             \
        F(bool, Req_BottomCenterBanner, false)                                                                 \
        F(bool, Req_TopLeftLargeBanner, false)                                                                 \
        F(bool, Req_RewardedVideo, false)                                                                      \
        /* Active ids, set at start-up from the production or test ids. */                                     \
        F(std::string, AppId)                                                                                  \
        F(std::string, BannerId)                                                                               \
        F(std::string, InterstitialID)                                                                         \
        F(std::string, RewardedId)                                                                             \
        F(std::string, ReelId)                                                                                 \
        F(std::string, MainAppId)                                                                              \
        F(std::string, MainBannerId)                                                                           \
        F(std::string, MainInterstitialID)                                                                     \
        F(std::string, MainReelId)                                                                             \
        F(std::string, MainRewardedId)                                                                         \
        /* Test ids used when isTest is set; an empty one takes the published test id of settings/ads.json. */ \
        F(std::string, TestAppId)                                                                              \
        F(std::string, TestBannerId)                                                                           \
        F(std::string, TestInterstitialID)                                                                     \
        F(std::string, TestRewardedId)                                                                         \
        F(std::string, TestReelId)
    SKY_FIELDS(ADS_SCRIPT_FIELDS)

    // Placement handles, none until requested ----------------------------------------------------
    std::shared_ptr<sky::adnet::BannerView> SmartBanner;
    std::shared_ptr<sky::adnet::BannerView> TopLeftBanner;
    std::shared_ptr<sky::adnet::BannerView> TopRightBanner;
    std::shared_ptr<sky::adnet::BannerView> TopRightLargeBanner;
    std::shared_ptr<sky::adnet::BannerView> TopCenterBanner;
    std::shared_ptr<sky::adnet::BannerView> BottomLeftBanner;
    std::shared_ptr<sky::adnet::BannerView> BottomLeftLargeBanner;
    std::shared_ptr<sky::adnet::BannerView> BottomRightBanner;
    std::shared_ptr<sky::adnet::BannerView> BottomRightLargeBanner;
    std::shared_ptr<sky::adnet::BannerView> BottomCenterBanner;
    std::shared_ptr<sky::adnet::BannerView> TopLeftLargeBanner;
    std::shared_ptr<sky::adnet::InterstitialAd> Interstitial;
    std::shared_ptr<sky::adnet::RewardedAd> rewardedAd;

    // Start-up: becomes `instance`, survives scene loads, picks ids, initialises both networks and
    // requests the flagged placements.
    void awake() override;
    void onDestroy() override;

    void LoadAllAds();

    void RequestSmartBanner();
    void RequestTopLeftBanner();
    void RequestTopRightBanner();
    void RequestTopCenterBanner();
    void RequestBottomLeftBanner();
    void RequestBottomRightBanner();
    void RequestBottomCenterBanner();
    void RequestTopLeftLargeBanner();
    void RequestTopRightLargeBanner();
    void RequestBottomLeftLargeBanner();
    void RequestBottomRightLargeBanner();

    // The doubled t in four Show names is part of their public names; other scripts call them so.
    void ShowSmartBanner();
    void ShowTopLeftBanner();
    void ShowTopRighttBanner();
    void ShowTopCentertBanner();
    void ShowBottomLeftBanner();
    void ShowBottomRighttBanner();
    void ShowBottomCentertBanner();
    void ShowTopLeftLargeBanner();
    void ShowTopRightLargeBanner();
    void ShowBottomLeftLargeBanner();
    void ShowBottomRightLargeBanner();

    void HideSmartBanner();
    void HideTopLeftBanner();
    void HideTopRightBanner();
    void HideTopCenterBanner();
    void HideBottomLeftBanner();
    void HideBottomRightBanner();
    void HideBottomCenterBanner();
    void HideTopLeftLargeBanner();
    void HideTopRightLargeBanner();
    void HideBottomLeftLargeBanner();
    void HideBottomRightLargeBanner();

    void RequestInterstitial();
    void ShowInterstitial();
    void LevelComplete();
    void LevelFail();
    void LevelPause();
    void DestroyInterstitial();
    void RequestRewardedVideo();
    void ShowRewardedVideo();
    void RemoveAllAds();

    // Event handlers of the first network's interstitial and rewarded video.
    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad(const std::string& message);
    void HandleOnAdOpened();
    void HandleOnAdClosed();
    void HandleOnAdLeavingApplication();
    void HandleRewardedAdLoaded();
    void HandleRewardedAdOpening();
    void HandleUserEarnedReward(const sky::adnet::Reward& reward);
    void HandleRewardedAdClosed();

    // For scenarios and developer buttons: act on the full-screen ad now covering the screen.
    void closeOverlay();
    void finishOverlay();

    // True once a newer service has taken over from this one.
    bool retired() const { return retired_; }

    static void reflect(sky::ClassBuilder<AdsScript>& b);

private:
    void requestBanner(int placement);
    void showBanner(int placement, const char* op);
    void hideBanner(int placement, const char* op);
    void levelEnd();
    // The handlers re-request on their own service, even one that has been replaced.
    void requestRewardedHere();
    // The service that answers this one's calls: the newer one once this one has been replaced.
    AdsScript* successor() const;
    void handOver(const AdsScript& next);

    bool retired_ = false;
};

// Registers AdsScript, DemoScript and the ad network components (idempotent).
void registerAdsComponents();

}  // namespace game
