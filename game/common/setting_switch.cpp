#include "game/common/setting_switch.h"

#include <array>
#include <utility>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/io/registry.h"
#include "engine/store/pref_store.h"
#include "engine/vehicle/car_controller.h"  // vehicle_camera.h needs the whole class for its Ref
#include "engine/vehicle/vehicle_camera.h"
#include "game/common/controls.h"
#include "game/common/scene_helpers.h"
#include "game/state/cross_scene_flags.h"
#include "game/state/keys.h"

namespace game {

namespace {

using Effect = void (*)(int value);
using SceneEffect = void (*)(sky::Scene& scene, int value);

struct Setting {
    std::string_view key;
    std::vector<std::pair<int, const char*>> lines;  // value -> what the indicators log for it
    Effect written = nullptr;                        // at once, when a switch or an operation writes it
    SceneEffect atSceneStart = nullptr;              // ... and whenever a scene shows its settings
};

void applyVolume(int sound) {
    prefs().setFloat(keys::Volume, static_cast<float>(sound));
    sky::AudioListener::setGlobalVolume(prefs().getFloat(keys::Volume));
}

// "CameraDistance" 0 normal, 1 near, 2 far: the follow camera's distance behind and height above the car.
void applyCameraDistance(sky::Scene& scene, int value) {
    static constexpr std::array<std::pair<float, float>, 3> kPlaces{{{8.0f, 3.4f}, {6.0f, 2.7f}, {11.0f, 4.4f}}};
    if (value < 0 || value >= static_cast<int>(kPlaces.size())) return;
    for (sky::SceneObject* rig : scene.findAllWithTag("RigCamera")) {
        if (auto* camera = findOn<sky::VehicleCamera>(*rig)) {
            camera->distance = kPlaces[static_cast<size_t>(value)].first;
            camera->height = kPlaces[static_cast<size_t>(value)].second;
        }
    }
}

void applyCameraDistanceNow(int value) {
    if (sky::Scene* scene = sky::engine().scenes().active()) applyCameraDistance(*scene, value);
}

// "CameraView" 0 follow, 1 far follow, 2 hood, 3 track-side: the level's camera.
void applyCameraView(sky::Scene& scene, int value) {
    if (value < 0 || value >= sky::VehicleCamera::kViews) return;
    for (sky::SceneObject* rig : scene.findAllWithTag("RigCamera"))
        if (auto* camera = findOn<sky::VehicleCamera>(*rig)) camera->view = value;
}

void applyCameraViewNow(int value) {
    if (sky::Scene* scene = sky::engine().scenes().active()) applyCameraView(*scene, value);
}

// The settings of the settings panels, in the order the indicators log them. A new stored setting is a
// key in game/state/keys.h, a row here and a row of SETTINGS in tools/scenes/scenelib.py.
std::vector<Setting>& table() {
    static std::vector<Setting> rows{
        {keys::Sound, {{1, "Sound is on"}, {0, "Sound is off"}}, applyVolume},
        {keys::Music, {{0, "Music is on"}, {1, "Music is off"}}},
        // "SteeringPosition" and "Control" take effect at the level's next start (DrivingLayout).
        {keys::SteeringPosition, {{0, "Steering is on left side"}, {1, "Steering is on right side"}}},
        {keys::Control, {{1, "Car Controlled By Steering"}, {0, "Car Controlled By Arrows"}}},
        {keys::GhostsOff, {}},  // hooked by the level's RunRecords
        {keys::CameraDistance, {}, applyCameraDistanceNow, applyCameraDistance},
        {keys::CameraView, {}, applyCameraViewNow, applyCameraView},
        {keys::RumbleOff, {}},  // read by the level's rumble at each impact (game/gameplay/rumble.h)
    };
    return rows;
}

Setting* find(std::string_view key) {
    for (Setting& s : table())
        if (s.key == key) return &s;
    return nullptr;
}

template <class Fn>
void forEachSwitch(sky::Scene* scene, Fn fn) {
    if (!scene) return;
    scene->forEachObject([&](sky::SceneObject& o) {
        if (auto* s = o.getComponent<SettingSwitch>()) fn(*s);
    });
}

}  // namespace

void chooseSetting(std::string_view key, int value) {
    prefs().setInt(key, value);
    if (const Setting* s = find(key); s && s->written) s->written(value);
}

void hookSetting(std::string_view key, void (*written)(int value)) {
    if (Setting* s = find(key)) s->written = written;
}

void refreshSettingSwitches(sky::Scene* scene, std::string_view key) {
    forEachSwitch(scene, [&](SettingSwitch& s) {
        if (s.key == key) s.refresh();
    });
}

void showSettings(sky::Scene* scene) {
    loadBindings();
    forEachSwitch(scene, [](SettingSwitch& s) { s.refresh(); });
    for (const Setting& s : table()) {
        const int stored = prefs().getInt(s.key);
        for (const auto& [value, line] : s.lines)
            if (value == stored) sky::logInfo(line);
        if (scene && s.atSceneStart) s.atSceneStart(*scene, stored);
    }
}

void SettingSwitch::choose(int value) {
    chooseSetting(key, value);
    refresh();
}

void SettingSwitch::refresh() {
    const int stored = prefs().getInt(key);
    size_t shown = values.size();
    for (size_t i = 0; i < values.size(); ++i)
        if (values[i] == stored) shown = i;
    if (shown == values.size()) return;  // a value the switch does not list changes nothing
    for (size_t i = 0; i < buttons.size(); ++i) setShown(buttons[i], i == shown);
}

void SettingSwitch::onEnable() { refresh(); }

std::string SettingSwitch::validate() const {
    if (!find(key)) return "SettingSwitch: key \"" + key + "\" is not a setting of game/common/setting_switch.cpp";
    if (values.empty() || values.size() != buttons.size())
        return "SettingSwitch \"" + key + "\": give one button per value (" + std::to_string(values.size()) +
               " values, " + std::to_string(buttons.size()) + " buttons)";
    return {};
}

void SettingSwitch::reflect(sky::ClassBuilder<SettingSwitch>& b) {
    SKY_REFLECT_FIELDS(b, SETTING_SWITCH_FIELDS);
    b.op("choose", &SettingSwitch::choose).op("refresh", &SettingSwitch::refresh);
}

void registerCommonComponents() {
    registerStateComponents();
    sky::Registry::get().add<SettingSwitch>("SettingSwitch");
    sky::Registry::get().add<ControlsPanel>("ControlsPanel");
}

}  // namespace game
