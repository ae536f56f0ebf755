// A small component through which scenes and scenarios act on the simulated ad networks: close or
// finish the full-screen ad, tap it, log what is on screen, and change fill and timing (fields set
// on the scene object apply when it wakes; a negative value keeps the settings file's). Registered as
// "AdOverlayControl" by registerAdNetComponents(). Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/io/fields.h"
#include "engine/io/registry.h"

namespace sky::adnet {

class AdOverlayControl : public Component {
public:
    #define AD_OVERLAY_CONTROL_FIELDS(F)           \
        F(float, fillRate, -1) /* both networks */ \
        F(float, loadSeconds, -1)                  \
        F(float, closeDelay, -1)                   \
        F(float, videoSeconds, -1)
    SKY_FIELDS(AD_OVERLAY_CONTROL_FIELDS)

    void awake() override;

    void closeOverlay();
    void finishOverlay();
    void clickOverlay();
    // One log line per banner on screen, then one for the overlay ("Ad overlay none" when clear).
    void logAdState();
    void setFillRate(float rate);
    void setFirstFillRate(float rate);
    void setSecondFillRate(float rate);
    void setLoadSeconds(float seconds);

    static void reflect(ClassBuilder<AdOverlayControl>& b);
};

// Registers the ad network components (idempotent).
void registerAdNetComponents();

}  // namespace sky::adnet
