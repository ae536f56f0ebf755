/*
 * Adds the interface component classes to the shared registry, each under a text name that matches
 * its C++ class name. This has to happen before a scene that uses those names is loaded, which is
 * why installUi calls it first.
 */
#include "engine/ui/ui_register.h"

#include "engine/io/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/color_picker.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/modal_panel.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_rect.h"

namespace sky {

void registerUiComponents() {
    Registry& r = Registry::get();
    r.add<Canvas>("Canvas");
    r.add<UiRect>("UiRect");
    r.add<Text>("Text");
    r.add<Image>("Image");
    r.add<Button>("Button");
    r.add<Slider>("Slider");
    r.add<ScrollView>("ScrollView");
    r.add<InputField>("InputField");
    r.add<ColorPickerWidget>("ColorPickerWidget");
    r.add<ModalPanel>("ModalPanel");
}

}  // namespace sky
