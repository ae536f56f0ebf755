/*
 * Forwards calls to the AdNetworks of the current engine and keeps no state of its own. Without
 * networks, queries answer false or an empty string, while initialize() and show() log an error.
 */
#include "engine/adnet/reel_network.h"

#include "engine/adnet/ad_networks.h"
#include "engine/core/log.h"

namespace sky::adnet {

void ReelNetwork::initialize(const std::string& gameId, bool testMode) {
    if (auto* net = AdNetworks::current()) net->initializeSecond(gameId, testMode);
    else logError(AdNetworks::notInstalledMessage());
}

bool ReelNetwork::isInitialized() {
    auto* net = AdNetworks::current();
    return net && net->secondInitialized();
}

bool ReelNetwork::testMode() {
    auto* net = AdNetworks::current();
    return net && net->secondTestMode();
}

// Read from the settings on each call, so a default changed at run time takes effect at the next
// isReady() or show() without a name.
std::string ReelNetwork::defaultPlacement() {
    auto* net = AdNetworks::current();
    return net ? net->settings().defaultPlacement : std::string();
}

bool ReelNetwork::isReady() { return isReady(defaultPlacement()); }

bool ReelNetwork::isReady(const std::string& placement) {
    auto* net = AdNetworks::current();
    return net && net->isReady(placement);
}

void ReelNetwork::show() { show(defaultPlacement()); }

void ReelNetwork::show(const std::string& placement, ShowOptions options) {
    auto* net = AdNetworks::current();
    // The result callback is never called on this path.
    if (!net) {
        logError(AdNetworks::notInstalledMessage());
        return;  // no frame step to deliver a result in
    }
    net->showPlacement(placement, std::move(options.resultCallback));
}

}  // namespace sky::adnet
