// The editor's palette: every piece a player can place, with the parameters the editor offers for it and
// the few values each parameter takes (shown as a row of icon buttons). A piece is placed as the track
// file's own JSON object ({"type": "curve", "angle": 90, "radius": 60, "bank": 10}), so what the editor
// makes is a track file like the built-in levels'.
//
// Adding a piece type to the editor: one entry of kinds() in piece_palette.cpp (its name, caption, the
// glyph of its icon, its parameters with their values and defaults). The track builder must know the
// piece (game/track), and the palette test builds every kind with every value.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace game::editor {

struct ParamChoice {
    nlohmann::json value;  // 40, -90, "loop", false
    std::string label;     // "40 m", "90° left", "Loop"
};

struct PieceParam {
    std::string key;    // the track file's field: "length"
    std::string label;  // "Length"
    std::vector<ParamChoice> choices;
    size_t defaultChoice = 0;
};

struct PieceKind {
    std::string type;     // the track file's "type": "curve"
    std::string caption;  // "Curve"
    std::string glyph;    // the icon drawn on its palette button (see tools/scenes/editor.py)
    bool road = true;     // a road piece moves the track on; an extra (coins, checkpoint) stands beside it
    std::vector<PieceParam> params;
};

// Every kind the palette offers, in palette order.
const std::vector<PieceKind>& pieceKinds();
// The kind of `type`; nullptr for one the palette does not offer.
const PieceKind* pieceKind(const std::string& type);
// A new piece of `type` with every parameter at its default; null JSON for an unknown type.
nlohmann::json newPiece(const std::string& type);
// The index of the choice `piece` holds for `param` (the nearest for a number set by hand), or -1.
int choiceIndex(const PieceParam& param, const nlohmann::json& piece);
// "Curve 90° right, r 60 m, bank 10°": the piece in a line for the list and the problems.
std::string describePiece(const nlohmann::json& piece);

}  // namespace game::editor
