/*
 * Builds banners and registers them with the current networks; a banner created without networks
 * still exists, but nothing here registers it later.
 */
#include "engine/adnet/banner_view.h"

#include "engine/adnet/ad_networks.h"

namespace sky::adnet {

std::shared_ptr<BannerView> BannerView::create(std::string unitId, AdSize size, AdPosition position) {
    std::shared_ptr<BannerView> b(new BannerView(std::move(unitId), size, position));
    if (auto* net = AdNetworks::current()) net->addBanner(b);
    return b;
}

void BannerView::loadAd(const AdRequest&) { beginLoad(); }

}  // namespace sky::adnet
