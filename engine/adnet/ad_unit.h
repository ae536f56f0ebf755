// Common part of the first network's ad objects (banner, interstitial, rewarded video): the unit id,
// the load state and the hooks through which AdNetworks drives them. Ad objects are shared (the game
// keeps std::shared_ptr handles, the networks keep the ones they are loading, showing or displaying)
// and hold no pointer back to the networks: every operation finds the networks of the current engine,
// so an ad object outliving its engine is harmless. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace sky::adnet {

class AdNetworks;

enum class LoadState { None, Loading, Loaded, Failed };

class AdUnit : public std::enable_shared_from_this<AdUnit> {
public:
    virtual ~AdUnit() = default;
    AdUnit(const AdUnit&) = delete;
    AdUnit& operator=(const AdUnit&) = delete;

    const std::string& unitId() const { return unitId_; }
    LoadState loadState() const { return state_; }
    bool destroyed() const { return destroyed_; }
    // Ads of the test publisher are labelled "Test Ad".
    bool isTest() const { return test_; }
    // The message of the last failed load ("" otherwise).
    const std::string& failure() const { return failure_; }

protected:
    explicit AdUnit(std::string unitId);
    // Starts (or restarts) a load through the current networks.
    void beginLoad();
    // Marks the unit destroyed and tells the networks to forget it.
    void retire();

    // Hooks run by AdNetworks in its frame step.
    virtual void loadFinished(bool ok, const std::string& message);
    virtual void overlayOpened() {}
    virtual void overlayCompleted() {}  // a rewarded video ran to its end
    virtual void overlayClosed() {}
    virtual void overlayClicked() {}

    std::string unitId_;
    LoadState state_ = LoadState::None;
    std::string failure_;
    bool destroyed_ = false;
    bool test_ = false;
    uint64_t ticket_ = 0;  // the load in flight; a newer load makes older completions stale

    friend class AdNetworks;
};

}  // namespace sky::adnet
