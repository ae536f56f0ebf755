// The editing model: a track document's piece list with a selection, edits that each make one step of
// undo (at least kHistory steps back), and the problems of the track as it stands, each on the piece where
// it occurs, in the player's words. Plain C++: no scene, no window; the editor scene shows it.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace game::editor {

using nlohmann::json;

// A track has at most this many pieces in the editor.
inline constexpr size_t kMaxPieces = 500;

struct Problem {
    int piece = -1;    // index into the pieces; -1 for the whole track
    std::string text;  // "Overlapping road: this piece runs into piece 3"
    // A warning the proving run has the last word on: shown like any problem, but the track can still be
    // driven and proved (a gap the speed estimate says the car can't reach the speed for).
    bool warning = false;
};

// A gap is flagged when it needs more than this share above the speed the car is estimated to reach.
inline constexpr double kGapSpeedMargin = 1.1;

// Where a piece begins, for the camera and the problem markers.
struct PieceSpot {
    bool laid = false;
    double x = 0, y = 0, z = 0, yaw = 0;
};

// The track checked and laid out for the view.
struct TrackCheck {
    std::vector<Problem> problems;
    std::vector<PieceSpot> spots;  // one per piece
    json previewDoc;               // the document to show: the track, or as much of it as lays out, with a finish
    json preview;                  // its level template (when asked for)
    bool playable = false;         // the track builds as it is (warnings aside): it can be driven and proved
    double length = 0;             // metres of driving line of the preview
};

// Checks `doc` (a track document) with the track builder's own checks.
TrackCheck checkTrack(const json& doc, bool withPreview = true);
// The builder's line "FILE: piece N: TEXT" in the player's words; `piece` receives N (or -1).
std::string playerWords(const std::string& builderLine, int& piece);

class TrackEdit {
public:
    static constexpr size_t kHistory = 200;

    TrackEdit();  // the starter track: start, a straight, finish
    explicit TrackEdit(json doc);

    // A new document: history cleared, selection on the first piece.
    void reset(json doc);
    static json starterTrack();

    const json& document() const { return doc_; }
    const json& pieces() const { return doc_["pieces"]; }
    size_t count() const { return pieces().size(); }
    int selected() const { return selected_; }
    void select(int piece);  // clamped to the pieces; -1 for none

    // Each edit is one step of undo and selects the piece it made or changed; false and nothing changes
    // when it cannot be made (an index outside the list, an unknown type, the limit reached).
    // append: after the selected piece, or before a finish that ends the track (it snaps to the end).
    bool append(const json& piece);
    bool insert(size_t at, const json& piece);
    bool replace(size_t at, const json& piece);
    bool remove(size_t at);
    bool move(size_t from, size_t to);
    bool setParam(size_t at, const std::string& key, const json& value);

    bool undo();
    bool redo();
    size_t undoSteps() const { return undo_.size(); }
    size_t redoSteps() const { return redo_.size(); }
    // Changes with every edit, undo and redo (the view rebuilds when it changes).
    uint64_t revision() const { return revision_; }

private:
    struct State {
        json doc;
        int selected;
    };
    void push();
    void changed();
    json doc_;
    int selected_ = 0;
    std::vector<State> undo_, redo_;
    uint64_t revision_ = 0;
};

}  // namespace game::editor
