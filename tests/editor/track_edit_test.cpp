// The editing model without a window: an edit sequence undone and redone gives back the exact piece
// lists, the history reaches well past 100 steps, each problem shows on its piece in the player's words,
// and every palette piece with every value builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <fstream>

#include "engine/ui/image.h"
#include "game/editor/piece_palette.h"
#include "game/editor/track_edit.h"

namespace {

using game::editor::json;
using namespace game::editor;

// Takes the list as it stands and adds no start or finish, so a case can leave either out or put
// it in the wrong place.
json track(std::vector<json> pieces) {
    json list = json::array();
    for (auto& p : pieces) list.push_back(p);
    return {{"title", "Test"}, {"pieces", list}};
}
// Starts from the palette's default piece and overwrites just the keys in `extra`; a parameter a
// case doesn't name keeps its default.
json piece(const char* type, json extra = json::object()) {
    json p = newPiece(type);
    for (auto& [k, v] : extra.items()) p[k] = v;
    return p;
}

TEST(TrackEdit, UndoAndRedoGiveBackTheExactPieceLists) {
    TrackEdit edit;
    // seen[k] is the piece list after k edits, with the untouched list at 0. The six edits below
    // make seven lists, so six undo steps are expected.
    std::vector<json> seen{edit.pieces()};
    ASSERT_TRUE(edit.append(piece("curve")));
    seen.push_back(edit.pieces());
    ASSERT_TRUE(edit.insert(1, piece("kicker")));
    seen.push_back(edit.pieces());
    // Index 1 is the kicker just inserted, so this also shows that an insert puts the new piece at
    // the index given.
    ASSERT_TRUE(edit.setParam(1, "angle", 16));
    seen.push_back(edit.pieces());
    ASSERT_TRUE(edit.replace(2, piece("ramp")));
    seen.push_back(edit.pieces());
    ASSERT_TRUE(edit.move(1, 3));
    seen.push_back(edit.pieces());
    ASSERT_TRUE(edit.remove(2));
    seen.push_back(edit.pieces());
    EXPECT_FALSE(edit.remove(99));  // refused edits make no step
    EXPECT_FALSE(edit.setParam(1, "type", "gap"));
    EXPECT_EQ(edit.undoSteps(), seen.size() - 1);

    // The test compares before it decrements, so the unsigned index can't wrap inside the body:
    // with seven lists it runs from 5 down to 0, one undo for each.
    for (size_t i = seen.size() - 1; i-- > 0;) {
        ASSERT_TRUE(edit.undo());
        EXPECT_EQ(edit.pieces(), seen[i]) << "after undoing to step " << i;
    }
    // Back at the first list there is nothing left to undo, and the call says so by returning
    // false.
    EXPECT_FALSE(edit.undo());
    for (size_t i = 1; i < seen.size(); ++i) {
        ASSERT_TRUE(edit.redo());
        EXPECT_EQ(edit.pieces(), seen[i]) << "after redoing step " << i;
    }
    EXPECT_FALSE(edit.redo());
    // The redo history was used up just above, so one step is undone first; otherwise the zero
    // below would hold even if the append dropped nothing.
    ASSERT_TRUE(edit.undo());
    ASSERT_TRUE(edit.append(piece("gap")));  // a new edit drops what was undone
    EXPECT_EQ(edit.redoSteps(), 0u);
}

TEST(TrackEdit, AppendSnapsBeforeTheFinishAndTheHistoryKeepsOverAHundredSteps) {
    TrackEdit edit;
    // With the finish selected, the append still has to go before it, and the new piece becomes
    // the selected one, second from the end.
    edit.select(int(edit.count()) - 1);  // the finish
    ASSERT_TRUE(edit.append(piece("straight", {{"length", 10}})));
    EXPECT_EQ(edit.pieces().back()["type"], "finish");
    EXPECT_EQ(edit.selected(), int(edit.count()) - 2);
    // Taken after the append, so 150 undos lead back to it, not 151.
    const json first = edit.pieces();
    for (int i = 0; i < 150; ++i) ASSERT_TRUE(edit.setParam(1, "length", 10 + i % 2 ? 20 + i : 30 + i));
    // Changes to the same parameter in a row are not merged into one step, and selecting a piece
    // makes no step.
    EXPECT_EQ(edit.undoSteps(), 151u);  // the append and the 150 changes
    for (int i = 0; i < 150; ++i) ASSERT_TRUE(edit.undo());
    EXPECT_EQ(edit.pieces(), first);
}

// `piece` is the index in the document's list, counted from 0 with the start included, where the
// problem must show.
struct ProblemCase {
    const char* name;
    json doc;
    int piece;
    const char* text;  // the start of the problem's words
};

class TrackProblems : public testing::TestWithParam<ProblemCase> {};

TEST_P(TrackProblems, ShowOnTheirPieceInPlayerWords) {
    const ProblemCase& c = GetParam();
    const TrackCheck check = checkTrack(c.doc, false);
    ASSERT_FALSE(check.problems.empty());
    EXPECT_FALSE(check.playable);
    bool found = false;
    // Other problems may be reported beside the expected one. A match needs both the piece and the
    // opening words: rfind from position 0 can only match at the front of the text.
    for (const Problem& p : check.problems)
        if (p.piece == c.piece && p.text.rfind(c.text, 0) == 0) found = true;
    std::string all;
    for (const Problem& p : check.problems) all += std::to_string(p.piece) + ": " + p.text + "\n";
    EXPECT_TRUE(found) << all;
}

// Gives n + 2 pieces: n short straights between a start and a finish.
std::vector<json> many(size_t n) {
    std::vector<json> p{json{{"type", "start"}}};
    for (size_t i = 0; i < n; ++i) p.push_back(piece("straight", {{"length", 1}}));
    p.push_back(json{{"type", "finish"}});
    return p;
}

// Makes kMaxPieces + 2 pieces. The problem is expected at index kMaxPieces, the first piece beyond
// that count: here the last straight, with the finish after it.
json manyPieces() {
    json d = track({});
    for (auto& p : many(kMaxPieces)) d["pieces"].push_back(p);
    return d;
}

// In Overlap both half turns go the same way. The first puts the road 60 to the side (twice the
// radius), heading back; after 20 more the second returns it to the first line at 40 - 20 = 20,
// halfway along the first straight. The problem belongs to the later piece, the second curve at
// index 4. A checkpoint that reaches into a stunt is reported on the checkpoint, not on the stunt
// after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrackProblems,
    testing::Values(
        ProblemCase{"NoStart", track({piece("straight"), {{"type", "finish"}}}), 0, "No start"},
        ProblemCase{"NoFinish", track({{{"type", "start"}}, piece("straight")}), 1, "No finish"},
        ProblemCase{"FinishNotLast", track({{{"type", "start"}}, {{"type", "finish"}}, piece("straight")}), 1,
                    "The finish must be the last piece"},
        ProblemCase{"Overlap",
                    track({{{"type", "start"}}, piece("straight", {{"length", 40}}),
                           piece("curve", {{"angle", 180}, {"radius", 30}, {"bank", 0}}),
                           piece("straight", {{"length", 20}}),
                           piece("curve", {{"angle", 180}, {"radius", 30}, {"bank", 0}}),
                           piece("straight", {{"length", 80}}), {{"type", "finish"}}}),
                    4, "Overlapping road: this piece runs into piece"},
        ProblemCase{"GapTooLong",
                    track({{{"type", "start"}}, piece("straight"), piece("gap", {{"length", 60}}), piece("straight"),
                           {{"type", "finish"}}}),
                    2, "The car can't clear this gap"},
        ProblemCase{"TooManyPieces", manyPieces(), int(kMaxPieces), "Too many pieces"},
        ProblemCase{"CheckpointInStunt",
                    track({{{"type", "start"}}, piece("straight"), piece("checkpoint", {{"at", 20}}),
                           piece("stunt", {{"kind", "loop"}}), piece("straight"), {{"type", "finish"}}}),
                    2, "A checkpoint inside a stunt"}),
    [](const testing::TestParamInfo<ProblemCase>& i) { return std::string(i.param.name); });

TEST(PiecePalette, EveryPieceWithEveryValueBuilds) {
    for (const PieceKind& kind : pieceKinds()) {
        // Every track built below already has its own start and finish.
        if (kind.type == "start" || kind.type == "finish") continue;
        // The default piece, then one variant for each choice with the other parameters left at
        // their defaults. Combinations are not tried: parameters with 3 and 4 choices give 1 + 3 +
        // 4 = 8 tracks, not 12.
        std::vector<json> variants{newPiece(kind.type)};
        for (const PieceParam& p : kind.params)
            for (const ParamChoice& c : p.choices) {
                json v = newPiece(kind.type);
                v[p.key] = c.value;
                variants.push_back(v);
            }
        for (const json& v : variants) {
            // A gap is jumped from a kicker, and a kicker's lip leads to a gap, as a player builds them.
            json doc = track({json{{"type", "start"}}, piece("straight", {{"length", 60}})});
            if (kind.type == "gap") doc["pieces"].push_back(piece("kicker", {{"length", 12}, {"angle", 16}}));
            doc["pieces"].push_back(v);
            if (kind.type == "kicker") doc["pieces"].push_back(piece("gap", {{"length", 6}}));
            doc["pieces"].push_back(piece("straight", {{"length", 60}}));
            doc["pieces"].push_back(json{{"type", "finish"}});
            const TrackCheck check = checkTrack(doc, true);
            std::string all;
            for (const Problem& p : check.problems) all += p.text + "; ";
            EXPECT_TRUE(check.playable) << v.dump() << ": " << all;
            EXPECT_TRUE(check.preview.is_object());
            EXPECT_NE(describePiece(v), "");
        }
    }
}

// The editor scene's palette (tools/scenes/editor.py) offers the palette's pieces, in its order, each
// with an icon the interface draws.
TEST(PiecePalette, TheSceneOffersEveryPieceInOrderWithItsIcon) {
    std::ifstream in(std::string(SKY_ASSETS_DIR) + "/scenes/editor.json");
    ASSERT_TRUE(in);
    const json scene = json::parse(in);
    // A std::function, because the search calls itself by name. It goes depth first and returns
    // the first match as a pointer into `scene`, which must outlive it.
    std::function<const json*(const json&)> find = [&](const json& o) -> const json* {
        if (o.value("name", "") == "Pieces") return &o;
        // at() refers into `scene`; value() would hand back a temporary copy, and the returned
        // pointer would dangle.
        if (o.contains("children"))
            for (const json& c : o.at("children"))
                if (const json* f = find(c)) return f;
        return nullptr;
    };
    const json* pieces = nullptr;
    for (const json& o : scene["objects"])
        if (!pieces) pieces = find(o);
    ASSERT_NE(pieces, nullptr);
    const auto& kinds = pieceKinds();
    // Must stop the test on a mismatch, because the loop below indexes the children by the
    // palette's count.
    ASSERT_EQ((*pieces)["children"].size(), kinds.size());
    const auto& icons = sky::Image::iconNames();
    for (size_t i = 0; i < kinds.size(); ++i) {
        const json& button = (*pieces)["children"][i];
        // Declared inside the loop so that a button with no action or icon can't pass with the
        // values of the one before.
        std::string arg, icon;
        for (const json& c : button.value("components", json::array()))
            if (c.value("class", "") == "Button") arg = c.at("onClick").at(0).value("arg", "");
        // The icon is on an Image in a direct child of the button, while the action is on the
        // button itself.
        for (const json& child : button.value("children", json::array()))
            for (const json& c : child.value("components", json::array()))
                if (c.value("class", "") == "Image") icon = c.value("icon", "");
        EXPECT_EQ(arg, kinds[i].type);
        EXPECT_EQ(icon, kinds[i].glyph) << kinds[i].type;
        // Matching the palette is not enough: a name wrong in both places would pass the check
        // above, but not be among the icons Image knows.
        EXPECT_NE(std::find(icons.begin(), icons.end(), icon), icons.end()) << icon;
    }
}

}  // namespace
