// The layout walk: a track file's pieces laid end to end from the start platform. A cursor (position,
// heading, pitch, bank and distance along the driving line) moves with every road piece; the walk keeps
// the static road boxes it passes (segments), dense samples of the driving line (1 m apart or less) and
// the extras to place along that line once the whole road is known. Then the checks that need the whole
// track: overlapping road and stunts that end over a gap.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/track/scene_parts.h"
#include "game/track/track_math.h"
#include "game/track/track_params.h"

namespace game::track {

// Fixed conventions shared with the gameplay scene.
inline constexpr V3 kSpawn{0.0, 10.6, 0.0};
inline constexpr double kStartTop = 10.0;
inline constexpr double kPathHeight = 0.7;  // autopilot points above the road
inline constexpr double kRoadThickness = 0.6;
inline constexpr double kBankStep = 0.4;  // degrees of bank change between two road pieces at most
inline constexpr double kRailHeight = 0.8;
inline constexpr double kRailWidth = 0.5;
// An invisible wall on top of each rail, up to 2 m above the road (docs/levels.md, Rails).
inline constexpr double kGuardHeight = 1.2;
inline constexpr double kDeathY = -5.0;
inline constexpr double kWaterY = 1.0;
inline constexpr double kFinishHeight = 6.0;    // the gameplay scene's finish trigger: 12 wide x 6 high x 3 deep
inline constexpr double kMovableLength = 12.0;  // straight road the movable group needs
inline constexpr double kMovableWidth = 10.0;
inline constexpr size_t kMaxPieces = 1000;     // a track's pieces at most (the built-in levels have up to 40)
inline constexpr double kMaxLength = 20000.0;  // metres of driving line at most (the longest level has 1.24 km)
inline constexpr double kMaxSpeed = 44.0;      // the fastest car on a flat road, m/s
inline constexpr double kG = 9.81;

// A point of the driving line.
struct Sample {
    double s = 0;
    V3 pos;
    double yaw = 0, pitch = 0, bank = 0, width = 0;
    bool road = true;
    int piece = 0;
    bool fixed = true;  // not a moving platform
};

// A static road box from p0 to p1.
struct Segment {
    V3 p0, p1;
    double yaw = 0, pitch = 0, bank = 0, width = 0;
    bool rails = true;
    std::string material;
    double extend = 0;
    int piece = 0;
    double s0 = 0;
    bool back = false;     // the start platform: a low wall behind it
    bool endWall = false;  // the finish platform: a wall at its end
    std::optional<double> finishLine;
};

// An extra placed along the driving line after the walk, or an animation trigger a moving part needs.
struct Marker {
    std::string kind;  // "coins", "checkpoint", ... or "trigger"
    int piece = 0;
    const Json* data = nullptr;     // the piece (extras)
    double s = 0;                   // where the cursor was (extras) or where the trigger stands
    std::vector<std::string> refs;  // triggers: the objects they play
    std::string name;
};

struct Gap {
    int piece;
    double length, drop, lip, need;
};

struct Stunt {
    int piece;
    std::string kind;
    double s0, forward;
};

enum Group { Coins, Checkpoints, Hazards, Movers, Stunts, Decor, GroupCount };
inline constexpr std::array<const char*, GroupCount> kGroupNames{"Coins",  "Checkpoints", "Hazards",
                                                                 "Movers", "Stunts",      "Decor"};

struct Layout {
    Layout(std::string fileName, const Json& data, int index);

    // Lays every piece, then places the extras and checks the whole track; throws TrackError.
    void run();

    // The cursor moves to p1 in dense samples (no road box).
    void sampleTo(V3 p1, double yaw1, double pitch1, double bank1, double width, bool road, bool fixed = true);
    // A road box from the cursor to p1 (unless it is a moving part), then samples.
    void roadTo(V3 p1, double yaw1, double pitch1, double bank1, double width, bool rails, const std::string& material,
                double extend = 0.0, bool fixed = true);
    // The interpolated sample at distance s; none outside the track.
    std::optional<Sample> at(double s) const;
    // Checks road under [s0, s1] every metre; returns the sample at s0.
    Sample roadStretch(double s0, double s1, const std::string& what, int piece, bool flat = true, double minWidth = 0,
                       bool straight = false, bool fixedOnly = true) const;
    // The road's right and up at a sample (the engine's +x is the driver's right).
    std::pair<V3, V3> frame(const Sample& a) const;
    std::string name(const std::string& base);                                       // "Base N", numbered per base
    std::string ref(const std::string& groupName, const std::string& object) const;  // "/Level NN/Group/Object"
    void levelRequired(const char* what) const;
    double pieceWidth(const Json& piece, std::optional<double> def = std::nullopt) const;
    bool pieceRails(const Json& piece, std::optional<bool> def = std::nullopt) const;
    [[noreturn]] void fail(const std::string& text, std::optional<int> piece = std::nullopt) const {
        where.fail(text, piece);
    }

    Where where;
    const Json& data;
    int index;
    std::string root;
    Json title;
    double width = 12;
    bool rails = true;
    std::string material;

    V3 pos{0.0, kStartTop, 0.0};
    double yaw = 0, pitch = 0, bank = 0, s = 0;
    double pathEnd = 0;
    std::vector<Sample> samples;
    std::vector<Segment> segments;
    std::array<std::vector<Json>, GroupCount> groups;
    std::vector<Marker> markers;
    std::vector<Gap> gaps;
    std::vector<Stunt> stunts;
    std::optional<Json> finish;
    std::optional<Json> movable;
    std::map<std::string, int> names;
    std::map<std::string, int> counts{{"coin", 0}, {"double", 0}, {"triple", 0}};
    std::vector<std::string> features;  // sorted, unique

    void feature(const std::string& f);

private:
    void checkOverlaps() const;
    void checkStunts() const;
};

}  // namespace game::track
