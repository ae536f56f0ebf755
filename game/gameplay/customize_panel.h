// CustomizePanel: the in-level steering panel (on its panel object, /Canvas/CustomizePanel). It shows the
// car's steering values in two fields, checks what was typed and applies it to the car; the game stands
// still while it is up. GameManager's onCustomizeClick, onSavingCustomInputs, changeControls and
// closeCustomizePanel forward here with the live car (none during the intro). Main thread only.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/io/fields.h"

namespace sky {
template <class T> class ClassBuilder;
class CarController;
class InputField;
class Text;
}  // namespace sky

namespace game {

class CustomizePanel : public sky::Component {
public:
    #define CUSTOMIZE_PANEL_FIELDS(F)                                                                \
        F(sky::Ref<sky::InputField>, maximumSteerAngle)                                              \
        F(sky::Ref<sky::InputField>, steerAngleSensitivity)                                          \
        F(sky::Ref<sky::Text>, customizeMessage) /* what was wrong with the typed steering values */ \
        F(float, steerAngleMin, 5.0f) /* accepted maximum steer angles, degrees */                   \
        F(float, steerAngleMax, 60.0f)                                                               \
        F(float, sensitivityMin, 0.2f) /* accepted steering sensitivities */                         \
        F(float, sensitivityMax, 3.0f)
    SKY_FIELDS(CUSTOMIZE_PANEL_FIELDS)

    // Shows the panel with the car's values in the fields and stops game time.
    void open(sky::CarController* car);
    // Both values are checked before either is applied: a bad one leaves the car as it was and the panel
    // open with a message saying what to type. Good ones are applied and the panel closes.
    void save(sky::CarController* car);
    // Applies the steer angle alone (a whole number) and says so; the panel stays open.
    void applyAngle(sky::CarController* car);
    // Closes without applying anything.
    void close();

    static void reflect(sky::ClassBuilder<CustomizePanel>& b);

private:
    void showMessage(const std::string& text, bool problem);
};

}  // namespace game
