#include "game/gameplay/customize_panel.h"

#include <cstdio>
#include <optional>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/io/registry.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/vehicle/car_controller.h"
#include "game/common/scene_helpers.h"

namespace game {

namespace {

// An unset or dead field reads as empty text, which then gives the "is empty" message.
std::string fieldText(const sky::Ref<sky::InputField>& field) {
    auto* f = field.get();
    return f ? f->text : std::string();
}

std::string number(float v) {
    char buf[32];
    // %g drops trailing zeros, so 60.0f shows as 60 and 0.2f as 0.2.
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// What is wrong with a typed value, for the panel; empty when it is a number in [lo, hi].
std::string problemWith(const char* what, const std::string& text, std::optional<float> value, float lo, float hi,
                        const char* kind) {
    // With limits 5 and 60, an empty field gives "Max steer angle is empty: type 5 to 60", and 75
    // gives "Max steer angle 75 is out of range: type 5 to 60".
    const std::string range = number(lo) + " to " + number(hi);
    if (!value)
        return std::string(what) + (text.empty() ? " is empty" : " \"" + text + "\" is not " + kind) + ": type " +
               range;
    if (*value < lo || *value > hi) return std::string(what) + " " + number(*value) + " is out of range: type " + range;
    return {};
}

}  // namespace

void CustomizePanel::open(sky::CarController* car) {
    object().setActive(true);
    sky::engine().time().timeScale = 0.0f;
    showMessage("", false);
    // The fields start from what the car has now, so a bad value can simply be corrected.
    // A field emptied while typing shows the same value as its placeholder, not the scene's guess.
    if (car) {
        if (auto* f = maximumSteerAngle.get()) {
            f->setText(number(car->maxSteerAngle));
            f->placeholder = f->text;
        }
        if (auto* f = steerAngleSensitivity.get()) {
            f->setText(number(car->steeringSensitivity));
            f->placeholder = f->text;
        }
    }
}

void CustomizePanel::close() {
    // Sets the scale to 1, not to whatever it was before open.
    sky::engine().time().timeScale = 1.0f;
    showMessage("", false);
    object().setActive(false);
}

void CustomizePanel::showMessage(const std::string& text, bool problem) {
    auto* label = customizeMessage.get();
    if (!label) return;
    label->setText(text);
    label->color = problem ? sky::Color{1.0f, 0.55f, 0.45f, 1.0f} : sky::Color{0.6f, 0.95f, 0.65f, 1.0f};
}

void CustomizePanel::save(sky::CarController* car) {
    const std::string angleText = fieldText(maximumSteerAngle);
    const std::string sensitivityText = fieldText(steerAngleSensitivity);
    const auto angle = parseDecimal(angleText);
    const auto sensitivity = parseDecimal(sensitivityText);
    std::string problem = problemWith("Max steer angle", angleText, angle, steerAngleMin, steerAngleMax, "a number");
    // Sensitivity is checked only once the angle has passed, so the label shows one problem at a
    // time.
    if (problem.empty())
        problem = problemWith("Sensitivity", sensitivityText, sensitivity, sensitivityMin, sensitivityMax, "a number");
    if (!problem.empty()) {
        sky::logWarn("GameManager: steering not saved: " + problem);
        // Returns before the clock is restarted, so the game stays stopped while the player
        // corrects the value.
        return showMessage(problem, true);
    }
    sky::engine().time().timeScale = 1.0f;
    if (car) {
        // Both optionals hold a value here, since problemWith reports a missing one.
        car->setMaxSteerAngle(*angle);
        car->setSteeringSensitivity(*sensitivity);
    }
    showMessage("", false);
    object().setActive(false);
}

void CustomizePanel::applyAngle(sky::CarController* car) {
    const std::string angleText = fieldText(maximumSteerAngle);
    const auto whole = parseWhole(angleText);
    // Turned into an optional float so that problemWith can serve both parsers; text that is not a
    // whole number arrives there as a missing value.
    const std::optional<float> angle = whole ? std::optional<float>(float(*whole)) : std::nullopt;
    const std::string problem =
        problemWith("Max steer angle", angleText, angle, steerAngleMin, steerAngleMax, "a whole number");
    if (!problem.empty()) {
        sky::logWarn("GameManager: steer angle not applied: " + problem);
        return showMessage(problem, true);
    }
    // The clock is left alone here, so the game stands still until save or close.
    if (car) car->setMaxSteerAngle(*angle);
    showMessage("Max steer angle set to " + number(*angle), false);
}

void CustomizePanel::reflect(sky::ClassBuilder<CustomizePanel>& b) {
    SKY_REFLECT_FIELDS(b, CUSTOMIZE_PANEL_FIELDS);
}

}  // namespace game
