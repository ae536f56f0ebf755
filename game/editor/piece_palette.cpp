/*
 * Builds the table of pieces a player can place and reads it in both directions. pieceKinds fills
 * the table on its first call, and pieceKind looks a type up in it. newPiece goes from the table
 * to JSON by writing the default value of each parameter. choiceIndex goes back from a piece's
 * JSON to a choice, and describePiece uses that to put a piece in words, including values that no
 * choice offers.
 */
#include "game/editor/piece_palette.h"

#include <cmath>
#include <cstdio>

namespace game::editor {
namespace {

using nlohmann::json;

// Whole numbers are written as integers, as the built-in track files have them.
json number(double v) { return v == std::floor(v) && std::abs(v) < 1e9 ? json(int64_t(v)) : json(v); }

// %g drops trailing zeros, so 40 reads "40 m" while 2.5 would read "2.5 m".
ParamChoice metres(double v) {
    char s[32];
    std::snprintf(s, sizeof s, "%g m", v);
    return {number(v), s};
}

ParamChoice degreesOf(double v) {
    char s[32];
    std::snprintf(s, sizeof s, "%g°", v);
    return {number(v), s};
}

// The sign is kept in the value and becomes a word in the label: -90 is stored as -90 and reads
// "90° left".
ParamChoice turn(double v) {
    char s[32];
    std::snprintf(s, sizeof s, "%g° %s", std::abs(v), v < 0 ? "left" : "right");
    return {number(v), s};
}

// `def` is an index into `values`, not a length: lengths({10, 20, 40, 80}, 2) starts at 40 m.
PieceParam lengths(std::initializer_list<double> values, size_t def) {
    PieceParam p{"length", "Length", {}, def};
    for (double v : values) p.choices.push_back(metres(v));
    return p;
}

// The last number of each parameter is the index of its default. newPiece uses it unchecked, so it
// must stay below the number of choices when values are removed.
std::vector<PieceKind> makeKinds() {
    std::vector<PieceKind> k;
    k.push_back({"start", "Start", "piece-start", true, {}});
    k.push_back({"straight", "Straight", "piece-straight", true, {lengths({10, 20, 40, 80}, 2)}});
    {
        PieceParam angle{"angle", "Turn", {}, 3};
        for (double v : {-180, -90, -45, 45, 90, 180}) angle.choices.push_back(turn(v));
        PieceParam radius{"radius", "Radius", {}, 1};
        for (double v : {30, 60, 100}) radius.choices.push_back(metres(v));
        PieceParam bank{"bank", "Bank", {}, 1};
        for (double v : {0, 10, 20}) bank.choices.push_back(degreesOf(v));
        k.push_back({"curve", "Curve", "piece-curve", true, {angle, radius, bank}});
    }
    {
        PieceParam rise{"rise", "Rise", {}, 2};
        for (double v : {-10, -5, 5, 10}) rise.choices.push_back(metres(v));
        k.push_back({"ramp", "Ramp", "piece-ramp", true, {lengths({30, 50, 80}, 1), rise}});
    }
    {
        PieceParam angle{"angle", "Lip", {}, 1};
        for (double v : {8, 12, 16}) angle.choices.push_back(degreesOf(v));
        k.push_back({"kicker", "Kicker", "piece-kicker", true, {lengths({8, 12, 16}, 1), angle}});
    }
    {
        PieceParam drop{"drop", "Drop", {}, 0};
        for (double v : {0, 2, 5}) drop.choices.push_back(metres(v));
        k.push_back({"gap", "Gap", "piece-gap", true, {lengths({6, 10, 16, 24}, 1), drop}});
    }
    {
        PieceParam kind{"kind", "Stunt", {{"jump", "Jump"}, {"loop", "Loop"}, {"roll", "Roll"}}, 1};
        k.push_back({"stunt", "Stunt", "piece-loop", true, {kind}});
    }
    k.push_back({"bridge", "Bridge", "piece-bridge", true, {lengths({20, 40, 60}, 0)}});
    {
        PieceParam at{"at", "Place", {{0, "Here"}, {-10, "10 m back"}}, 1};
        k.push_back({"checkpoint", "Checkpoint", "piece-checkpoint", false, {at}});
    }
    {
        PieceParam kind{"kind", "Coin", {{"coin", "Coin"}, {"double", "Double"}, {"triple", "Triple"}}, 0};
        PieceParam count{"count", "Count", {{1, "1"}, {3, "3"}, {5, "5"}}, 1};
        k.push_back({"coins", "Coins", "coin", false, {kind, count}});
    }
    k.push_back({"finish", "Finish", "piece-finish", true, {}});
    return k;
}

}  // namespace

const std::vector<PieceKind>& pieceKinds() {
    // Built once and never changed, so the pointers pieceKind hands out stay good for the whole
    // run.
    static const std::vector<PieceKind> kinds = makeKinds();
    return kinds;
}

const PieceKind* pieceKind(const std::string& type) {
    for (const PieceKind& k : pieceKinds())
        if (k.type == type) return &k;
    return nullptr;
}

json newPiece(const std::string& type) {
    const PieceKind* k = pieceKind(type);
    if (!k) return json();
    json piece{{"type", type}};
    for (const PieceParam& p : k->params) piece[p.key] = p.choices[p.defaultChoice].value;
    // The table has no parameters for these two fields, so the loop above can't set them.
    if (type == "coins") piece["spacing"] = 7, piece["at"] = 6;
    return piece;
}

int choiceIndex(const PieceParam& param, const json& piece) {
    // A field left out counts as the default choice, not as -1.
    if (!piece.is_object() || !piece.contains(param.key)) return int(param.defaultChoice);
    const json& v = piece[param.key];
    int best = -1;
    double bestDistance = 0;
    for (size_t i = 0; i < param.choices.size(); ++i) {
        const json& c = param.choices[i].value;
        if (c == v) return int(i);
        if (c.is_number() && v.is_number()) {
            const double d = std::abs(c.get<double>() - v.get<double>());
            // Strictly nearer, so a tie keeps the earlier choice. With 10, 20, 40 and 80 m, a
            // length of 35 gives index 2 (40 is 5 away), and 30 gives index 1 (20 comes before
            // 40). Text that matches no choice leaves -1.
            if (best < 0 || d < bestDistance) best = int(i), bestDistance = d;
        }
    }
    return best;
}

std::string describePiece(const json& piece) {
    if (!piece.is_object() || !piece.contains("type") || !piece["type"].is_string()) return "Unknown piece";
    const std::string type = piece["type"].get<std::string>();
    const PieceKind* k = pieceKind(type);
    std::string line = k ? k->caption : type;
    bool first = true;
    if (k)
        for (const PieceParam& p : k->params) {
            if (!piece.contains(p.key)) continue;
            const int i = choiceIndex(p, piece);
            std::string value;
            // choiceIndex may return only the nearest choice, so the value is compared again:
            // without this a 35 m straight would be listed as "40 m".
            if (i >= 0 && p.choices[size_t(i)].value == piece[p.key]) value = p.choices[size_t(i)].label;
            else if (piece[p.key].is_number()) {
                // A number of the player's own, with the unit the offered values show ("35 m", "12°").
                double v = piece[p.key].get<double>();
                std::string unit = p.choices.empty() ? "" : p.choices[0].label;
                unit.erase(0, unit.find_first_not_of("-0123456789."));
                // The first angle label is "180° left", which would call every turn a left one, so
                // the side comes from the sign: -30 reads "30° left".
                if (type == "curve" && p.key == "angle") unit = v < 0 ? "° left" : "° right", v = std::abs(v);
                char number[32];
                std::snprintf(number, sizeof number, "%g", v);
                value = number + unit;
            } else value = piece[p.key].dump();
            // A space follows the caption and commas part the rest, as in "Curve 90° right, 60 m,
            // 10°".
            line += (first ? " " : ", ") + value;
            first = false;
        }
    return line;
}

}  // namespace game::editor
