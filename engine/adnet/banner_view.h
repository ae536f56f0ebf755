// A banner of the first network: a unit id, a standard size and a screen position. Made with create()
// (the networks keep it on screen until destroy(), whether or not the game still holds it). A banner is
// displayed once loaded unless hidden; a banner loaded while hidden appears with its ad when shown
// later; show and hide can be repeated. Banners raise no events the game needs. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/adnet/ad_types.h"
#include "engine/adnet/ad_unit.h"

namespace sky::adnet {

class BannerView final : public AdUnit {
public:
    static std::shared_ptr<BannerView> create(std::string unitId, AdSize size, AdPosition position);

    void loadAd(const AdRequest& request);
    void show() { shown_ = true; }
    void hide() { shown_ = false; }
    void destroy() { retire(); }

    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    bool shown() const { return shown_; }
    // On screen: loaded, shown and not destroyed.
    bool visible() const { return shown_ && !destroyed_ && state_ == LoadState::Loaded; }

private:
    BannerView(std::string unitId, AdSize size, AdPosition position)
        : AdUnit(std::move(unitId)), size_(size), position_(position) {}
    AdSize size_;
    AdPosition position_;
    bool shown_ = true;  // like the real network: a new banner shows itself unless hidden
};

}  // namespace sky::adnet
