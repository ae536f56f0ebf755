/*
 * Runs the garage's paint, neon and palette shop on top of the preference store. A slot tap
 * previews a colour on the shown car and stores its number; the buy click reads that number back,
 * checks the price and records the purchase and the choice. A palette colour is paid with coins or
 * a video, both ending in payPalette(), and closing the palette unpaid puts lastPaletteColor back.
 * update() redraws slots and rings from the store each frame, so handlers need only write their
 * keys.
 */
#include "game/garage/vehicle_selection_manager.h"

#include <cstdio>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/io/registry.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/store/pref_store.h"
#include "engine/tween/tween.h"
#include "engine/ui/color_picker.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/garage/color_loader.h"
#include "game/garage/garage_links.h"
#include "game/garage/reel_ads_rewarded_button.h"
#include "game/common/scene_helpers.h"
#include "game/state/car_catalogue.h"
#include "game/state/cross_scene_flags.h"
#include "game/state/keys.h"
#include "game/state/selection.h"
#include "game/state/wallet.h"

namespace game {

sky::Ref<vehicleSelectionManager> vehicleSelectionManager::instance;

namespace {

// Paint slots are numbered 0 to 6 and neon slots 0 to 5; the buy clicks refuse other numbers even
// when the colour lists are longer.
constexpr int kPaintSlots = 7;
constexpr int kNeonSlots = 6;
constexpr float kSkyRotation = 285.0f;
constexpr float kNeonImageSeconds = 0.9f;
constexpr float kColorImageSeconds = 1.1f;

void applyStoredVolume() { sky::AudioListener::setGlobalVolume(prefs().getFloat(keys::Volume)); }

template <class V>
auto* slotEntry(V& list, int n) {
    // A number outside the list gives null without a log line, since refreshSlots() asks on each
    // frame and a list may have fewer entries than there are slots.
    return n >= 0 && static_cast<size_t>(n) < list.size() ? &list[static_cast<size_t>(n)] : nullptr;
}

std::string colorText(sky::Color c) {
    char buf[96];
    // Orange reads "RGBA(1.000, 0.500, 0.000, 1.000)"; snprintf cuts an overlong text short
    // instead of writing past the buffer.
    std::snprintf(buf, sizeof buf, "RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a);
    return buf;
}

}  // namespace

// Life cycle ----------------------------------------------------------------------------------------

void vehicleSelectionManager::awake() {
    if (!instance.alive()) instance = this;
    // Prices and stat bars the scene leaves empty are the car catalogue's (the garage scene leaves them
    // all to it; a test's small garage gives its own).
    const CarCatalogue& catalogue = CarCatalogue::current();
    // A list is taken whole or not at all: a field with even one entry keeps its own values and is
    // not topped up from the catalogue.
    auto fill = [](std::vector<int>& field, const std::vector<int>& from) {
        if (field.empty()) field = from;
    };
    fill(colorPrices, catalogue.paintPrices());
    fill(neonPrices, catalogue.neonPrices());
    std::vector<int> acceleration, brake, handling;
    // One entry per car in catalogue order, because changeSliderValues() uses the car number as
    // the index.
    for (const CarEntry& car : catalogue.cars()) {
        acceleration.push_back(car.acceleration);
        brake.push_back(car.brake);
        handling.push_back(car.handling);
    }
    fill(accelrationSliderValues, acceleration);
    fill(brakeSliderValues, brake);
    fill(handlingSliderValues, handling);
}

void vehicleSelectionManager::start() { applyStoredVolume(); }

void vehicleSelectionManager::onEnable() {
    applyStoredVolume();
    assignRandomColorToButton();
    if (auto& sky = sky::SkySettings::skyMaterial()) sky->setFloat("_Rotation", kSkyRotation);
    // Both counters restart before the repeats are set up, so each visit begins with the first
    // image.
    neonColorImageNumber = 0;
    colorColorImageNumber = 0;
    // The methods are passed by name, and reflect() registers them under the same strings;
    // renaming one means changing both places.
    invokeRepeating("animateNeonColorImageChangeFunction", 0, kNeonImageSeconds);
    invokeRepeating("animateColorColorImageChangeFunction", 0, kColorImageSeconds);
    changeSliderValues();
}

void vehicleSelectionManager::update() {
    checkNeonPreferences();
    checkColorPreferences();
    highlightChoices();
    // While the palette is open the car shows the colour under the player's finger.
    if (colorPallete.alive() && colorPallete->activeInHierarchy() && palette.alive())
        if (auto* paint = shownCarPaint()) paint->setPaint(palette->color);
}

void vehicleSelectionManager::onDisable() {
    // Leaving with the palette open pays nothing: the next visit starts with it closed. The
    // not-enough-coins notice belongs to this visit too.
    hide(colorPallete);
    hide(notEnoughCoinsPanel);
    for (auto& img : neonColorChangeImages) hide(img);
    for (auto& img : colorColorChangesImages) hide(img);
    // onEnable() sets up both repeats again, so they are stopped here with their images hidden.
    cancelInvoke();
}

// What the car wears and the tab on show carry a white ring, so the player sees the current choice.
void vehicleSelectionManager::highlightChoices() {
    auto ring = [](const ObjectRef& o, bool on) {
        if (!o.alive()) return;
        if (auto* image = o->getComponent<sky::Image>()) {
            // The width is written in both cases, because a ring from an earlier frame has to be
            // taken off again.
            image->outline = on ? 5.0f : 0.0f;
            image->outlineColor = sky::Color{1, 1, 1, 1};
        }
    };
    const int car = selection().car();
    // The car's slot number stays in the store while it wears a palette colour, so this flag
    // decides which of the two gets the ring.
    const bool palettePaint = prefs().getInt(keys::ColorSelectedFromPallete) == 1;
    const int paint = prefs().getInt(keys::carColorKey(car));
    const int neon = prefs().getInt(keys::neonColorKey(car));  // 0 none, n + 1 slot n
    for (size_t n = 0; n < colorButtons.size(); ++n) ring(colorButtons[n], !palettePaint && paint == int(n));
    // A stored 3 rings neonButtons[2]; a stored 0 matches no button here and rings noNeonButton
    // below.
    for (size_t n = 0; n < neonButtons.size(); ++n) ring(neonButtons[n], neon == int(n) + 1);
    ring(paletteButton, palettePaint);
    ring(noNeonButton, neon == 0);
    // The neon tab counts as shown whenever the paint slots are not active, so one of the two tabs
    // has the ring.
    const bool paintShown = paintSlots.alive() && paintSlots->activeSelf();
    ring(paintTab, paintShown);
    ring(neonTab, !paintShown);
}

// Attention animations ------------------------------------------------------------------------------

void vehicleSelectionManager::assignRandomColorToButton() {
    const int n = sky::engine().random().range(0, static_cast<int>(randomColors.size()));
    auto* colour = sky::checkedAt(randomColors, n, "randomColors");
    if (!colour) return;
    sky::logInfo("The random number generated is: " + std::to_string(n));
    auto* tween = customizeImage.alive() ? customizeImage->getComponent<sky::TweenComponent>() : nullptr;
    if (!tween) return;
    // Only the first image colour tween gets the new end colour; later ones keep theirs.
    for (size_t i = 0; i < tween->tweens.size(); ++i)
        if (tween->tweens[i].property == sky::TweenProperty::ImageColor) {
            tween->setEndColor(i, *colour);
            break;
        }
    tween->play();
}

void vehicleSelectionManager::stepImages(ObjectList& images, int& counter) {
    // Hiding all images first leaves one at most on show. With three images the counter runs 0, 1,
    // 2 and back to 0; with an empty list it returns to 0 and nothing is shown.
    for (auto& img : images) hide(img);
    if (auto* img = slotEntry(images, counter)) show(*img);
    if (++counter >= static_cast<int>(images.size())) counter = 0;
}

void vehicleSelectionManager::animateNeonColorImageChangeFunction() { stepImages(neonColorChangeImages, neonColorImageNumber); }
void vehicleSelectionManager::animateColorColorImageChangeFunction() { stepImages(colorColorChangesImages, colorColorImageNumber); }

// Slots ---------------------------------------------------------------------------------------------

void vehicleSelectionManager::refreshSlots(ObjectList& buttons, ObjectList& tags, ObjectList& locked,
                                           const std::vector<int>& prices, int slots, bool paint) {
    // The lists are matched by slot number and may differ in length: a missing button, tag, lock
    // or price is skipped and the rest of the slot is still updated.
    for (int n = 0; n < slots; ++n) {
        const std::string key = paint ? keys::paintBoughtKey(n) : keys::neonBoughtKey(n);
        auto* button = slotEntry(buttons, n);
        auto* tag = slotEntry(tags, n);
        auto* lock = slotEntry(locked, n);
        auto* price = slotEntry(prices, n);
        // Not bought yet: the lock and price tag stand in for the button, which stays hidden so
        // the slot cannot be picked through it.
        if (prefs().getInt(key) == 0) {
            if (button) hide(*button);
            if (tag) show(*tag);
            if (lock) show(*lock);
            // A price of 0 reads "Free" and 500 reads "500"; the text is looked up only on a tag
            // that is still alive.
            if (tag && price && tag->alive())
                if (auto* t = findOn<sky::Text>(**tag)) t->setText(*price == 0 ? "Free" : std::to_string(*price));
        }
        if (prefs().getInt(key) == 1) {
            if (button) show(*button);
            if (lock) hide(*lock);
        }
    }
}

void vehicleSelectionManager::checkNeonPreferences() {
    refreshSlots(neonButtons, neonPriceTags, neonDuplicateImage, neonPrices, kNeonSlots, false);
}

void vehicleSelectionManager::checkColorPreferences() {
    refreshSlots(colorButtons, colorPriceTags, colorDuplicateImage, colorPrices, kPaintSlots, true);
}

void vehicleSelectionManager::changeSliderValues() {
    // Read at the time of the call, so a change of car needs another call before the bars follow.
    // A bar without an entry for the car keeps its last value.
    const int car = selection().car();
    auto set = [car](const sky::Ref<sky::Slider>& slider, std::vector<int>& values, const char* name) {
        if (auto* v = sky::checkedAt(values, car, name))
            if (auto* s = slider.get()) s->value = static_cast<float>(*v);
    };
    set(accelerationSlider, accelrationSliderValues, "accelrationSliderValues");
    set(brakeSlider, brakeSliderValues, "brakeSliderValues");
    set(handlingSlider, handlingSliderValues, "handlingSliderValues");
}

void vehicleSelectionManager::SetColorColor(int id) {
    // Checked before anything is stored, so a bad id changes neither the pending purchase nor the
    // car.
    auto* colour = sky::checkedAt(ColorColors, id, "ColorColors");
    if (!colour) return;
    // A preview stores only which slot the next purchase buys; the car keeps what it wears until then.
    prefs().setInt(keys::ColorNumberToBuy, id);
    if (auto* paint = shownCarPaint()) paint->setPaint(*colour);
    show(colorBuyButton);
}

void vehicleSelectionManager::onColorBuyClick() {
    const int n = prefs().getInt(keys::ColorNumberToBuy);
    // The number comes from the store and may be older than this visit, so it is checked again
    // before it is used as an index.
    if (n < 0 || n >= kPaintSlots) return;
    auto* colour = sky::checkedAt(ColorColors, n, "ColorColors");
    auto* price = sky::checkedAt(colorPrices, n, "colorPrices");
    if (!colour || !price) return;
    // The bought key has no car number, while the colour key below has one: a slot paid for once
    // can be applied to other cars without paying again.
    const bool owned = prefs().getInt(keys::paintBoughtKey(n)) == 1;
    // Tested before the first write, so a refusal leaves the store as it was. A balance equal to
    // the price is enough: 500 coins buy a 500 coin slot.
    if (!owned && wallet().balance() < *price) {
        show(notEnoughCoinsPanel);
        hide(colorBuyButton);
        return;
    }
    prefs().setInt(keys::carColorKey(selection().car()), n);
    prefs().setInt(keys::ColorSelectedFromPallete, 0);  // the car wears the slot from now on
    if (auto* paint = shownCarPaint()) paint->setPaint(*colour);
    hide(colorBuyButton);
    if (owned) return;  // a slot already bought is only applied
    prefs().setInt(keys::paintBoughtKey(n), 1);
    // Reached for a new slot only, after the balance check above; the labels are refreshed after
    // the coins have left, so they show the new balance.
    wallet().spend(*price);
    refreshCoinLabels();
}

void vehicleSelectionManager::SetNeonColor(int id) {
    auto* colour = sky::checkedAt(NeonColors, id, "NeonColors");
    if (!colour) return;
    // This is the plain slot number; the + 1 is added only when the choice is stored for the car.
    prefs().setInt(keys::NeonNumberToBuy, id);
    if (auto* neon = shownCarNeon()) neon->setNeon(*colour);
    show(neonBuyButton);
}

void vehicleSelectionManager::onNeonBuyClick() {
    const int n = prefs().getInt(keys::NeonNumberToBuy);
    if (n < 0 || n >= kNeonSlots) return;
    auto* colour = sky::checkedAt(NeonColors, n, "NeonColors");
    auto* price = sky::checkedAt(neonPrices, n, "neonPrices");
    if (!colour || !price) return;
    const bool owned = prefs().getInt(keys::neonBoughtKey(n)) == 1;
    // The same order as for paint: refuse first, then store the choice, and charge only for a slot
    // not owned yet.
    if (!owned && wallet().balance() < *price) {
        show(notEnoughCoinsPanel);
        hide(neonBuyButton);
        return;
    }
    // Storing plain n would make slot 0 look like no neon to highlightChoices().
    prefs().setInt(keys::neonColorKey(selection().car()), n + 1);
    if (auto* neon = shownCarNeon()) neon->setNeon(*colour);
    hide(neonBuyButton);
    if (owned) return;
    prefs().setInt(keys::neonBoughtKey(n), 1);
    wallet().spend(*price);
    refreshCoinLabels();
}

// Palette -------------------------------------------------------------------------------------------

void vehicleSelectionManager::showColorPallete() {
    // The picker opens on what the car wears, so opening alone changes nothing on the car.
    if (auto* paint = shownCarPaint(); paint && palette.alive()) palette->setColor(paint->paint());
    // Opened after the picker has its colour, because update() paints the car from the picker as
    // soon as the panel is active.
    show(colorPallete);
}

void vehicleSelectionManager::resetPalletePreference() {
    // Remembers the colour that closing without payment puts back, so it has to run before the
    // picker starts to repaint the car.
    if (auto* paint = shownCarPaint()) lastPaletteColor = paint->paint();
    checkAdReady();
}

void vehicleSelectionManager::checkAdReady() {
    // The button answers by calling ifAdIsReady() or ifAdIsNotReady() on the shop's instance.
    // Without a button in the scene the coins offer is shown.
    if (auto* button = ReelAdsRewardedButton::instance.get()) button->checkAdReady();
    else ifAdIsNotReady();
}

void vehicleSelectionManager::ifAdIsReady() {
    // This method and the next switch both objects together, so the player sees one way to pay at
    // a time.
    show(colorRewardedApply);
    hide(colorCoinsApply);
}

void vehicleSelectionManager::ifAdIsNotReady() {
    hide(colorRewardedApply);
    show(colorCoinsApply);
}

sky::Color vehicleSelectionManager::paletteColorOnShow() const {
    // The picker comes first, then the paint on the car, and the remembered colour when neither is
    // there.
    if (auto* p = palette.get()) return p->color;
    if (auto* paint = shownCarPaint()) return paint->paint();
    return lastPaletteColor;
}

// The stored palette colour is paid whether or not the car wears it now: picking an owned paint slot
// takes the palette colour off the car (the flag goes to 0), and applying it again must not charge again.
bool vehicleSelectionManager::paletteColorIsPaid() const {
    // The key is tested first, so a store without a palette colour cannot match by chance. One
    // colour is kept: after paying for red and then blue, only blue counts as paid.
    return prefs().hasKey(keys::PaletteColorR) && sameColor(storedPaletteColor(), paletteColorOnShow());
}

void vehicleSelectionManager::paletteColorSelected() {
    const sky::Color c = paletteColorOnShow();
    if (auto* p = palette.get(); p && !p->swatches.empty()) p->swatches[0] = c;
    sky::logInfo("Color selected: " + colorText(c));
    // This is a preview: neither the store nor lastPaletteColor changes, so closing can still undo
    // it.
    if (auto* paint = shownCarPaint()) paint->setPaint(c);
}

void vehicleSelectionManager::payPalette(sky::Color c) {
    // Takes no coins itself; callers charge first or have found the colour already paid. The
    // colour and its flag are stored without a car number, unlike a slot choice.
    storePaletteColor(c);
    prefs().setInt(keys::ColorSelectedFromPallete, 1);
    lastPaletteColor = c;  // closing the palette now keeps this colour
    if (auto* paint = shownCarPaint()) paint->setPaint(c);
}

void vehicleSelectionManager::applyForThreeThousandCoins() {
    const sky::Color c = paletteColorOnShow();
    if (paletteColorIsPaid()) {
        payPalette(c);
        return;
    }
    // The price comes from the car catalogue; without one (it logged why) the colour is not for sale.
    const CarCatalogue& catalogue = CarCatalogue::current();
    if (catalogue.count() == 0) return;
    // A false result ends the purchase before payPalette(), so an unpaid colour is not stored.
    if (!wallet().spend(catalogue.palettePrice())) {
        show(notEnoughCoinsPanel);
        return;
    }
    payPalette(c);
    refreshCoinLabels();
}

void vehicleSelectionManager::applyByRewardedVideo() {
    if (paletteColorIsPaid()) {
        payPalette(paletteColorOnShow());
        return;
    }
    // Index 2 is the case in pay() that calls paletteColorPaidByVideo(); with no button in the
    // scene the click does nothing.
    if (auto* button = ReelAdsRewardedButton::instance.get()) button->showRewarded(2);
}

// The colour is read when the video pays, not when it was asked for.
void vehicleSelectionManager::paletteColorPaidByVideo() { payPalette(paletteColorOnShow()); }

void vehicleSelectionManager::onPalleteCloseClick() {
    // The car keeps the colour on show only when it wears it (paid and applied).
    if (paletteColorIsPaid() && prefs().getInt(keys::ColorSelectedFromPallete) == 1) return;
    // If the car came in red and the player drags to blue without paying, this paints it red
    // again.
    if (auto* paint = shownCarPaint()) paint->setPaint(lastPaletteColor);
}

// Small operations ----------------------------------------------------------------------------------

void vehicleSelectionManager::hideHandsIcon() {
    // Once the key is set the hints do not start again on later calls.
    if (prefs().getInt(keys::FirstTimePlayed) != 0) return;
    // One bit per hand: bit 0 for handIcon1, bit 1 for handIcon2 and bit 2 for handIcon3.
    hintsPending = 0b111;
    showNextHint();
    prefs().setInt(keys::FirstTimePlayed, 1);
}

void vehicleSelectionManager::hintDone(int hand) {
    // Hands count from 1; a 0 would shift by -1 below, which is undefined in C++.
    if (hand < 1 || hand > 3) return;
    // Finishing hand 2 turns 0b111 into 0b101: hand 1 stays on show, and once it is done hand 3
    // follows directly.
    hintsPending &= ~(1 << (hand - 1));
    showNextHint();
}

// One hint hand at a time: the first still waiting, the others hidden.
void vehicleSelectionManager::showNextHint() {
    const ObjectRef* hands[] = {&handIcon1, &handIcon2, &handIcon3};
    bool shown = false;
    for (int i = 0; i < 3; ++i) {
        // With 0b110 the first hand is hidden, the second shown, and the third held back because
        // one is already on show. At 0 all three are hidden.
        const bool next = !shown && (hintsPending & (1 << i)) != 0;
        setShown(*hands[i], next);
        shown = shown || next;
    }
}

void vehicleSelectionManager::setComingFromGarageBool() {
    // Without a live flags object the call leaves no mark.
    if (auto* flags = dontDestroyOnLoad::instance.get()) flags->comingFromGarage = true;
}

void vehicleSelectionManager::showEntity(sky::SceneObject* o) {
    if (o) o->setActive(true);
}

void vehicleSelectionManager::hideEntity(sky::SceneObject* o) {
    if (o) o->setActive(false);
}

void vehicleSelectionManager::reflect(sky::ClassBuilder<vehicleSelectionManager>& b) {
    using V = vehicleSelectionManager;
    SKY_REFLECT_FIELDS(b, VEHICLE_SELECTION_MANAGER_FIELDS);
    // paletteColorPaidByVideo() has no entry in this list; the rewarded button calls it directly.
    b.op("animateNeonColorImageChangeFunction", &V::animateNeonColorImageChangeFunction)
        .op("animateColorColorImageChangeFunction", &V::animateColorColorImageChangeFunction)
        .op("assignRandomColorToButton", &V::assignRandomColorToButton)
        .op("checkNeonPreferences", &V::checkNeonPreferences)
        .op("checkColorPreferences", &V::checkColorPreferences)
        .op("changeSliderValues", &V::changeSliderValues)
        .op("SetColorColor", &V::SetColorColor)
        .op("onColorBuyClick", &V::onColorBuyClick)
        .op("SetNeonColor", &V::SetNeonColor)
        .op("onNeonBuyClick", &V::onNeonBuyClick)
        .op("showColorPallete", &V::showColorPallete)
        .op("resetPalletePreference", &V::resetPalletePreference)
        .op("checkAdReady", &V::checkAdReady)
        .op("ifAdIsReady", &V::ifAdIsReady)
        .op("ifAdIsNotReady", &V::ifAdIsNotReady)
        .op("paletteColorSelected", &V::paletteColorSelected)
        .op("applyForThreeThousandCoins", &V::applyForThreeThousandCoins)
        .op("applyByRewardedVideo", &V::applyByRewardedVideo)
        .op("onPalleteCloseClick", &V::onPalleteCloseClick)
        .op("hideHandsIcon", &V::hideHandsIcon)
        .op("hintDone", &V::hintDone)
        .op("setComingFromGarageBool", &V::setComingFromGarageBool)
        .op("showEntity", &V::showEntity)
        .op("hideEntity", &V::hideEntity);
}

}  // namespace game
