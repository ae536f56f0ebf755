// Every preference-store key of the game, in one place: fixed keys as named constants and the keys built
// at run time (fixed text joined with a decimal number, no separator) as builder functions. Scripts name
// keys only through this header, so a key's text is written exactly once. Header-only; any thread may
// build a key, but the store itself is read and written on the main thread only.
#pragma once

#include <string>
#include <string_view>

namespace game::keys {

// Coins, choices and progress ---------------------------------------------------------------------
inline constexpr std::string_view Coins = "Coins";
inline constexpr std::string_view CarID = "CarID";
inline constexpr std::string_view LevelToPlay = "LevelToPlay";
inline constexpr std::string_view ModeToPlay = "ModeToPlay";
inline constexpr std::string_view DayLevelsCompleted = "DayLevelsCompleted";
inline constexpr std::string_view AutumnLevelsCompleted = "AutumnLevelsCompleted";
inline constexpr std::string_view LevelsCompleted = "LevelsCompleted";
inline constexpr std::string_view BusToPlay = "BusToPlay";  // never written: always reads 0

// Settings ----------------------------------------------------------------------------------------
inline constexpr std::string_view Sound = "Sound";  // 1 on, 0 off
inline constexpr std::string_view Music = "Music";  // 0 on, 1 off (the opposite sense)
inline constexpr std::string_view Control = "Control";  // 0 arrow buttons, 1 steering wheel
inline constexpr std::string_view SteeringPosition = "SteeringPosition";  // 0 left, 1 right
inline constexpr std::string_view Volume = "volume";  // float, the listener volume
inline constexpr std::string_view Start = "start";  // 1 once the main menu has started

// Menu, rewards and garage ------------------------------------------------------------------------
inline constexpr std::string_view RateUsButtonClicked = "RateUsButtonClicked";
inline constexpr std::string_view ScreenToOpenOnMainScreen = "ScreenToOpenOnMainScreen";
inline constexpr std::string_view CoinsGivenOnFaceBookClick = "CoinsGivenOnFaceBookClick";
inline constexpr std::string_view CoinsGivenOnTwitterClick = "CoinsGivenOnTwitterClick";
inline constexpr std::string_view CoinsGivenOnShareClick = "CoinsGivenOnShareClick";
inline constexpr std::string_view CoinsGivenOnYoutubeClick = "CoinsGivenOnYoutubeClick";
inline constexpr std::string_view RewardedIndex = "RewardedIndex";
inline constexpr std::string_view ColorSelectedFromPallete = "ColorSelectedFromPallete";
inline constexpr std::string_view ColorNumberToBuy = "ColorNumberToBuy";
inline constexpr std::string_view NeonNumberToBuy = "NeonNumberToBuy";
inline constexpr std::string_view FirstRun = "FirstRun";  // 3 once the first-run set-up ran
inline constexpr std::string_view FirstTimePlayed = "FirstTimePlayed";
// The paid palette colour, shown by the body-paint applier while "ColorSelectedFromPallete" is 1.
inline constexpr std::string_view PaletteColorR = "PaletteColorR";
inline constexpr std::string_view PaletteColorG = "PaletteColorG";
inline constexpr std::string_view PaletteColorB = "PaletteColorB";

// Our own settings --------------------------------------------------------------------------------
// int, absent 0: 1 hides the ghost of the best run, 0 shows it.
inline constexpr std::string_view GhostsOff = "GhostsOff";
// int, absent 0: the last car the garage's carousel showed that the player owns, the car a level
// drives when "CarID" names one that is not owned (the carousel stores "CarID" at once).
inline constexpr std::string_view LastOwnedCarID = "LastOwnedCarID";
// int, absent 0: the follow camera's place behind the car, 0 normal, 1 near, 2 far.
inline constexpr std::string_view CameraDistance = "CameraDistance";

// Template menu scripts only ----------------------------------------------------------------------
inline constexpr std::string_view LevelNum = "LevelNum";
inline constexpr std::string_view LevelID = "LevelID";
inline constexpr std::string_view AmbientSound = "AmbientSound";
inline constexpr std::string_view Sea = "Sea";
inline constexpr std::string_view LevelXP = "LevelXP";

// Value conventions that go with the keys.
inline constexpr int kCarOwned = 3;       // "Car" + n
inline constexpr int kFirstRunDone = 3;   // "FirstRun"

// Fixed parts of the keys built at run time ------------------------------------------------------
namespace part {
inline constexpr std::string_view CarColor = "CarColor";  // "CarColor" + car
inline constexpr std::string_view NeonColor = "NeonColor";  // "NeonColor" + car
inline constexpr std::string_view Car = "Car";  // "Car" + car: ownership
inline constexpr std::string_view SpoilerID = "SpoilerID";  // car + "SpoilerID"
inline constexpr std::string_view Color = "Color_";  // "Color_" + paint slot
inline constexpr std::string_view Neon = "Neon_";  // "Neon_" + neon slot
inline constexpr std::string_view Minutes = "Minutes";  // "Minutes" + template level
inline constexpr std::string_view Seconds = "Seconds";  // "Seconds" + template level
inline constexpr std::string_view Star = "Star";  // "Star" + template level
inline constexpr std::string_view BestTimeMode = "BestTimeMode";  // "BestTimeMode" + mode + "Level" + level
inline constexpr std::string_view BestTimeTrack = "BestTimeTrack";  // "BestTimeTrack" + a player's track id
inline constexpr std::string_view BestTimeLevel = "Level";
inline constexpr std::string_view Ring0 = "Ring0";  // i + "Ring0"
inline constexpr std::string_view Spoiler0 = "Spoiler0";  // i + "Spoiler0"
inline constexpr std::string_view Mirror0 = "Mirror0";  // i + "Mirror0"
}  // namespace part

inline std::string textThenNumber(std::string_view text, int n) { return std::string(text) + std::to_string(n); }
inline std::string numberThenText(int n, std::string_view text) { return std::to_string(n) + std::string(text); }

inline std::string carColorKey(int car) { return textThenNumber(part::CarColor, car); }
inline std::string neonColorKey(int car) { return textThenNumber(part::NeonColor, car); }
inline std::string carOwnedKey(int car) { return textThenNumber(part::Car, car); }
inline std::string spoilerIdKey(int car) { return numberThenText(car, part::SpoilerID); }
inline std::string paintBoughtKey(int slot) { return textThenNumber(part::Color, slot); }
inline std::string neonBoughtKey(int slot) { return textThenNumber(part::Neon, slot); }
inline std::string minutesKey(int level) { return textThenNumber(part::Minutes, level); }
inline std::string secondsKey(int level) { return textThenNumber(part::Seconds, level); }
inline std::string starKey(int level) { return textThenNumber(part::Star, level); }
// float, absent 0.0: best run time in seconds (whole hundredths) of that level in that mode; <= 0 is none.
inline std::string bestTimeKey(int mode, int level) {
    return textThenNumber(part::BestTimeMode, mode) + textThenNumber(part::BestTimeLevel, level);
}
// float, absent 0.0: the same for a player's track (game/track/track_library.h), by its id, in any mode.
inline std::string trackBestTimeKey(std::string_view id) { return std::string(part::BestTimeTrack) + std::string(id); }
inline std::string ringKey(int i) { return numberThenText(i, part::Ring0); }
inline std::string spoilerKey(int i) { return numberThenText(i, part::Spoiler0); }
inline std::string mirrorKey(int i) { return numberThenText(i, part::Mirror0); }

}  // namespace game::keys
