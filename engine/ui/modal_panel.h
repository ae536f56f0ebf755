// A panel that takes the interface for itself while it is shown: everything drawn before it (its own
// canvas's earlier objects and every lower canvas) gets no pointer, and presses already held there are
// let go. The back action (Escape, Android Back) presses the first shown, interactable button of
// `backButtons` on the topmost shown modal panel; one with none swallows it. A `shade` with some alpha
// is drawn over the whole canvas just before the panel, so what it blocks also looks out of reach.
// The interface module applies all this each frame after input (and when drawing); main thread only.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/io/fields.h"

namespace sky {

template <class T> class ClassBuilder;
class Button;

class ModalPanel final : public Component {
public:
    #define MODAL_PANEL_FIELDS(F)                                                                                    \
        F(std::vector<Ref<Button>>, backButtons) /* tried in order; inactive or non-interactable ones are skipped */ \
        F(Color, shade, {0, 0, 0, 0}) /* drawn over everything below the panel (none by default) */
    SKY_FIELDS(MODAL_PANEL_FIELDS)

    // Presses the first usable back button; false when there is none.
    bool pressBack();

    void onEnable() override;
    void onDisable() override;
    // Modal panels shown in live scenes, in the order they were shown.
    static const std::vector<Ref<ModalPanel>>& shown();
    static bool anyShown();

    static void reflect(ClassBuilder<ModalPanel>& b);
};

}  // namespace sky
