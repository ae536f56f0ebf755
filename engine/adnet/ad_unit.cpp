/*
 * Keeps one ad's load state and passes load and forget requests to the current AdNetworks, which
 * report back through loadFinished().
 */
#include "engine/adnet/ad_unit.h"

#include "engine/adnet/ad_networks.h"
#include "engine/core/log.h"

namespace sky::adnet {

AdUnit::AdUnit(std::string unitId) : unitId_(std::move(unitId)) {
    if (auto* net = AdNetworks::current()) test_ = net->isTestUnit(unitId_);
}

void AdUnit::beginLoad() {
    if (destroyed_) {
        logWarn("Ad " + unitId_ + " was destroyed; make a new one to load again");
        return;
    }
    auto* net = AdNetworks::current();
    // Fails at once without going through loadFinished(), so subclasses raise no failed-to-load
    // event here.
    if (!net) {
        state_ = LoadState::Failed;
        failure_ = AdNetworks::notInstalledMessage();
        logError(failure_);
        return;
    }
    // Needs a shared_ptr owner already, which the subclasses' create() supplies.
    net->startLoad(shared_from_this());
}

void AdUnit::retire() {
    if (destroyed_) return;
    destroyed_ = true;
    if (auto* net = AdNetworks::current()) net->forget(*this);
}

void AdUnit::loadFinished(bool ok, const std::string& message) {
    state_ = ok ? LoadState::Loaded : LoadState::Failed;
    failure_ = ok ? "" : message;
}

}  // namespace sky::adnet
