#include "game/garage/color_loader.h"

#include <charconv>
#include <functional>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/io/registry.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/point_light.h"
#include "engine/store/pref_store.h"
#include "game/garage/garage_links.h"
#include "game/state/keys.h"

namespace game {

namespace {

constexpr int kLastAppliedSlot = 7;  // the appliers act on stored slots 0 to 7

// The car model the applier belongs to: the car tagged "Player" it sits in, else the model its object
// is a part of (a display car of the intro has no tag).
sky::SceneObject& carRoot(sky::SceneObject& o) {
    // The walk starts at the object itself, so the nearest tagged object wins.
    for (sky::SceneObject* p = &o; p; p = p->parent())
        if (p->compareTag(kPlayerTag)) return *p;
    return o.parent() ? *o.parent() : o;
}

// Slot `key` of this car, or nothing (with one log line) when it lies outside the slots the appliers use.
bool storedSlot(const std::string& key, int& slot) {
    // slot is written even when the check fails, so callers may use it only after true: 0 and 7
    // pass, -1 and 8 do not.
    slot = sky::engine().prefs().getInt(key);
    if (slot >= 0 && slot <= kLastAppliedSlot) return true;
    sky::logError("\"" + key + "\" holds " + std::to_string(slot) + ", outside the slots 0 to " +
                  std::to_string(kLastAppliedSlot) + "; the car keeps its colour. Buy or pick a slot in the garage.");
    return false;
}

}  // namespace

sky::MaterialRef ownMaterial(sky::SceneObject& root, const sky::MaterialRef& mat) {
    if (!mat) return mat;
    auto copy = std::make_shared<sky::Material>(*mat);
    // A std::function, because the lambda has to call itself by name to go down the tree.
    std::function<void(sky::SceneObject&)> swap = [&](sky::SceneObject& o) {
        // Materials are compared by pointer, so a separate material with the same colour is left
        // alone.
        for (auto* mr : o.getComponents<sky::MeshRenderer>())
            if (mr->material == mat) mr->material = copy;
        for (auto& ch : o.children()) swap(*ch);
    };
    swap(root);
    return copy;
}

bool parseCarNumber(const std::string& text, const char* who, int& out) {
    const char* b = text.data();
    const char* e = b + text.size();
    // from_chars stops at the first character that does not fit, hence the test for the end: "12"
    // gives 12, while "12a", "+3" and " 3" fail. "-1" parses but fails the range test, so out may
    // have changed when the result is false.
    auto [p, ec] = std::from_chars(b, e, out);
    if (ec == std::errc() && p == e && !text.empty() && out >= 0) return true;
    sky::logError(std::string(who) + ": CarID \"" + text + "\" is not a car number; set it to the car's index in the scene.");
    return false;
}

// Body paint ----------------------------------------------------------------------------------------

void ColorLoader::awake() {
    // The member is passed by reference and overwritten only after the swap has finished, so the
    // comparisons inside still see the shared material.
    mat = ownMaterial(carRoot(object()), mat);
    if (mat) shownColor = mat->color;
}

void ColorLoader::start() {
    started_ = true;
    applyStored();
}

void ColorLoader::onEnable() {
    if (started_) applyStored();
}

void ColorLoader::applyStored() {
    int car = 0;
    if (!parseCarNumber(CarID, "ColorLoader", car)) return;
    auto& prefs = sky::engine().prefs();
    const int flag = prefs.getInt(keys::ColorSelectedFromPallete);
    if (flag == 0) {
        int slot = 0;
        if (!storedSlot(keys::carColorKey(car), slot)) return;
        if (auto* c = sky::checkedAt(Colors, slot, "ColorLoader.Colors")) setPaint(*c);
    } else if (flag == 1) {
        // The paid palette colour; a flag without a stored colour (an older store) shows the scene's.
        setPaint(prefs.hasKey(keys::PaletteColorR) ? storedPaletteColor() : CurrentPaltterColor);
    }
}

sky::Color ColorLoader::paint() const { return mat ? mat->color : sky::Color{1, 1, 1, 1}; }

void ColorLoader::setPaint(sky::Color c) {
    if (mat) mat->color = c;
    shownColor = c;
}

void ColorLoader::reflect(sky::ClassBuilder<ColorLoader>& b) {
    SKY_REFLECT_FIELDS(b, COLOR_LOADER_FIELDS);
}

// Neon ----------------------------------------------------------------------------------------------

void NeonColorLoader::awake() {
    // The swap starts at this object, not at the car's root as for the paint, so only renderers
    // here and below get the copy.
    mat = ownMaterial(object(), mat);
    if (mat) shownColor = mat->color;
}

void NeonColorLoader::start() {
    started_ = true;
    applyStored();
}

void NeonColorLoader::onEnable() {
    if (started_) applyStored();
}

void NeonColorLoader::applyStored() {
    int car = 0;
    if (!parseCarNumber(CarID, "NeonColorLoader", car)) return;
    int slot = 0;
    if (!storedSlot(keys::neonColorKey(car), slot)) return;
    if (auto* c = sky::checkedAt(Colors, slot, "NeonColorLoader.Colors")) setNeon(*c);
}

void NeonColorLoader::setNeon(sky::Color c) {
    if (mat) mat->color = c;
    shownColor = c;
    std::vector<sky::PointLight*> lights;
    object().getComponentsInChildren(lights, true);
    for (auto* l : lights) l->color = c;
}

void NeonColorLoader::reflect(sky::ClassBuilder<NeonColorLoader>& b) {
    SKY_REFLECT_FIELDS(b, NEON_COLOR_LOADER_FIELDS);
}

}  // namespace game
