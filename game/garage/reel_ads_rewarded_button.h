// ReelAdsRewardedButton: the one component that starts a rewarded video and pays its reward, in the
// menu scene and in the gameplay scene. A button stores which reward it wants ("RewardedIndex") and asks
// for a video: the second network's rewarded placement first, the service's first-network video as the
// fallback. A video watched to the end pays once, by the index stored then, and only to a live target;
// a skipped or failed video, or a result for a video this button never started, pays nothing.
// The first live button registers in `instance`. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/adnet/ad_types.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/io/fields.h"

namespace sky {
template <class T> class ClassBuilder;
class SceneObject;
}  // namespace sky

namespace game {

class ReelAdsRewardedButton : public sky::Component {
public:
    static sky::Ref<ReelAdsRewardedButton> instance;

    #define REEL_ADS_REWARDED_BUTTON_FIELDS(F)                               \
        F(std::string, zoneId, "rewardedVideo")                              \
        F(int, CarNo, 0) /* recorded by the car buttons; nothing reads it */
    SKY_FIELDS(REEL_ADS_REWARDED_BUTTON_FIELDS)

    static constexpr int kCoinReward = 500;

    void awake() override;
    void update() override;

    void showRewarded(int rewardedIndex);
    void ShowRewarded();
    void Car2Unlock();
    void Car3Unlock();
    void Car4Unlock();
    void RewardedVideoEvent(sky::adnet::ShowResult result);
    // The same for bindings and scenarios: 0 failed, 1 skipped, 2 finished.
    void RewardedVideoEventCode(int result);
    void checkAdReady();
    void hideEntity(sky::SceneObject* o);

    // A video started here and not yet closed.
    bool videoPending() const { return pending_ != 0; }

    static void reflect(sky::ClassBuilder<ReelAdsRewardedButton>& b);

private:
    void finished(uint64_t ticket, sky::adnet::ShowResult result);
    void pay();
    uint64_t pending_ = 0;     // ticket of the video on screen, 0 when none
    uint64_t nextTicket_ = 0;
    bool doubled_ = false;     // the current level completion has been doubled
};

}  // namespace game
