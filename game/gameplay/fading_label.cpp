#include "game/gameplay/fading_label.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/io/registry.h"
#include "engine/ui/modal_panel.h"
#include "engine/ui/text.h"
#include "game/gameplay/ads_calls.h"

namespace game {

sky::Text* FadingLabel::text() {
    if (auto* t = label.get()) return t;
    return object().getComponent<sky::Text>();
}

void FadingLabel::showAgain() { age_ = 0; }

void FadingLabel::onEnable() { age_ = 0; }

// With the defaults, an age of 3.0 gives 1 - (3.0 - 2.5) / 1.0 = 0.5.
float FadingLabel::alpha() const {
    if (sky::ModalPanel::anyShown()) return 0.0f;
    if (age_ <= holdSeconds) return 1.0f;
    if (fadeSeconds <= 0) return 0.0f;
    return std::clamp(1.0f - (age_ - holdSeconds) / fadeSeconds, 0.0f, 1.0f);
}

void FadingLabel::update() {
    // Unscaled: the title fades even while the steering panel stands the game still. It waits while a
    // full-screen advert covers it, so the player reads it once the advert is closed.
    if (!ads::fullScreenAdShown()) age_ += sky::engine().time().unscaledDeltaTime;
    sky::Text* t = text();
    if (!t) return;
    if (baseAlpha_ < 0) baseAlpha_ = t->color.a;
    t->color.a = baseAlpha_ * alpha();
}

void FadingLabel::reflect(sky::ClassBuilder<FadingLabel>& b) {
    SKY_REFLECT_FIELDS(b, FADING_LABEL_FIELDS);
    b.op("showAgain", &FadingLabel::showAgain);
}

}  // namespace game
