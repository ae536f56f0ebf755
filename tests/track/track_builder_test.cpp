// The track builder against the level templates tools/levels/build_levels.py lays out (written into the
// build folder by the track.python_levels test) and the committed markers: every object, component, field and number of every built-in level,
// numbers within the millimetre both builders round to. And bad track files: one line naming the file
// and the piece, the lines the Python builder prints (tests/levels/bad holds its cases).
#include "game/track/track_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/io/load_limits.h"
#include "game/gameplay/car_collision_controller.h"
#include "game/track/scene_parts.h"
#include "game/track/track_layout.h"
#include "game/track/track_params.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The three folders come from the build as macros: the game's assets, the bad track files, and the
// levels the Python builder wrote.
const fs::path kAssets = SKY_ASSETS_DIR;
const fs::path kBad = SKY_TRACK_BAD;
const fs::path kPythonLevels = SKY_PYTHON_LEVELS;

// Both builders round to the millimetre; a value on a half millimetre may round either way.
constexpr double kTolerance = 1e-3 + 1e-9;

// Reads the bytes unchanged. A file that can't be opened gives an empty string, which readJson
// then reports as a parse failure.
std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that returns a
// value. After a parse error the test is marked failed and goes on with whatever doc holds.
json readJson(const fs::path& p) {
    json doc;
    std::string error;
    EXPECT_TRUE(sky::parseJsonText(readText(p), p.filename().string(), doc, error)) << error;
    return doc;
}

// Where `got` and `want` differ, as "PATH: got X, want Y" lines (at most `room` of them). Object paths
// name the objects ("/Level 03/Track/Road 012"), so a line says which part is off.
void compare(const json& got, const json& want, const std::string& path, std::vector<std::string>& out, size_t room) {
    // The list is shared by the whole recursion, so once it holds `room` lines the remaining calls
    // return at once and a level that is off everywhere still gives a readable report.
    if (out.size() >= room) return;
    auto differ = [&](const std::string& why) { out.push_back(path + ": " + why); };
    if (got.is_number() && want.is_number()) {
        // An integer field stays an integer (a reader of whole numbers refuses 5.0).
        const double a = got.get<double>(), b = want.get<double>();
        // Written as a negated <= so that a NaN on either side counts as a difference, since
        // comparisons with NaN are false. 12.345 against 12.346 passes and against 12.348 does
        // not; 5 against 5.0 is reported although the values are equal.
        if (!(std::abs(a - b) <= kTolerance) || got.is_number_integer() != want.is_number_integer())
            differ("got " + got.dump() + ", want " + want.dump());
        return;
    }
    // Has to come after the number branch: 5 and 5.0 have different JSON types and would end here
    // without their values being compared. The dumps are cut to 80 characters because either side
    // may be a whole subtree.
    if (got.type() != want.type())
        return differ("got " + got.dump().substr(0, 80) + ", want " + want.dump().substr(0, 80));
    if (got.is_array()) {
        if (got.size() != want.size())
            differ("got " + std::to_string(got.size()) + " items, want " + std::to_string(want.size()));
        // Items are paired by position and only as far as the shorter array goes. One extra object
        // in the middle therefore shifts the rest and gives a line for many that follow; the count
        // line above is the one to read first.
        for (size_t i = 0; i < std::min(got.size(), want.size()); ++i) {
            const json& w = want[i];
            // The label comes from the wanted side: "/Road 012" for an item with a name, ":" and
            // the class for a component, "[3]" for a plain value such as a coordinate.
            const std::string item = w.is_object() && w.contains("name")    ? "/" + w["name"].get<std::string>()
                                     : w.is_object() && w.contains("class") ? ":" + w["class"].get<std::string>()
                                                                            : "[" + std::to_string(i) + "]";
            compare(got[i], w, path + item, out, room);
        }
        return;
    }
    if (got.is_object()) {
        // The wanted side is walked only for keys that are missing; the loop below finds the extra
        // ones and compares the shared ones, so a key isn't reported twice. "children" and
        // "components" add nothing to the path, because their items bring their own "/name" or
        // ":class".
        for (const auto& [k, v] : want.items())
            if (!got.contains(k)) differ("missing '" + k + "'");
        for (const auto& [k, v] : got.items())
            if (!want.contains(k))
                differ("extra '" + k + "'");
            else if (k != "children" && k != "components")
                compare(v, want[k], path + "." + k, out, room);
            else
                compare(v, want[k], path, out, room);
        return;
    }
    // Texts, booleans and nulls have no tolerance and must be equal.
    if (got != want) differ("got " + got.dump() + ", want " + want.dump());
}

// Counts up from level00.track.json and stops at the first number without a file. A gap in the
// numbering hides the files after it, which the count check further down would show as fewer than
// 20.
std::vector<fs::path> builtInTracks() {
    std::vector<fs::path> tracks;
    for (int i = 0;; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "level%02d.track.json", i);
        if (!fs::exists(kAssets / "levels" / name)) break;
        tracks.push_back(kAssets / "levels" / name);
    }
    return tracks;
}

// The parameter is the level's index. It picks the track file, the Python builder's file and the
// entry in markers.json, so the three must keep the same order.
class BuiltInLevel : public ::testing::TestWithParam<int> {};

TEST_P(BuiltInLevel, MatchesThePythonBuilderAndTheCommittedMarker) {
    const int i = GetParam();
    const auto tracks = builtInTracks();
    // Stops the test before tracks[i] is read past the end when a track file is missing.
    ASSERT_LT(size_t(i), tracks.size()) << "no track file for level " << i;
    game::track::BuiltLevel built;
    std::string error;
    ASSERT_TRUE(game::track::buildLevelFile(tracks[i], i, built, error)) << error;

    char name[32];
    std::snprintf(name, sizeof name, "level%02d.json", i);
    ASSERT_TRUE(fs::exists(kPythonLevels / name)) << "run ctest -R track.python_levels first";
    json want = readJson(kPythonLevels / name);
    // The root's comment names the tool that wrote the file; everything else must agree.
    want.erase("comment");
    json got = built.level;
    // Makes sure the C++ builder writes a root comment of its own before it is left out of the
    // comparison; without this a missing one would go unnoticed.
    ASSERT_TRUE(got.contains("comment"));
    got.erase("comment");
    std::vector<std::string> diffs;
    compare(got, want, "/" + want.value("name", std::string()), diffs, 20);

    const json markers = readJson(kAssets / "levels" / "markers.json");
    ASSERT_LT(size_t(i), markers["levels"].size());
    // The limit is 25 where the level had 20, so a level that used up its lines still leaves some
    // for the marker.
    compare(built.marker, markers["levels"][i], "markers.json levels[" + std::to_string(i) + "]", diffs, 25);
    std::string text;
    for (const auto& d : diffs) text += d + "\n";
    EXPECT_TRUE(diffs.empty()) << tracks[i].filename().string() << " differs from the Python builder's level:\n" << text;
}

// All twenty built-in levels (a level added later fails the count check below until it is listed).
INSTANTIATE_TEST_SUITE_P(Levels, BuiltInLevel, ::testing::Range(0, 20),
                         [](const auto& info) { return "level" + std::to_string(info.param); });

TEST(TrackBuilder, EveryBuiltInTrackIsCovered) { EXPECT_EQ(builtInTracks().size(), 20u); }

// Bad track files: the message each must give, a prefix of the one line (the Python builder's cases first).
struct BadCase {
    const char* name;  // tests/levels/bad/NAME.track.json, or a text of its own
    const char* text;  // nullptr: the file
    const char* message;
};

// Pieces are counted from 0, so in missing_field "piece 1" is the ramp after the start. Rows with
// nullptr read the file of that name; the others carry their text here. Some messages stop early,
// such as "not valid JSON (", because only the beginning of the line is checked and the parser's
// own words may follow.
const BadCase kBadCases[] = {
    {"unknown_piece", nullptr, "unknown_piece.track.json: piece 7: unknown piece 'spiral'"},
    {"no_finish", nullptr, "no_finish.track.json: no finish: end the track with {\"type\": \"finish\"}"},
    {"no_start", nullptr,
     "no_start.track.json: piece 0: no spawn path: the first piece must be {\"type\": \"start\"}, the platform the "
     "car spawns on"},
    {"long_gap", nullptr, "long_gap.track.json: piece 2: gap of 45 m (drop 0 m, lip 0 degrees) can't be jumped"},
    {"after_finish", nullptr, "after_finish.track.json: piece 3: 'straight' after the finish"},
    {"crossing", nullptr, "crossing.track.json: piece 3: the track runs into piece 0"},
    {"turned_stunt", nullptr, "turned_stunt.track.json: piece 2: a stunt needs road heading the way the car starts"},
    {"nan_length", nullptr, "nan_length.track.json: piece 1: 'length' must be a finite number (got nan)"},
    {"text_width", nullptr, "text_width.track.json: 'width' must be a finite number (got 'wide')"},
    {"number_material", nullptr,
     "number_material.track.json: piece 1: 'material' must be the name of a material (got 7)"},
    {"infinite_radius", R"({"pieces": [{"type": "start"}, {"type": "curve", "angle": 30, "radius": -Infinity}]})",
     "infinite_radius.track.json: piece 1: 'radius' must be a finite number (got -inf)"},
    {"out_of_range", R"({"pieces": [{"type": "start"}, {"type": "straight", "length": 5000}]})",
     "out_of_range.track.json: piece 1: 'length' is 5000; it must be between 1 and 1000"},
    {"missing_field", R"({"pieces": [{"type": "start"}, {"type": "ramp", "length": 30}]})",
     "missing_field.track.json: piece 1: ramp needs 'rise'"},
    {"bad_choice", R"({"pieces": [{"type": "start"}, {"type": "coins", "kind": "gold"}, {"type": "finish"}]})",
     "bad_choice.track.json: piece 1: 'kind' must be one of coin, double, triple (got 'gold')"},
    {"no_pieces", R"({"title": "Empty"})", "no_pieces.track.json: no pieces: a track file is"},
    {"number_title", R"({"title": 12, "pieces": [{"type": "start"}]})",
     "number_title.track.json: 'title' must be a text (got 12)"},
    {"not_an_object", "[1, 2]", "not_an_object.track.json: a track file is a JSON object with \"pieces\""},
    {"broken", R"({"pieces": [)", "broken.track.json: not valid JSON ("},
};

class BadTrack : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadTrack, FailsWithOneLineNamingTheFileAndThePiece) {
    const BadCase& c = GetParam();
    // Texts given in the table get a file name too, because the message has to begin with it just
    // as it does for a real file.
    const std::string file = std::string(c.name) + ".track.json";
    game::track::BuiltLevel built;
    std::string error;
    const bool ok = c.text ? game::track::buildLevel(file, c.text, 0, built, error)
                           : game::track::buildLevelFile(kBad / file, 0, built, error);
    ASSERT_FALSE(ok);
    // rfind with position 0 can only match at the very beginning, so a result of 0 means that
    // error starts with the message.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Cases, BadTrack, ::testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TrackBuilder, EveryBadFileOfTheLevelBuilderIsACase) {
    for (const auto& entry : fs::directory_iterator(kBad)) {
        const std::string stem = entry.path().filename().string();
        // Cuts at the first dot: "long_gap.track.json" gives "long_gap", where the path's own stem
        // would still be "long_gap.track".
        const std::string name = stem.substr(0, stem.find('.'));
        bool listed = false;
        // Only rows that read a file count. A row with its own text and the same name would leave
        // the file on disk untested.
        for (const BadCase& c : kBadCases) listed = listed || (!c.text && name == c.name);
        EXPECT_TRUE(listed) << stem << " has no case here";
    }
}

TEST(TrackBuilder, TooBigAFileFailsBeforeItIsRead) {
    game::track::BuiltLevel built;
    std::string error;
    // Blanks inside an array are valid JSON, so the syntax is no reason to refuse this text. The
    // 14 characters around the padding take it past the limit.
    const std::string huge = "{\"pieces\": [" + std::string(game::track::kMaxTrackBytes, ' ') + "]}";
    EXPECT_FALSE(game::track::buildLevel("huge.track.json", huge, 0, built, error));
    EXPECT_EQ(error.rfind("huge.track.json: the file is ", 0), 0u) << error;
}

// The limits that keep a hostile file from taking the machine's memory: pieces and metres.
TEST(TrackBuilder, TooManyPiecesOrTooLongATrackFails) {
    std::string many = R"({"pieces": [{"type": "start"})";
    // The start plus kMaxPieces coins is one piece more than allowed: 1 + 1000 = 1001.
    for (size_t i = 0; i < game::track::kMaxPieces; ++i) many += R"(, {"type": "coins"})";
    many += "]}";
    std::string longTrack = R"({"pieces": [{"type": "start"})";
    // 1000 is the longest straight a piece may have, so the single lengths pass and only the total
    // fails. The start counts 8 m: after piece 19 the track is 19008 m long and still allowed,
    // after piece 20 it is 20008 m. The last five straights are never reached.
    for (int i = 0; i < 25; ++i) longTrack += R"(, {"type": "straight", "length": 1000})";
    longTrack += R"(, {"type": "finish"}]})";
    const std::pair<std::string, const char*> cases[] = {
        {many, "t.track.json: 1001 pieces; a track has at most 1000"},
        {longTrack, "t.track.json: piece 20: the track is 20008 m long here; a track is at most 20000 m long"},
    };
    for (const auto& [text, message] : cases) {
        game::track::BuiltLevel built;
        std::string error;
        EXPECT_FALSE(game::track::buildLevel("t.track.json", text, 0, built, error));
        // The whole line is compared here, not just its beginning, so the numbers in it are
        // checked to the end.
        EXPECT_EQ(error, message);
    }
}

// The track code and the gameplay code each have their own constants for these tags. STREQ
// compares the characters rather than the pointers, so a change on one side alone fails here
// instead of leaving triggers that the scripts don't recognise.
TEST(TrackBuilder, TriggerTagsAreTheGameplayScriptsTags) {
    namespace t = game::track::tag;
    EXPECT_STREQ(t::Coin, game::tags::Coin);
    EXPECT_STREQ(t::DoubleCoin, game::tags::DoubleCoin);
    EXPECT_STREQ(t::TrippleCoin, game::tags::TrippleCoin);
    EXPECT_STREQ(t::Bomb, game::tags::Bomb);
    EXPECT_STREQ(t::UnderWater, game::tags::UnderWater);
    EXPECT_STREQ(t::Death, game::tags::Death);
    EXPECT_STREQ(t::CheckPoint, game::tags::CheckPoint);
    EXPECT_STREQ(t::CarAnimationPlayer, game::tags::CarAnimationPlayer);
}

}  // namespace
