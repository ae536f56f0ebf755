/*
 * Checks a track for the player and keeps the edited document with its history. checkTrack first
 * mends the outline in a copy (a start in front, a finish at the end), then has `lay` run the
 * builder on it and gathers the problems, with the builder's error reworded by playerWords. If the
 * layout fails, it tries shorter beginnings of the track for a preview. TrackEdit doesn't lay
 * anything out: its edits refuse bad positions or malformed pieces, then call push before touching
 * the document and changed after it, so that undo and the revision follow the content.
 */
#include "game/editor/track_edit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "game/editor/piece_palette.h"
#include "game/editor/speed_estimate.h"
#include "game/track/custom_track.h"
#include "game/track/track_layout.h"
#include "game/track/track_output.h"

namespace game::editor {
namespace {

using track::Layout;
using track::TrackError;

constexpr const char* kFile = "track";

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// Pieces are indexed from 0 in the code, so index 4 is "piece 5" to the player.
std::string pieceNumber(int index) { return "piece " + std::to_string(index + 1); }

// The builder's lines turned into what a player can act on. The track's pieces count from 1 on screen.
std::string words(const std::string& text) {
    // The first phrase found decides, and a line with none of them is returned as it came. The
    // phrases must match the builder's wording: if a message changes there, the player sees the
    // raw text and nothing fails.
    if (contains(text, "runs into piece")) {
        // 16 is the length of the phrase and the space after it, so atoi starts at the number.
        const int other = std::atoi(text.c_str() + text.find("runs into piece") + 16);
        return "Overlapping road: this piece runs into " + pieceNumber(other) + ". Turn or raise one of them";
    }
    if (contains(text, "can't be jumped"))
        return "The car can't clear this gap even at top speed: put a kicker before it, shorten it or lower the "
               "far side";
    if (contains(text, "stunt ends over a gap")) return "The stunt lands over a gap: give it road after the landing";
    if (contains(text, "a stunt needs road heading"))
        return "A stunt must face the way the car starts: turn the track back first";
    if (contains(text, "no finish")) return "No finish: end the track with a finish";
    if (contains(text, "after the finish")) return "The finish must be the last piece";
    if (contains(text, "no spawn path") || contains(text, "'start' must be the first"))
        return "No start: the track begins with the start platform";
    if (contains(text, "must start on level road"))
        return "This piece needs level road before it: add a ramp or level the slope first";
    if (contains(text, "a checkpoint needs"))
        return "A checkpoint needs level road 3 m either side of it: put it on a straight";
    if (contains(text, "lies beyond the track")) return "This stands beyond the end of the road";
    if (contains(text, "tighter than the road")) return "This curve is tighter than the road is wide";
    if (contains(text, "at most 22")) return "This ramp is too steep: make it longer or lower";
    if (contains(text, "a gap must follow road")) return "A gap needs road before it";
    if (contains(text, "m long here")) return "The track is too long";
    return text;
}

// For the text only; the speeds are compared unrounded in metres per second.
int kmh(double metresPerSecond) { return int(std::lround(metresPerSecond * 3.6)); }

// Each gap whose lip the car reaches well below the speed it needs, by the speed model.
void checkGapSpeeds(const Layout& l, std::vector<Problem>& problems) {
    // These are warnings (the last field), because they rest on a speed model: checkTrack still
    // lets such a track be played.
    for (const auto& lip : estimateSpeeds(l).lips)
        if (lip.need > lip.speed * kGapSpeedMargin)
            problems.push_back({lip.piece,
                                "The car reaches only " + std::to_string(kmh(lip.speed)) + " km/h here but needs " +
                                    std::to_string(kmh(lip.need)) +
                                    " km/h to clear this gap: give it a longer run-up, a kicker, or a shorter gap",
                                true});
}

Problem fromError(const std::string& line, int offset) {
    Problem p;
    p.text = playerWords(line, p.piece);
    // Takes off the start that checkTrack put in front: piece 3 with offset 1 becomes 2. A line
    // that names no piece keeps its -1.
    if (p.piece >= 0) p.piece -= offset;
    return p;
}

// Lays `doc` out; the template when asked. False with the builder's line for a bad track.
bool lay(const json& doc, bool withTemplate, TrackCheck& out, std::string& error, bool spots) {
    try {
        Layout l(kFile, doc, track::kCustomTrackIndex);
        try {
            l.run();
        } catch (const TrackError& e) {
            // What was laid before the error is still in the layout, so the pieces up to there get
            // their spots even though the track is bad.
            error = e.what();
            if (spots)
                for (const auto& smp : l.samples)
                    if (smp.piece >= 0 && size_t(smp.piece) < out.spots.size() && !out.spots[smp.piece].laid)
                        out.spots[smp.piece] = {true, smp.pos.x, smp.pos.y, smp.pos.z, smp.yaw};
            return false;
        }
        // Left out for the shortened previews, which need no spots and whose problems would be
        // thrown away.
        if (spots) {
            // Samples run along the road and `laid` lets only the first one of a piece through, so
            // a spot is where its piece begins. The caller must size `spots` beforehand; an index
            // beyond it is skipped.
            for (const auto& smp : l.samples)
                if (smp.piece >= 0 && size_t(smp.piece) < out.spots.size() && !out.spots[smp.piece].laid)
                    out.spots[smp.piece] = {true, smp.pos.x, smp.pos.y, smp.pos.z, smp.yaw};
            // A piece without road samples of its own takes its spot from its marker, held to the
            // end of the road. If the layout has no point there, the spot stays unlaid.
            for (const auto& m : l.markers)
                if (m.piece >= 0 && size_t(m.piece) < out.spots.size() && !out.spots[m.piece].laid)
                    if (auto a = l.at(std::min(m.s, l.s)))
                        out.spots[m.piece] = {true, a->pos.x, a->pos.y, a->pos.z, a->yaw};
            // A checkpoint inside a stunt: the car is carried through the stunt and never crosses it fairly.
            for (const auto& m : l.markers) {
                if (m.kind != "checkpoint" || !m.data) continue;
                const double at = m.data->contains("at") && (*m.data)["at"].is_number() ? (*m.data)["at"].get<double>() : 0;
                // The piece's own "at" shifts it along the road, and the barred stretch runs from
                // 3 m before the stunt to 6 m past its forward length. For a stunt at 100 m that
                // goes 40 m forward, that is 97 to 146 m: a checkpoint marked at 150 m with "at"
                // -10 stands at 140 m and is reported.
                const double s = m.s + at;
                for (const auto& st : l.stunts)
                    if (s > st.s0 - 3 && s < st.s0 + st.forward + 6)
                        out.problems.push_back({m.piece, "A checkpoint inside a stunt: move it after the landing"});
            }
            checkGapSpeeds(l, out.problems);
        }
        if (withTemplate) out.preview = track::levelTemplate(l);
        out.length = l.s;
        return true;
    } catch (const TrackError& e) {
        // Errors from run() have returned above; this takes those of the constructor and of the
        // steps after the layout, such as the template.
        error = e.what();
        return false;
    }
}

}  // namespace

// Splits a builder's line into piece and message: "track: piece 3: no finish" gives piece 3 and
// the text after the second colon. The index is the builder's own, from 0, and stays -1 when the
// line names no piece; then only the first prefix is cut off.
std::string playerWords(const std::string& line, int& piece) {
    piece = -1;
    std::string text = line;
    const size_t at = text.find(": piece ");
    if (at != std::string::npos) {
        // 8 is the length of ": piece ", and atoi stops at the colon after the number.
        piece = std::atoi(text.c_str() + at + 8);
        const size_t colon = text.find(": ", at + 8);
        text = colon == std::string::npos ? std::string() : text.substr(colon + 2);
    } else if (const size_t c = text.find(": "); c != std::string::npos) {
        text = text.substr(c + 2);
    }
    return words(text);
}

// The player's document is never changed: the mending is done in `fixed`, so one missing end
// doesn't hide the problems of the road between.
TrackCheck checkTrack(const json& doc, bool withPreview) {
    TrackCheck out;
    const json& pieces = doc.contains("pieces") && doc["pieces"].is_array() ? doc["pieces"] : json::array();
    const size_t n = pieces.size();
    out.spots.resize(n);
    auto type = [&](size_t i) {
        return pieces[i].is_object() && pieces[i].contains("type") && pieces[i]["type"].is_string()
                   ? pieces[i]["type"].get<std::string>()
                   : std::string();
    };
    // The whole-track problems first, so each shows with whatever else is wrong.
    if (n > kMaxPieces)
        out.problems.push_back({int(kMaxPieces), "Too many pieces: a track has at most " + std::to_string(kMaxPieces) +
                                                     " (this one has " + std::to_string(n) + ")"});
    json fixed = doc;
    fixed["pieces"] = json::array();
    int offset = 0;
    if (n == 0 || type(0) != "start") {
        out.problems.push_back({0, "No start: the track begins with the start platform"});
        fixed["pieces"].push_back({{"type", "start"}});
        offset = 1;
    }
    int finishAt = -1;
    for (size_t i = 0; i < n; ++i)
        if (type(i) == "finish") {
            finishAt = int(i);
            break;
        }
    if (finishAt < 0)
        out.problems.push_back({int(n) - 1, "No finish: end the track with a finish"});
    else if (finishAt != int(n) - 1)
        out.problems.push_back({finishAt, "The finish must be the last piece: move it to the end"});
    for (size_t i = 0; i < n; ++i) {
        if (int(i) == finishAt && i + 1 != n) continue;     // laid at the end instead
        if (offset == 1 && type(i) == "start") continue;    // a start out of place: the one in front stands
        fixed["pieces"].push_back(pieces[i]);
    }
    if (finishAt < 0) fixed["pieces"].push_back({{"type", "finish"}});
    else if (finishAt != int(n) - 1) fixed["pieces"].push_back(pieces[size_t(finishAt)]);
    // Must be taken before the layout's problems are added. A mended copy may lay out without
    // error, but it isn't the track the player made, so it can't count as playable.
    const bool shapeOk = out.problems.empty();

    // The laid-out track: the builder's first problem goes on its piece.
    std::string error;
    // Sized by the mended copy, because the builder's indices count its pieces, an added start
    // included.
    TrackCheck laid;
    laid.spots.resize(fixed["pieces"].size());
    const bool ok = lay(fixed, withPreview, laid, error, true);
    for (size_t i = 0; i < n; ++i) {
        const size_t j = i + size_t(offset);
        if (j < laid.spots.size() && (offset == 0 || type(i) != "start")) out.spots[i] = laid.spots[j];
    }
    for (auto& p : laid.problems) out.problems.push_back({p.piece - offset, p.text, p.warning});
    if (!ok) out.problems.push_back(fromError(error, offset));
    // Warnings don't stop a run; any other problem does.
    out.playable = shapeOk && ok &&
                   std::all_of(out.problems.begin(), out.problems.end(), [](const Problem& p) { return p.warning; });
    if (ok) {
        out.previewDoc = std::move(fixed);
        out.preview = std::move(laid.preview);
        out.length = laid.length;
    } else {
        // As much of the track as lays out, up to the problem, with a finish: something to look at.
        int upTo = 0;
        // Only the index is wanted here, and without the offset, since it is used on `fixed`.
        playerWords(error, upTo);
        if (upTo < 0) upTo = int(fixed["pieces"].size()) - 1;
        // The piece at upTo is left out: an error on piece 4 keeps 0 to 3. The shorter track may
        // fail as well, for instance where the finish now stands, so up to six tries each drop one
        // more piece. An error on piece 0 leaves nothing to show.
        for (int tries = 0; tries < 6 && upTo > 0; ++tries, --upTo) {
            json part = fixed;
            part["pieces"] = json::array();
            // A finish is passed over here, so that the one added below is the only one.
            for (int i = 0; i < upTo && i < int(fixed["pieces"].size()); ++i)
                if (fixed["pieces"][size_t(i)].value("type", "") != "finish") part["pieces"].push_back(fixed["pieces"][size_t(i)]);
            part["pieces"].push_back({{"type", "finish"}});
            TrackCheck prefix;
            std::string unused;
            if (lay(part, withPreview, prefix, unused, false)) {
                out.previewDoc = std::move(part);
                out.preview = std::move(prefix.preview);
                out.length = prefix.length;
                break;
            }
        }
    }
    // Problems in piece order, the whole track's last.
    std::stable_sort(out.problems.begin(), out.problems.end(), [](const Problem& a, const Problem& b) {
        return (a.piece < 0 ? 1 << 30 : a.piece) < (b.piece < 0 ? 1 << 30 : b.piece);
    });
    return out;
}

// TrackEdit ---------------------------------------------------------------------------------------

json TrackEdit::starterTrack() {
    // The straight takes the palette's default length, 40 m.
    return {{"title", "My track"},
            {"pieces", json::array({{{"type", "start"}}, newPiece("straight"), {{"type", "finish"}}})}};
}

TrackEdit::TrackEdit() : TrackEdit(starterTrack()) {}

TrackEdit::TrackEdit(json doc) { reset(std::move(doc)); }

void TrackEdit::reset(json doc) {
    if (!doc.is_object()) doc = starterTrack();
    // The other methods index and insert into "pieces" without checking, so it has to be an array
    // from here on.
    if (!doc.contains("pieces") || !doc["pieces"].is_array()) doc["pieces"] = json::array();
    doc_ = std::move(doc);
    undo_.clear();
    redo_.clear();
    // The first piece after the start, so that the next append goes behind it and not between the
    // two.
    selected_ = count() > 1 ? 1 : 0;
    changed();
}

void TrackEdit::select(int piece) {
    // -1 means nothing selected, and append then adds at the end.
    selected_ = count() == 0 ? -1 : std::clamp(piece, -1, int(count()) - 1);
}

// Call it after an edit's checks and before its change: a refused edit must leave no undo step,
// and the copy must hold the old state. Each step is the whole document. Past kHistory the oldest
// is dropped, and the redo steps go because they no longer follow from the new content.
void TrackEdit::push() {
    undo_.push_back({doc_, selected_});
    if (undo_.size() > kHistory) undo_.erase(undo_.begin());
    redo_.clear();
}

// The number only rises, on undo and redo as well. The session compares it to tell whether its
// saved id and author time still fit, so a change without this call would keep both for the wrong
// content.
void TrackEdit::changed() { ++revision_; }

// Looks at the form only; whether the type is known is left to the builder.
static bool validPiece(const json& piece) {
    return piece.is_object() && piece.contains("type") && piece["type"].is_string();
}

bool TrackEdit::append(const json& piece) {
    size_t at = selected_ < 0 ? count() : size_t(selected_) + 1;
    // Snap to the end: never after a finish that ends the track.
    if (count() > 0 && pieces().back().value("type", "") == "finish" && at >= count()) at = count() - 1;
    // On an empty track reset leaves 0 selected, which makes `at` 1; min brings it back to 0.
    return insert(std::min(at, count()), piece);
}

bool TrackEdit::insert(size_t at, const json& piece) {
    // A position equal to count() is allowed and adds at the end.
    if (!validPiece(piece) || at > count() || count() >= kMaxPieces) return false;
    push();
    doc_["pieces"].insert(doc_["pieces"].begin() + long(at), piece);
    selected_ = int(at);
    changed();
    return true;
}

bool TrackEdit::replace(size_t at, const json& piece) {
    if (!validPiece(piece) || at >= count()) return false;
    push();
    doc_["pieces"][at] = piece;
    selected_ = int(at);
    changed();
    return true;
}

bool TrackEdit::remove(size_t at) {
    if (at >= count()) return false;
    push();
    doc_["pieces"].erase(doc_["pieces"].begin() + long(at));
    // Selects the piece that moved into the gap, or the new last one: removing index 2 of 3
    // selects 1.
    selected_ = count() == 0 ? -1 : std::min(int(at), int(count()) - 1);
    changed();
    return true;
}

// `to` is the position after the piece was taken out: moving 0 to 2 in A, B, C, D gives B, C, A,
// D.
bool TrackEdit::move(size_t from, size_t to) {
    if (from >= count() || to >= count() || from == to) return false;
    push();
    json piece = doc_["pieces"][from];
    doc_["pieces"].erase(doc_["pieces"].begin() + long(from));
    doc_["pieces"].insert(doc_["pieces"].begin() + long(to), std::move(piece));
    selected_ = int(to);
    changed();
    return true;
}

bool TrackEdit::setParam(size_t at, const std::string& key, const json& value) {
    // The type is refused because the other fields belong to it; replace swaps a whole piece.
    if (at >= count() || key.empty() || key == "type") return false;
    // Choosing the value already set is no edit: it would cost an undo step and a new revision.
    if (doc_["pieces"][at].contains(key) && doc_["pieces"][at][key] == value) return false;
    push();
    doc_["pieces"][at][key] = value;
    selected_ = int(at);
    changed();
    return true;
}

bool TrackEdit::undo() {
    if (undo_.empty()) return false;
    // Goes straight to the stack, since push would clear the redo steps being built up here.
    redo_.push_back({doc_, selected_});
    doc_ = std::move(undo_.back().doc);
    selected_ = undo_.back().selected;
    undo_.pop_back();
    changed();
    return true;
}

bool TrackEdit::redo() {
    if (redo_.empty()) return false;
    // Needs no limit: undo and redo only pass steps between the two stacks, and push kept their
    // sum within kHistory.
    undo_.push_back({doc_, selected_});
    doc_ = std::move(redo_.back().doc);
    selected_ = redo_.back().selected;
    redo_.pop_back();
    changed();
    return true;
}

}  // namespace game::editor
