/*
 * Turns key presses, pointer gestures and named operations into edits of the document held by
 * session(), and shows that document as a 3D preview with flags, a marker and labels. An edit
 * changes the session's TrackEdit and nothing on screen; update() then sees that the revision
 * differs from the one shown and calls rebuild(), which checks the track, renews the view and ends
 * in showState(). A change of selection skips the check and goes to showState() directly. The
 * session outlives the scene: drive() notes the revision it sends out, and start() compares it on
 * return to decide whether the run proves the track.
 */
#include "game/editor/track_editor.h"

#include <chrono>
#include <cstdlib>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/io/load_context.h"
#include "engine/io/registry.h"
#include "engine/io/scene_file.h"
#include "engine/io/template.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/ads/ads_script.h"
#include "game/common/scene_helpers.h"
#include "game/editor/editor_session.h"
#include "game/editor/piece_palette.h"
#include "game/state/scene_names.h"
#include "game/track/custom_track.h"
#include "game/track/track_preview.h"

namespace game::editor {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Formats milliseconds as minutes, seconds and hundredths, cutting off the last digit rather than
// rounding: 83456 gives 1:23.45.
std::string clock(int64_t ms) {
    char s[32];
    std::snprintf(s, sizeof s, "%d:%02d.%02d", int(ms / 60000), int(ms / 1000 % 60), int(ms / 10 % 100));
    return s;
}

}  // namespace

void TrackEditor::start() {
    EditorSession& s = session();
    // "Edit" from My tracks: the active track opens in the editor.
    if (const auto* t = track::activeTrack(); t && t->track.is_object() && track::customRunPlan().returnScene.empty()) {
        // A run plan with a return scene means the player comes back from a drive begun here, so
        // this branch is skipped and the session keeps its edits, undo steps and camera.
        s.edit.reset(t->track);
        s.id = t->id;
        s.title = t->title.empty() ? t->track.value("title", "My track") : t->title;
        s.author = t->author.empty() ? s.author : t->author;
        s.authorTimeMs = t->authorTimeMs;
        // Read after reset(), so the stored author time is tied to the document as loaded. An edit
        // moves the revision on and away from it.
        s.provedRevision = t->authorTimeMs > 0 ? s.edit.revision() : 0;
        s.savedRevision = s.edit.revision();
        s.camera = {};
    }
    // Back from a test drive or a proving run: a clean finish from the start proves what was driven.
    const bool wasProving = s.proving;
    bool proved = false;
    // Three things are needed besides a run: it was clean, it began at the start and not at a
    // checkpoint, and the document still has the revision that drive() noted. A time driven on an
    // earlier shape of the track says nothing about this one.
    if (const auto run = track::lastCustomRun(); run && run->clean && run->fromStart && s.drivenRevision == s.edit.revision()) {
        s.authorTimeMs = run->timeMs;
        s.provedRevision = s.edit.revision();
        proved = true;
        sky::logInfo("Track proved in " + clock(run->timeMs));
    }
    // The result is used up here, so the next visit to the editor does not count the same run
    // again.
    track::clearLastCustomRun();
    s.proving = false;
    s.opened = true;
    // The menu's banner would sit on the tool bar: the editor is a screen to work in.
    if (auto* ads = game::AdsScript::instance.get()) ads->HideTopCenterBanner();
    sky::engine().time().timeScale = 1.0f;
    rebuild();
    placeCamera();
    // Has to follow rebuild(), since showState() writes to the same label and would replace this
    // message.
    if (wasProving && !proved)
        setLabel(problemText, "The autopilot could not finish this track. Drive it yourself from the start to prove it");
}

// Defined here, where track_preview.h is included, because creating and deleting the owned preview
// needs its complete type.
TrackEditor::TrackEditor() = default;
TrackEditor::~TrackEditor() = default;

void TrackEditor::onDestroy() {
    view_.reset();
    flags_.reset();
}

namespace {

// A red post with a flag on each piece that has a problem, where the piece begins.
nlohmann::json problemFlags(const std::vector<Problem>& problems, const std::vector<PieceSpot>& spots) {
    nlohmann::json flags = nlohmann::json::array();
    // One flag is enough for a piece with several problems; a second one would stand in exactly
    // the same place.
    std::vector<bool> flagged(spots.size(), false);
    for (const Problem& p : problems) {
        // The negative test comes first because -1, a problem of the whole track, would become a
        // huge index once cast. A piece that was not laid has no place to put a flag.
        if (p.piece < 0 || size_t(p.piece) >= spots.size() || !spots[size_t(p.piece)].laid || flagged[size_t(p.piece)])
            continue;
        flagged[size_t(p.piece)] = true;
        const PieceSpot& s = spots[size_t(p.piece)];
        // y is the middle of the box: the post, 12 high at 6, reaches from 0 to 12, and the flag,
        // 3 high at 10.5, fills 9 to 12 at its top.
        auto box = [](const char* name, double y, nlohmann::json size) {
            return nlohmann::json{{"name", name}, {"position", {0, y, 0}},
                                  {"components", {{{"class", "MeshRenderer"}, {"shape", "box"}, {"size", size},
                                                   {"material", "asset:materials/red"}}}}};
        };
        flags.push_back({{"name", "Problem " + std::to_string(p.piece + 1)},
                         {"position", {s.x, s.y, s.z}},
                         {"rotation", {0, s.yaw, 0}},
                         {"children", {box("Post", 6, {0.8, 12, 0.8}), box("Flag", 10.5, {6, 3, 0.3})}}});
    }
    return {{"name", "Problems"}, {"children", flags}};
}

}  // namespace

// Runs from start() and then from update() when the revision has moved, so operations need not
// call it. The order matters: the flags read the check's spots before they are moved into spots_,
// and framing, following and showState() read spots_ afterwards.
void TrackEditor::rebuild() {
    EditorSession& s = session();
    const auto t0 = std::chrono::steady_clock::now();
    // No level template is asked for, as the preview works from previewDoc alone.
    TrackCheck check = checkTrack(s.edit.document(), false);
    // A proved track was driven: the speed estimate's warnings have had their answer.
    if (s.currentAuthorTime() > 0) std::erase_if(check.problems, [](const Problem& p) { return p.warning; });
    // The view: the track preview keeps what an edit did not change and remakes the rest.
    if (!view_) view_ = std::make_unique<track::TrackPreview>();
    // When not even part of the track lays out there is no document to show, and the old view is
    // cleared so that it does not pass for the current track.
    if (check.previewDoc.is_object()) {
        std::string error;
        if (!view_->update(check.previewDoc, error)) sky::logWarn("Editor view: " + error);
    } else {
        view_->clear();
    }
    // The problem flags: a few objects, made again whole.
    if (auto* old = flags_.get()) sky::destroy(old);
    flags_.reset();
    if (!check.problems.empty()) {
        // The flags are first built as a template in a store that lasts for this block, then
        // instantiated. flags_ refers to the live copy, so it may outlast the store.
        sky::Scene store("template:editor-flags", -1);
        sky::LoadContext ctx("the problem flags", sky::engine().assets());
        std::string error;
        auto root = sky::buildObject(problemFlags(check.problems, check.spots), &store, ctx, error);
        if (root && ctx.resolve({root.get()}, error)) {
            flags_ = sky::instantiate(*root, {}, sky::Quat::identity());
            if (auto* f = flags_.get()) f->setActive(true);
        }
    }
    spots_ = std::move(check.spots);
    problems_ = std::move(check.problems);
    playable = check.playable;
    // frameAll() sets framed, so later rebuilds leave the camera where the player put it.
    if (!s.camera.framed) frameAll();
    // Set by paletteClick(). The edit has selected the new piece, so moving the camera's target
    // there keeps building in sight; angle and distance stay. The flag is dropped even if the
    // piece was not laid, or a later, unrelated edit would move the view.
    if (follow_) {
        follow_ = false;
        const int sel = s.edit.selected();
        if (sel >= 0 && size_t(sel) < spots_.size() && spots_[size_t(sel)].laid) {
            const PieceSpot& p = spots_[size_t(sel)];
            s.camera.x = p.x, s.camera.y = p.y, s.camera.z = p.z;
        }
    }
    rebuildMs = float(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    // Marks this revision as shown; without it update() would rebuild on every frame.
    shownRevision_ = s.edit.revision();
    showState();
}

// The labels, the marker and the value rows for the track as last checked and the selection now.
void TrackEditor::showState() {
    EditorSession& s = session();
    pieceCount = int(s.edit.count());
    selectedPiece = s.edit.selected();
    problemCount = int(problems_.size());
    authorTimeMs = int(s.currentAuthorTime());
    // The selection marker on the selected piece, and the problems in words.
    std::string status, problems;
    // Filled below only if the selected piece has a problem, so the text of the previous selection
    // must go first.
    selectedProblem.clear();
    if (selectedPiece >= 0 && size_t(selectedPiece) < s.edit.count()) {
        status = std::to_string(selectedPiece + 1) + "/" + std::to_string(pieceCount) + "  " +
                 describePiece(s.edit.pieces()[size_t(selectedPiece)]);
        // A piece without a spot gets a default one, which counts as not laid and hides the
        // marker.
        const PieceSpot spot = size_t(selectedPiece) < spots_.size() ? spots_[size_t(selectedPiece)] : PieceSpot{};
        if (auto* m = selectionMarker.get()) {
            m->setActive(spot.laid);
            if (spot.laid) m->transform().setPositionAndRotation({float(spot.x), float(spot.y), float(spot.z)},
                                                                 sky::Quat::euler({0, float(spot.yaw), 0}));
        }
        // Only the first problem of the piece goes into the status; the full list below can hold
        // the others.
        for (const Problem& p : problems_)
            if (p.piece == selectedPiece) {
                selectedProblem = p.text;
                status += "\n" + p.text;
                break;
            }
        // The piece has no problem of its own and still was not laid, so the player is pointed to
        // an earlier one.
        if (!spot.laid && selectedProblem.empty()) status += "\nNot in the view until the problem before it is fixed";
    }
    for (const Problem& p : problems_) {
        if (!problems.empty()) problems += "\n";
        problems += (p.piece >= 0 ? "Piece " + std::to_string(p.piece + 1) + ": " : std::string()) + p.text;
        // Tested after a whole entry is added, so the text can run somewhat past 400 characters
        // but no entry is cut in the middle.
        if (problems.size() > 400) break;
    }
    // A remaining warning counts here too: the track may be playable, yet its warning is shown
    // instead of the ready line.
    if (problems_.empty())
        problems = authorTimeMs > 0 ? "Proved: author time " + clock(authorTimeMs) + ". Ready to publish"
                                    : "Ready to drive. Prove it to publish";
    showParams();
    // While the field has focus the player's unfinished typing stays; titleEdited() is what
    // carries it into the session.
    if (auto* title = titleField.get(); title && !title->focused()) title->text = s.title;
    setLabel(statusText, status);
    setLabel(problemText, problems);
}

// The selected piece's parameters: a row each, its values as buttons, the one it holds lit.
void TrackEditor::showParams() {
    EditorSession& s = session();
    const int sel = s.edit.selected();
    const json* piece = sel >= 0 && size_t(sel) < s.edit.count() ? &s.edit.pieces()[size_t(sel)] : nullptr;
    const PieceKind* kind = piece ? pieceKind(piece->value("type", "")) : nullptr;
    for (size_t r = 0; r < paramRows.size(); ++r) {
        auto* row = paramRows[r].get();
        if (!row) continue;
        // A parameter is found only if there is a piece of a known kind, so piece is not null
        // where it is read below. Rows beyond the kind's parameters are hidden.
        const PieceParam* param = kind && r < kind->params.size() ? &kind->params[r] : nullptr;
        row->setActive(param != nullptr);
        if (!param) continue;
        if (auto* caption = row->find("Caption"))
            if (auto* t = caption->getComponent<sky::Text>()) t->text = param->label;
        const int held = choiceIndex(*param, *piece);
        for (int c = 0; c < kValuesPerRow; ++c) {
            // valueButtons is one flat list, row after row, so its order must match paramRows.
            // This index steps by kValuesPerRow, unlike the codes of pickValue(), which step by
            // 16.
            const size_t at = r * kValuesPerRow + size_t(c);
            auto* button = at < valueButtons.size() ? valueButtons[at].get() : nullptr;
            if (!button) continue;
            const bool used = size_t(c) < param->choices.size();
            button->setActive(used);
            if (!used) continue;
            if (auto* label = button->find("Label"))
                if (auto* t = label->getComponent<sky::Text>()) t->text = param->choices[size_t(c)].label;
            if (auto* image = button->getComponent<sky::Image>())
                image->color = c == held ? sky::Color{0.18f, 0.7f, 0.29f, 1} : sky::Color{0.16f, 0.26f, 0.45f, 1};
        }
    }
}

void TrackEditor::frameAll() {
    OrbitCamera& c = session().camera;
    bool any = false;
    double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    for (const PieceSpot& p : spots_) {
        if (!p.laid) continue;
        const double v[3] = {p.x, p.y, p.z};
        for (int k = 0; k < 3; ++k) {
            // The first laid piece sets both corners. Starting from the zeros would pull the
            // world's origin into the box of a track that lies far from it.
            lo[k] = any ? std::min(lo[k], v[k]) : v[k];
            hi[k] = any ? std::max(hi[k], v[k]) : v[k];
        }
        any = true;
    }
    // framed stays false here, so the next rebuild tries again once something is laid.
    if (!any) return;
    c.x = (lo[0] + hi[0]) / 2, c.y = (lo[1] + hi[1]) / 2, c.z = (lo[2] + hi[2]) / 2 + 20;
    // The wider ground side decides; height is left out. A track 200 by 100 gives 200 * 1.1 + 60 =
    // 280, and a tiny one counts as 60 wide and gives 126.
    c.distance = std::clamp(std::max({hi[0] - lo[0], hi[2] - lo[2], 60.0}) * 1.1 + 60, 60.0, 1500.0);
    c.framed = true;
}

// Projects the start of each laid piece to the screen and returns the one nearest to the point, or
// -1 if none is within reach. It works from spots_, so the answer fits the track as last rebuilt.
int TrackEditor::pieceAt(sky::Vec2 at, sky::Vec2 size) const {
    const auto* cam = cameraObject.get();
    if (!cam || size.x <= 0 || size.y <= 0) return -1;
    const sky::Vec3 eye = cam->transform().position();
    const sky::Quat inv = cam->transform().rotation().conjugate();
    // Half the vertical field of view in radians, hence 360 and not 180; the width follows from
    // the aspect.
    const double t = std::tan(kFieldOfView * kPi / 360.0), aspect = size.x / size.y;
    int best = -1;
    double bestD = 60.0;  // reference pixels: a finger's reach
    for (size_t i = 0; i < spots_.size(); ++i) {
        const PieceSpot& p = spots_[i];
        if (!p.laid) continue;
        // The inverse rotation brings the point into the camera's own axes, where z is the depth
        // ahead of the eye.
        const sky::Vec3 v = inv * sky::Vec3{float(p.x) - eye.x, float(p.y) - eye.y, float(p.z) - eye.z};
        // Points behind the eye would be mirrored onto the screen, and a depth near zero would
        // make the division below blow up.
        if (v.z <= 0.5f) continue;
        // From -1..1 to pixels, with y turned over because the screen counts downwards. On a view
        // 1200 wide, v.x = 0 lands at 600 and v.x = v.z * t * aspect at 1200.
        const double sx = (v.x / (v.z * t * aspect) + 1) / 2 * size.x, sy = (1 - v.y / (v.z * t)) / 2 * size.y;
        const double d = std::hypot(sx - at.x, sy - at.y);
        if (d < bestD) best = int(i), bestD = d;
    }
    return best;
}

void TrackEditor::placeCamera() {
    auto* cam = cameraObject.get();
    if (!cam) return;
    const OrbitCamera& c = session().camera;
    const double yaw = c.yaw * kPi / 180, pitch = c.pitch * kPi / 180;
    // The direction of sight; the eye sits at distance against it from the target. With yaw 0,
    // pitch 30 and distance 100 the eye is 50 above the target and about 86.6 behind it along z.
    const sky::Vec3 dir{float(std::sin(yaw) * std::cos(pitch)), float(-std::sin(pitch)), float(std::cos(yaw) * std::cos(pitch))};
    const sky::Vec3 eye{float(c.x) - dir.x * float(c.distance), float(c.y) - dir.y * float(c.distance),
                        float(c.z) - dir.z * float(c.distance)};
    cam->transform().setPositionAndRotation(eye, sky::Quat::euler({float(c.pitch), float(c.yaw), 0}));
}

void TrackEditor::update() {
    EditorSession& s = session();
    sky::Input& in = sky::engine().input();
    // While the title is typed, the keys are the title's.
    if (auto* title = titleField.get(); title && title->focused()) {
        // Edits can still arrive from buttons or operations while a title is typed, so the view is
        // kept up to date here as well.
        if (shownRevision_ != s.edit.revision()) rebuild();
        placeCamera();
        return;
    }
    // Held, or pressed or let go this frame (a quick Ctrl+Z can come and go within one frame).
    const auto touched = [&](const char* k) { return in.key(k) || in.keyDown(k) || in.keyUp(k); };
    const bool ctrl = touched("Left Ctrl") || touched("Right Ctrl");
    if (ctrl && in.keyDown("Z")) undo();
    if (ctrl && in.keyDown("Y")) redo();
    if (!ctrl && in.keyDown("T")) testDrive();
    if (in.keyDown("F")) frameSelected();
    if (in.keyDown("Delete")) removeSelected();
    if (in.keyDown("PageDown") || in.keyDown("Tab")) selectNext();
    if (in.keyDown("PageUp")) selectPrevious();
    // Unscaled time keeps the camera moving at the same pace whatever the time scale is.
    const float dt = float(sky::engine().time().unscaledDeltaTime);
    OrbitCamera& c = s.camera;
    // 90 degrees a second. The pitch limits of 5 and 85 keep the eye above the target and short of
    // straight down, where yaw would no longer read as a direction.
    const double turn = 90.0 * dt;
    if (in.key("Left")) c.yaw -= turn;
    if (in.key("Right")) c.yaw += turn;
    if (in.key("Up")) c.pitch = std::min(85.0, c.pitch + turn);
    if (in.key("Down")) c.pitch = std::max(5.0, c.pitch - turn);
    if (in.key("=") || in.key("Keypad +")) c.distance = std::max(15.0, c.distance * (1 - dt));
    if (in.key("-") || in.key("Keypad -")) c.distance = std::min(1500.0, c.distance * (1 + dt));
    // Panning covers one camera distance a second, so it looks equally fast from near and from
    // far.
    const double pan = c.distance * dt;
    const double yaw = c.yaw * kPi / 180;
    // On the ground, forward is (sin yaw, cos yaw) and right is (cos yaw, -sin yaw): at yaw 90, W
    // moves along +x and D along -z.
    if (in.key("W")) c.x += std::sin(yaw) * pan, c.z += std::cos(yaw) * pan;
    if (in.key("S")) c.x -= std::sin(yaw) * pan, c.z -= std::cos(yaw) * pan;
    if (in.key("D")) c.x += std::cos(yaw) * pan, c.z -= std::sin(yaw) * pan;
    if (in.key("A")) c.x -= std::cos(yaw) * pan, c.z += std::sin(yaw) * pan;
    // The press is taken so that it is not handled a second time, and the frame ends here because
    // the menu has been asked for.
    if (in.backPressed()) {
        in.takeBack();
        back();
        return;
    }
    // After all the keys, so several edits in one frame cost one rebuild. placeCamera() comes last
    // because rebuild() may move the target.
    if (shownRevision_ != s.edit.revision()) rebuild();
    placeCamera();
}

// Pointer ------------------------------------------------------------------------------------------

void TrackEditor::onPointerDown(const sky::PointerEvent& e) {
    pointers_[e.pointerId] = e.canvasPos;
    // Only the first finger sets the point from which a tap is measured.
    if (pointers_.size() == 1) downAt_ = e.canvasPos, dragged_ = false;
    else dragged_ = true;  // a second finger: never a tap
}

void TrackEditor::onPointerDrag(const sky::PointerEvent& e) {
    auto it = pointers_.find(e.pointerId);
    if (it == pointers_.end()) return;
    // Measured from where the finger came down, not from the last event, so a slow drag made of
    // tiny steps is noticed too. Moving back does not turn it into a tap again.
    if (std::hypot(e.canvasPos.x - downAt_.x, e.canvasPos.y - downAt_.y) > 8) dragged_ = true;
    OrbitCamera& c = session().camera;
    const sky::Vec2 last = it->second;
    const sky::Vec2 d{e.canvasPos.x - last.x, e.canvasPos.y - last.y};
    if (pointers_.size() == 1) {
        // 100 pixels turn the view by 30 degrees sideways and 20 up or down.
        c.yaw += d.x * 0.3;
        c.pitch = std::clamp(c.pitch + d.y * 0.2, 5.0, 85.0);
    } else {
        // Two fingers: the middle pans, the spread zooms.
        sky::Vec2 other{};
        for (auto& [id, pos] : pointers_)
            if (id != e.pointerId) other = pos;
        // Events come for one finger at a time, so the other one's stored position serves for both
        // spreads. Opening them from 200 to 400 pixels halves the distance; spreads of a pixel or
        // less are ignored, as their ratio would make the zoom jump.
        const double before = std::hypot(last.x - other.x, last.y - other.y);
        const double after = std::hypot(e.canvasPos.x - other.x, e.canvasPos.y - other.y);
        if (before > 1 && after > 1) c.distance = std::clamp(c.distance * before / after, 15.0, 1500.0);
        // The middle moves half as far as the one finger that moved, hence the last / 2. At
        // distance 600 and yaw 0, 100 pixels to the right shift the target by -25 in x, so the
        // track goes along with the fingers.
        const double yaw = c.yaw * kPi / 180, k = c.distance / 1200.0 / 2;
        c.x -= (std::cos(yaw) * d.x - std::sin(yaw) * d.y) * k;
        c.z -= (-std::sin(yaw) * d.x - std::cos(yaw) * d.y) * k;
    }
    // Stored last, since the steps above need the finger's previous position.
    it->second = e.canvasPos;
}

// A tap (no drag) on the view selects the piece that starts nearest it.
void TrackEditor::onPointerUp(const sky::PointerEvent& e) {
    // Counted before the finger is erased, so just the last one to lift can tap. After a
    // two-finger gesture dragged_ is still set and stops it.
    const bool tap = pointers_.size() == 1 && !dragged_ && e.inside;
    pointers_.erase(e.pointerId);
    if (!tap) return;
    const int piece = pieceAt(e.canvasPos, e.rectSize);
    // A tap on empty ground keeps the selection.
    if (piece >= 0) selectPiece(piece);
}

void TrackEditor::onScroll(float amount) {
    OrbitCamera& c = session().camera;
    // Each step multiplies, so zooming feels even at any range: one step in takes 100 to 90, one
    // step out takes it to about 111.
    c.distance = std::clamp(c.distance * std::pow(0.9, double(amount)), 15.0, 1500.0);
}

// Operations --------------------------------------------------------------------------------------

void TrackEditor::titleEdited() {
    auto* title = titleField.get();
    if (!title) return;
    std::string text = title->text;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (text.empty()) text = "My track";
    // The title is kept beside the track document, so changing it makes no step of undo and no new
    // revision. The tidied text goes back into the field to show what was kept.
    session().title = text;
    title->text = text;
}

void TrackEditor::paletteClick(std::string type) {
    follow_ = true;  // the view goes along to the piece just placed
    if (replaceMode) replace(type);
    else append(type);
    // Replace mode lasts for one pick, whether or not the replacement was possible.
    replaceMode = false;
    setLabel(replaceLabel, "Replace");
}

void TrackEditor::toggleReplace() {
    replaceMode = !replaceMode;
    setLabel(replaceLabel, replaceMode ? "Pick a piece" : "Replace");
}

void TrackEditor::append(std::string type) {
    if (session().edit.append(newPiece(type))) return;
    sky::logWarn("Editor: cannot add a '" + type + "' here");
    // A refusal leaves the revision alone, so no rebuild comes to wipe this message.
    if (session().edit.count() >= kMaxPieces)
        setLabel(problemText, "The track is full: a track has at most " + std::to_string(kMaxPieces) + " pieces");
}

void TrackEditor::replace(std::string type) {
    EditorSession& s = session();
    // The sign is tested before the cast, as -1 would turn into a huge index.
    if (s.edit.selected() < 0 || !s.edit.replace(size_t(s.edit.selected()), newPiece(type)))
        sky::logWarn("Editor: cannot replace the selected piece with a '" + type + "'");
}

void TrackEditor::removeSelected() {
    EditorSession& s = session();
    if (s.edit.selected() >= 0) s.edit.remove(size_t(s.edit.selected()));
}

void TrackEditor::moveBack() {
    EditorSession& s = session();
    // The first piece has nowhere to go, and 0 - 1 would wrap round as an unsigned index.
    if (s.edit.selected() > 0) s.edit.move(size_t(s.edit.selected()), size_t(s.edit.selected() - 1));
}

void TrackEditor::moveForward() {
    EditorSession& s = session();
    // For the last piece the target lies outside the list; TrackEdit refuses it and nothing
    // changes.
    if (s.edit.selected() >= 0) s.edit.move(size_t(s.edit.selected()), size_t(s.edit.selected() + 1));
}

void TrackEditor::selectPiece(int piece) {
    session().edit.select(piece);
    showState();  // the same track: no rebuild
}
// Going past the end is left to select(), which clamps to the last piece.
void TrackEditor::selectNext() { selectPiece(session().edit.selected() + 1); }
// The floor of 0 is needed because -1 is a valid choice for select() and would leave nothing
// selected.
void TrackEditor::selectPrevious() { selectPiece(std::max(0, session().edit.selected() - 1)); }

void TrackEditor::pickValue(int code) {
    EditorSession& s = session();
    const int i = s.edit.selected();
    if (i < 0 || code < 0) return;
    const PieceKind* kind = pieceKind(s.edit.pieces()[size_t(i)].value("type", ""));
    // One number carries both indices, as a button can pass just one: 35 is parameter 2, choice 3.
    // This holds for up to 16 choices a parameter; a 17th would read as the next parameter's
    // first.
    const size_t param = size_t(code / 16), choice = size_t(code % 16);
    if (!kind || param >= kind->params.size() || choice >= kind->params[param].choices.size()) return;
    s.edit.setParam(size_t(i), kind->params[param].key, kind->params[param].choices[choice].value);
}

// Takes "key:index", finds the parameter by its key and hands over to pickValue(), so a caller
// need not know the order of the parameters.
void TrackEditor::choose(std::string keyAndChoice) {
    EditorSession& s = session();
    const int i = s.edit.selected();
    const size_t colon = keyAndChoice.find(':');
    if (i < 0 || colon == std::string::npos) return;
    const std::string key = keyAndChoice.substr(0, colon);
    const int choice = std::atoi(keyAndChoice.c_str() + colon + 1);
    if (const PieceKind* kind = pieceKind(s.edit.pieces()[size_t(i)].value("type", "")))
        for (size_t p = 0; p < kind->params.size(); ++p)
            if (kind->params[p].key == key && choice >= 0 && size_t(choice) < kind->params[p].choices.size()) {
                // The reverse of the split in pickValue(): parameter 1 with choice 2 becomes 18.
                pickValue(int(p) * 16 + choice);
                return;
            }
    sky::logWarn("Editor: the selected piece has no value " + keyAndChoice);
}

// Takes "key:number" and sets that number as it is, without looking for it among the palette's
// choices.
void TrackEditor::setNumber(std::string keyAndValue) {
    EditorSession& s = session();
    const size_t colon = keyAndValue.find(':');
    if (s.edit.selected() < 0 || colon == std::string::npos) return;
    char* end = nullptr;
    const double v = std::strtod(keyAndValue.c_str() + colon + 1, &end);
    // An end that has not moved means no number was read; infinities and NaN are turned away as
    // well.
    if (!std::isfinite(v) || end == keyAndValue.c_str() + colon + 1) return;
    // Whole numbers are stored as integers, so "12.0" is kept as 12 and "12.5" as a fraction. The
    // size limit keeps the cast well within the integer's range.
    const nlohmann::json value = v == std::floor(v) && std::abs(v) < 1e9 ? nlohmann::json(int64_t(v)) : nlohmann::json(v);
    s.edit.setParam(size_t(s.edit.selected()), keyAndValue.substr(0, colon), value);
}

void TrackEditor::undo() { session().edit.undo(); }
void TrackEditor::redo() { session().edit.redo(); }

void TrackEditor::frameSelected() {
    EditorSession& s = session();
    const int i = s.edit.selected();
    if (i < 0 || size_t(i) >= spots_.size() || !spots_[size_t(i)].laid) return;
    const PieceSpot& p = spots_[size_t(i)];
    // Pressed again on the same piece: the whole track.
    if (std::hypot(s.camera.x - p.x, s.camera.z - p.z) < 0.5 && std::abs(s.camera.y - p.y) < 0.5 &&
        s.camera.distance == 70) {
        frameAll();
        return;
    }
    s.camera.x = p.x, s.camera.y = p.y, s.camera.z = p.z;
    // The test above compares with exactly this distance, so the two must change together. Any
    // zoom in between makes the next press frame the piece again.
    s.camera.distance = 70;
}

void TrackEditor::newTrack() {
    EditorSession& s = session();
    s.edit.reset(TrackEdit::starterTrack());
    // With the id gone the new track is no longer tied to the one edited before; saveDraft() and
    // publish() fill it in again.
    s.id.clear();
    s.title = "My track";
    s.authorTimeMs = 0;
    s.provedRevision = 0;
    s.camera = {};
}

void TrackEditor::drive(bool autopilot, int checkpoint) {
    EditorSession& s = session();
    // Checked afresh because playable dates from the last rebuild and can lag behind an edit made
    // in this same frame.
    if (!checkTrack(s.edit.document(), false).playable) {
        setLabel(problemText, "Fix the problems first: the track must build to be driven");
        return;
    }
    // Track, plan, revision and proving are all set before the scene is loaded: start() relies on
    // them when the player returns.
    track::setActiveTrack(s.trackToDrive());
    track::setCustomRunPlan({checkpoint, "editor", autopilot});
    s.drivenRevision = s.edit.revision();
    s.proving = autopilot;
    auto& scenes = sky::engine().scenes();
    if (scenes.buildIndexOf(gameplayScene) < 0 || !scenes.loadScene(gameplayScene))
        sky::logError("TrackEditor: no scene '" + gameplayScene + "' in the build list");
}

void TrackEditor::testDrive() {
    EditorSession& s = session();
    // -1 drives from the start. Otherwise this is the selected checkpoint's number counted from 0:
    // with checkpoints at pieces 3 and 7 and 7 selected, it is 1. Such a run cannot prove the
    // track, as start() asks for one from the start.
    int checkpoint = -1;
    const int sel = s.edit.selected();
    if (sel >= 0 && s.edit.pieces()[size_t(sel)].value("type", "") == "checkpoint") {
        checkpoint = 0;
        for (int i = 0; i < sel; ++i)
            if (s.edit.pieces()[size_t(i)].value("type", "") == "checkpoint") ++checkpoint;
    }
    drive(false, checkpoint);
}

// The autopilot drives from the start, as a proof needs. Its result is not known here; start()
// picks it up after the run.
void TrackEditor::prove() { drive(true, -1); }

void TrackEditor::saveDraft() {
    EditorSession& s = session();
    track::TrackLibrary lib = library();
    if (lib.folder().empty()) {
        setLabel(problemText, "Not saved: this run keeps nothing on disk");
        return;
    }
    track::CustomTrack t = s.customTrack();
    if (!lib.saveDraft(t)) {
        setLabel(problemText, "Not saved: " + lib.lastError());
        return;
    }
    // The id is read back from the saved track, so the next save goes to the same entry. The
    // session is updated only once saving has worked, and a failure leaves it as it was.
    s.id = t.id;
    s.savedRevision = s.edit.revision();
    savedPath = lib.pathOf(t.id);
    setLabel(problemText, "Draft saved");
}

void TrackEditor::publish() {
    EditorSession& s = session();
    const int64_t author = s.currentAuthorTime();
    // Asked before the library is opened: without an author time there is nothing to publish or to
    // work out the medals from.
    if (author <= 0) {
        setLabel(problemText, "Prove the track first: finish it from the start, or let the autopilot drive it");
        return;
    }
    track::TrackLibrary lib = library();
    if (lib.folder().empty()) {
        setLabel(problemText, "Not published: this run keeps nothing on disk");
        return;
    }
    track::CustomTrack t = s.customTrack();
    if (!lib.publish(t, author)) {
        setLabel(problemText, "Not published: " + lib.lastError());
        return;
    }
    s.id = t.id;
    s.savedRevision = s.edit.revision();
    savedPath = lib.pathOf(t.id);
    const track::MedalTimes m = track::medalTimes(author);
    setLabel(problemText, "Published to My tracks\nGold " + clock(m.goldMs) + "   Silver " + clock(m.silverMs) +
                              "   Bronze " + clock(m.bronzeMs));
}

void TrackEditor::back() {
    // A track left active could be loaded by start() on the next visit, over the edits kept in the
    // session.
    track::clearActiveTrack();
    auto& scenes = sky::engine().scenes();
    if (!scenes.loadScene(game::scenes::Menu)) sky::logError("TrackEditor: no menu scene in the build list");
}

void TrackEditor::reflect(sky::ClassBuilder<TrackEditor>& b) {
    SKY_REFLECT_FIELDS(b, TRACK_EDITOR_FIELDS);
    // The strings are what callers use to reach these operations, so renaming a method must leave
    // its string alone.
    b.op("titleEdited", &TrackEditor::titleEdited);
    b.op("paletteClick", &TrackEditor::paletteClick);
    b.op("toggleReplace", &TrackEditor::toggleReplace);
    b.op("append", &TrackEditor::append);
    b.op("replace", &TrackEditor::replace);
    b.op("removeSelected", &TrackEditor::removeSelected);
    b.op("moveBack", &TrackEditor::moveBack);
    b.op("moveForward", &TrackEditor::moveForward);
    b.op("selectPiece", &TrackEditor::selectPiece);
    b.op("selectNext", &TrackEditor::selectNext);
    b.op("selectPrevious", &TrackEditor::selectPrevious);
    b.op("choose", &TrackEditor::choose);
    b.op("pickValue", &TrackEditor::pickValue);
    b.op("setNumber", &TrackEditor::setNumber);
    b.op("undo", &TrackEditor::undo);
    b.op("redo", &TrackEditor::redo);
    b.op("frameSelected", &TrackEditor::frameSelected);
    b.op("newTrack", &TrackEditor::newTrack);
    b.op("testDrive", &TrackEditor::testDrive);
    b.op("prove", &TrackEditor::prove);
    b.op("saveDraft", &TrackEditor::saveDraft);
    b.op("publish", &TrackEditor::publish);
    b.op("back", &TrackEditor::back);
}

// The component is looked up by this string, so it must be registered before a scene that names it
// is loaded.
void registerEditorComponents() { sky::Registry::get().add<TrackEditor>("TrackEditor"); }

}  // namespace game::editor
