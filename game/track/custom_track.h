// A track of the player's own (made in the editor or kept in "My tracks") played by the gameplay scene:
// while one is active, the scene builds it as its level ("template:tracks/active", made by the track
// builder from the track document in memory) instead of the built-in level the selection names. The
// built-in levels play exactly as before whenever no track is active.
//
// The active track lasts for the whole run of the game (scenes come and go around it) until it is cleared.
// Main thread only, except the template maker, which may read the active track's build on a worker.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "game/track/track_builder.h"

namespace game::track {

struct CustomTrack {
    std::string id;            // hash of the content (hex), set by the track library; "" for an unsaved edit
    std::string title, author;
    int64_t authorTimeMs = 0;  // 0 while unproven
    nlohmann::json track;      // the track document, the format of assets/levels/levelNN.track.json
};

// The level index a custom track is built as: its template's root is "Level 99".
inline constexpr int kCustomTrackIndex = 99;
// The template the gameplay scene copies while a track is active.
inline constexpr const char* kActiveTrackTemplate = "tracks/active";

// The track the next gameplay scene plays (kept for the whole run of the game).
void setActiveTrack(CustomTrack t);
// nullptr: the gameplay scene plays the built-in level as today.
const CustomTrack* activeTrack();
void clearActiveTrack();

// The active track built (its template and marker), built once per setActiveTrack; nullptr with `error`
// set (one line naming the piece) when there is no active track or it does not build.
const BuiltLevel* activeBuild(std::string* error = nullptr);

// The key a run's records (best time, ghost, medal) are kept under: "level 07" for built-in level 7,
// the active track's id for a custom track ("" for an unsaved edit, which keeps no records).
std::string recordKey(int level);

// How a custom track's run is started and left. The editor sets these before a test drive; a track
// played from "My tracks" leaves them as they are cleared (from the start, back to the menu).
struct CustomRunPlan {
    int startCheckpoint = -1;  // -1: at the start; n: on the track's n-th checkpoint (counting from 0)
    std::string returnScene;   // the scene Escape, "Menu" and "Next" go to; "" for the menu
    bool autopilot = false;    // the autopilot drives (a proving run)
};
void setCustomRunPlan(CustomRunPlan plan);
const CustomRunPlan& customRunPlan();

// The last finished run of the active track: its time in milliseconds and whether it was clean (no
// developer switch, no old checkpoint, started from the start). Cleared by setActiveTrack.
struct CustomRunResult {
    int64_t timeMs = 0;
    bool clean = false;
    bool fromStart = true;
};
void reportCustomRun(CustomRunResult result);
std::optional<CustomRunResult> lastCustomRun();
void clearLastCustomRun();

// Registers the "tracks" template maker (the app calls it once, with the level templates').
void registerTrackTemplates();

}  // namespace game::track
