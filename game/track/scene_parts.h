// The scene-file pieces a level template is made of, as the template loader reads them (docs/scenes.md):
// objects at a pose and the components of the track (colliders, meshes, tweens, sounds, ...). Vectors are
// kept to the millimetre, as the committed level templates are; a zero position or rotation is left out.
#pragma once

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "game/state/tags.h"
#include "game/track/track_math.h"

namespace game::track {

using Json = nlohmann::json;

inline constexpr int kPrecision = 3;  // decimals kept: tracks are laid out to the millimetre

// Material assets (assets/materials/*.json) of the track parts.
namespace mat {
inline constexpr const char* Road = "asphalt";
inline constexpr const char* Rail = "track_stripes";
inline constexpr const char* Bridge = "wood";
inline constexpr const char* Start = "white";
inline constexpr const char* Finish = "checker";
inline constexpr const char* Pillar = "metal";
inline constexpr const char* Coin = "yellow";
inline constexpr const char* Water = "water";
inline constexpr const char* Grass = "grass";
inline constexpr const char* Steel = "metal";
inline constexpr const char* Red = "red";
inline constexpr const char* Blue = "blue";
inline constexpr const char* Green = "green";
inline constexpr const char* Orange = "orange";
inline constexpr const char* White = "white";
inline constexpr const char* Purple = "purple";
}  // namespace mat

// The trigger tags the gameplay scripts compare (game/state/tags.h), and the autopilot's path.
namespace tag {
using namespace game::tags;
inline constexpr const char* AutopilotPath = "AutopilotPath";
}  // namespace tag

// Layers of the rails (no wheel stands on them) and of the invisible guards on top of them (the follow
// camera's probe leaves them out as well).
inline constexpr int kRailLayer = 8;
inline constexpr int kGuardLayer = 9;

// The car template's stunt tweens: their ids and how far forward they carry the car (metres).
const char* stuntId(const std::string& kind);
double stuntForward(const std::string& kind);
// The loop the "stunt_loop" tweens carry the car round: kLoopSteps straight moves round a kLoopRadius
// circle, nose up first; its corners as (forward, up) metres from its start.
inline constexpr double kLoopRadius = 7.0;
inline constexpr int kLoopSteps = 8;
std::vector<std::pair<double, double>> loopPoints(double forwardMove);

double rounded(double v);  // to kPrecision decimals
Json vec(V3 v);
Json vec(std::initializer_list<double> v);

// A list of objects or components given in braces, {boxCollider(...), mesh(...)}: the items are moved
// in, not copied (a std::initializer_list<Json> would copy every component tree).
struct Parts {
    std::vector<Json> items;
    Parts() = default;
    Parts(std::vector<Json> v) : items(std::move(v)) {}
    Parts(Json::initializer_list_t init) {
        items.reserve(init.size());
        for (const auto& ref : init) items.push_back(ref.moved_or_copied());
    }
};

// An object of the track at a pose; a zero position or rotation is left out of the file.
Json placed(const std::string& name, std::optional<V3> position, std::optional<V3> rotation, Parts components = {},
            Parts children = {}, const char* tagName = nullptr, int layer = -1);
Json group(const std::string& name, std::vector<Json> children);

Json material(const std::string& name);
Json sound(const std::string& name);
Json mesh(const std::string& shape, V3 size, const std::string& material, std::optional<V3> offset = {},
          std::optional<bool> shadows = {});
// A null friction leaves the field out.
Json boxCollider(V3 size, std::optional<V3> center = {}, bool trigger = false, Json friction = nullptr);
Json sphereCollider(double radius, bool trigger = false);
Json capsuleCollider(double radius, double height, int direction);
Json kinematicBody();
Json rotator(V3 axis, Json speed);
Json tween(const std::string& id, const std::string& property, V3 to, double duration, const std::string& ease,
           int loops = 1, const char* loopType = nullptr);
Json tweenComponent(Parts tweens, bool playOnStart = false);
Json waypointPath(const std::vector<V3>& points);
Json pathFollower(const std::string& pathRef, double speed);
Json audioSource(const std::string& clip, double volume);
Json dustBurst(V3 color);
Json animationPlayer(const std::vector<std::string>& refs);
Json carAnimationPlayer(const std::string& stuntId);

}  // namespace game::track
