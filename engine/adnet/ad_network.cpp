/*
 * Forwards to the current engine's AdNetworks module; without one, initialize() logs an error and
 * drops the callback, and initialized() returns false.
 */
#include "engine/adnet/ad_network.h"

#include "engine/adnet/ad_networks.h"
#include "engine/core/log.h"

namespace sky::adnet {

void AdNetwork::initialize(std::function<void()> onComplete) {
    if (auto* net = AdNetworks::current()) net->initializeFirst(std::move(onComplete));
    else logError(AdNetworks::notInstalledMessage());
}

bool AdNetwork::initialized() {
    auto* net = AdNetworks::current();
    return net && net->firstInitialized();
}

}  // namespace sky::adnet
