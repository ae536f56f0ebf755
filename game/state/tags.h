// The tags the track's objects carry and the gameplay scripts compare: written by the track builder
// (game/track) and by the scene tools (tools/scenes/scenelib.py checks its table against this one), read
// by the car's trigger handler. Constants only.
#pragma once

namespace game {

// Trigger tags of the track, compared exactly (case and spaces included).
namespace tags {
inline constexpr const char* Coin = "coin";
inline constexpr const char* DoubleCoin = "double coin";
inline constexpr const char* TrippleCoin = "tripple coin";
inline constexpr const char* LevelComplete = "Level Complete";
inline constexpr const char* Bomb = "bomb";
inline constexpr const char* UnderWater = "Under Water";
inline constexpr const char* Death = "Death";
inline constexpr const char* CheckPoint = "Check Point";
inline constexpr const char* CarAnimationPlayer = "Car Animation Player";
inline constexpr const char* Player = "Player";
}  // namespace tags

}  // namespace game
