// vehicleSelectionManager: the garage shop. Stat bars, seven paint and six neon slots (preview, buy,
// owned display refreshed every frame), the free palette (preview while open, paid once with the car
// catalogue's palette price or one rewarded video, closing unpaid puts back what the car wore),
// first-visit hints and two attention animations. The first live shop registers in `instance`. Owned by
// the garage panel; main thread only. Slot prices are the scene's, which the scene tools write from the
// same catalogue; every index from the store or the scene is checked.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/io/fields.h"

namespace sky {
template <class T> class ClassBuilder;
class ColorPickerWidget;
class Slider;
}  // namespace sky

namespace game {

class vehicleSelectionManager : public sky::Component {
public:
    using ObjectRef = sky::Ref<sky::SceneObject>;
    using ObjectList = std::vector<ObjectRef>;

    static sky::Ref<vehicleSelectionManager> instance;

    // Scene data, in declared order ---------------------------------------------------------------
    #define VEHICLE_SELECTION_MANAGER_FIELDS(F)                                                                 \
        F(ObjectRef, colorPallete)                                                                              \
        F(ObjectRef, customizeImage) /* carries a TweenComponent with a colour tween */                         \
        F(ObjectRef, notEnoughCoinsPanel)                                                                       \
        F(ObjectRef, neonBuyButton)                                                                             \
        F(ObjectRef, colorBuyButton)                                                                            \
        F(ObjectRef, handIcon1)                                                                                 \
        F(ObjectRef, handIcon2)                                                                                 \
        F(ObjectRef, handIcon3)                                                                                 \
        F(ObjectRef, colorRewardedApply)                                                                        \
        F(ObjectRef, colorCoinsApply)                                                                           \
        F(sky::Ref<sky::Slider>, accelerationSlider)                                                            \
        F(sky::Ref<sky::Slider>, brakeSlider)                                                                   \
        F(sky::Ref<sky::Slider>, handlingSlider)                                                                \
        F(std::vector<sky::Color>, randomColors)                                                                \
        F(ObjectList, neonButtons)                                                                              \
        F(ObjectList, neonPriceTags)                                                                            \
        F(ObjectList, neonDuplicateImage)                                                                       \
        F(ObjectList, colorButtons)                                                                             \
        F(ObjectList, colorPriceTags)                                                                           \
        F(ObjectList, colorDuplicateImage)                                                                      \
        F(ObjectList, neonColorChangeImages)                                                                    \
        F(ObjectList, colorColorChangesImages)                                                                  \
        /* prices and stats: empty in the scene, the car catalogue's, filled at creation */                     \
        F(std::vector<int>, neonPrices) /* slots 0 to 5 */                                                      \
        F(std::vector<int>, colorPrices) /* slots 0 to 6 */                                                     \
        F(std::vector<int>, accelrationSliderValues) /* by car */                                               \
        F(std::vector<int>, brakeSliderValues)                                                                  \
        F(std::vector<int>, handlingSliderValues)                                                               \
        F(std::vector<sky::Color>, NeonColors) /* slots 0 to 5 */                                               \
        F(std::vector<sky::Color>, ColorColors) /* slots 0 to 6 */                                              \
        F(sky::Color, lastPaletteColor, {1, 1, 1, 1}) /* run-time: what the car wore when the palette opened */ \
        F(int, neonColorImageNumber, 0) /* run-time */                                                          \
        F(int, colorColorImageNumber, 0) /* run-time */                                                         \
        F(sky::Ref<sky::ColorPickerWidget>, palette) /* the palette widget inside colorPallete */             \
        F(ObjectRef, paintTab) /* the tab buttons, highlighted while their slots show */                      \
        F(ObjectRef, neonTab)                                                                                   \
        F(ObjectRef, paintSlots)                                                                                \
        F(ObjectRef, paletteButton) /* highlighted while the car wears the palette colour */                  \
        F(ObjectRef, noNeonButton) /* highlighted while the car has no neon */                                 \
        F(int, hintsPending, 0) /* run-time: bit n-1 set while hint hand n still waits to be shown */
    SKY_FIELDS(VEHICLE_SELECTION_MANAGER_FIELDS)

    void awake() override;
    void start() override;
    void onEnable() override;
    void update() override;
    void onDisable() override;

    void assignRandomColorToButton();
    void animateNeonColorImageChangeFunction();
    void animateColorColorImageChangeFunction();
    void checkNeonPreferences();
    void checkColorPreferences();
    void changeSliderValues();

    void SetColorColor(int id);
    void onColorBuyClick();
    void SetNeonColor(int id);
    void onNeonBuyClick();

    void showColorPallete();
    void resetPalletePreference();
    void checkAdReady();
    void ifAdIsReady();
    void ifAdIsNotReady();
    void paletteColorSelected();      // the widget's select action: a preview only
    void applyForThreeThousandCoins();
    void applyByRewardedVideo();      // the video apply button: a colour already paid for is free
    void paletteColorPaidByVideo();   // a finished rewarded video with index 2
    void onPalleteCloseClick();

    void hideHandsIcon();     // the first visit: the hint hands, one at a time
    void hintDone(int hand);  // the player tapped what hand 1, 2 or 3 points at: the next one shows
    void setComingFromGarageBool();
    void showEntity(sky::SceneObject* o);
    void hideEntity(sky::SceneObject* o);

    // The colour on show in the palette (the widget's), and whether it is the one paid for.
    sky::Color paletteColorOnShow() const;
    bool paletteColorIsPaid() const;

    static void reflect(sky::ClassBuilder<vehicleSelectionManager>& b);

private:
    void refreshSlots(ObjectList& buttons, ObjectList& tags, ObjectList& locked, const std::vector<int>& prices,
                      int slots, bool paint);
    void stepImages(ObjectList& images, int& counter);
    void highlightChoices();
    void showNextHint();
    void payPalette(sky::Color c);
};

}  // namespace game
