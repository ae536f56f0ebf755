/*
 * Passes scene and scenario operations on to the AdNetworks module of the current engine, looked
 * up anew on each call. The component keeps no ad state: its fields and setters write into the
 * module's live settings, which both networks read when they next start a load, draw a fill or
 * open an ad.
 */
#include "engine/adnet/ad_overlay_control.h"

#include <algorithm>

#include "engine/adnet/ad_networks.h"
#include "engine/core/log.h"

namespace sky::adnet {
namespace {

AdNetworks* networks() {
    auto* net = AdNetworks::current();
    // Logs the missing installation here, so callers only need to test for null.
    if (!net) logError(AdNetworks::notInstalledMessage());
    return net;
}

float rate01(float r) { return std::clamp(r, 0.0f, 1.0f); }

}  // namespace

void AdOverlayControl::awake() {
    auto* net = networks();
    if (!net) return;
    auto& s = net->settings();
    // The values go into the shared settings and are not restored, so they outlast this component.
    // Ads already loading or showing keep the times they started with.
    for (NetworkTiming* t : {&s.first, &s.second}) {
        if (fillRate >= 0) t->fillRate = rate01(fillRate);
        if (loadSeconds >= 0) t->loadSeconds = loadSeconds;
        if (closeDelay >= 0) t->closeDelay = closeDelay;
        if (videoSeconds >= 0) t->videoSeconds = videoSeconds;
    }
}

void AdOverlayControl::closeOverlay() {
    // With no module the condition stops at net, so only the message from networks() is logged.
    if (auto* net = networks(); net && !net->closeOverlay()) logInfo("No ad covers the screen; nothing to close");
}

void AdOverlayControl::finishOverlay() {
    if (auto* net = networks(); net && !net->finishOverlay()) logInfo("No ad covers the screen; nothing to finish");
}

void AdOverlayControl::clickOverlay() {
    if (auto* net = networks(); net && !net->clickOverlay()) logInfo("No interstitial covers the screen; nothing to tap");
}

void AdOverlayControl::logAdState() {
    if (auto* net = networks())
        for (auto& line : net->describe()) logInfo(line);
}

void AdOverlayControl::setFillRate(float rate) {
    setFirstFillRate(rate);
    setSecondFillRate(rate);
}

void AdOverlayControl::setFirstFillRate(float rate) {
    // Clamped to 0..1, so 1.5 becomes 1; the next draw already uses it.
    if (auto* net = networks()) net->settings().first.fillRate = rate01(rate);
}

void AdOverlayControl::setSecondFillRate(float rate) {
    if (auto* net = networks()) net->settings().second.fillRate = rate01(rate);
}

void AdOverlayControl::setLoadSeconds(float seconds) {
    // A negative time becomes 0, which lets a new load finish in the next advance that counts it.
    if (auto* net = networks()) net->settings().first.loadSeconds = net->settings().second.loadSeconds = std::max(0.0f, seconds);
}

void AdOverlayControl::reflect(ClassBuilder<AdOverlayControl>& b) {
    SKY_REFLECT_FIELDS(b, AD_OVERLAY_CONTROL_FIELDS);
    b.op("closeOverlay", &AdOverlayControl::closeOverlay)
        .op("finishOverlay", &AdOverlayControl::finishOverlay)
        .op("clickOverlay", &AdOverlayControl::clickOverlay)
        .op("logAdState", &AdOverlayControl::logAdState)
        .op("setFillRate", &AdOverlayControl::setFillRate)
        .op("setFirstFillRate", &AdOverlayControl::setFirstFillRate)
        .op("setSecondFillRate", &AdOverlayControl::setSecondFillRate)
        .op("setLoadSeconds", &AdOverlayControl::setLoadSeconds);
}

void registerAdNetComponents() { Registry::get().add<AdOverlayControl>("AdOverlayControl"); }

}  // namespace sky::adnet
