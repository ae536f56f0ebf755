/*
 * Applies a picked paint or neon slot in two places: the preference store, under the selected
 * car's key, and the model on show. The appliers in color_loader read the same keys when a car
 * starts or is enabled again, so the choice outlasts this scene's objects.
 */
#include "game/garage/color_picker.h"

#include "engine/core/engine.h"
#include "engine/io/registry.h"
#include "engine/store/pref_store.h"
#include "game/garage/color_loader.h"
#include "game/garage/garage_links.h"
#include "game/garage/vehicle_selection_manager.h"
#include "game/common/scene_helpers.h"
#include "game/state/keys.h"
#include "game/state/selection.h"

namespace game {

void ColorPicker::SetColor(int id) {
    auto* colour = sky::checkedAt(Colors, id, "ColorPicker.Colors");
    if (!colour) return;  // nothing stored for a slot this button cannot show
    auto& prefs = sky::engine().prefs();
    // ColorLoader reads the slot only while this flag is 0; left at 1, the palette colour would
    // return at the next applyStored. The key is shared by all cars.
    prefs.setInt(keys::ColorSelectedFromPallete, 0);
    prefs.setInt(keys::carColorKey(selection().car()), id);
    if (auto* shop = vehicleSelectionManager::instance.get()) hide(shop->colorBuyButton);
    if (auto* paint = shownCarPaint()) paint->setPaint(*colour);
}

void ColorPicker::reflect(sky::ClassBuilder<ColorPicker>& b) {
    SKY_REFLECT_FIELDS(b, COLOR_PICKER_FIELDS);
    b.op("SetColor", &ColorPicker::SetColor);
}

void NeonColorPicker::SetColor(int id) {
    auto* colour = sky::checkedAt(Colors, id, "NeonColorPicker.Colors");
    if (!colour) return;
    auto& prefs = sky::engine().prefs();
    // The id is stored unshifted, so 3 selects Colors[3] in NeonColorLoader too.
    prefs.setInt(keys::neonColorKey(selection().car()), id);
    if (auto* shop = vehicleSelectionManager::instance.get()) hide(shop->neonBuyButton);
    if (auto* neon = shownCarNeon()) neon->setNeon(*colour);
}

void NeonColorPicker::reflect(sky::ClassBuilder<NeonColorPicker>& b) {
    SKY_REFLECT_FIELDS(b, NEON_COLOR_PICKER_FIELDS);
    b.op("SetColor", &NeonColorPicker::SetColor);
}

}  // namespace game
