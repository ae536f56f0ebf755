// TrackEditor: the editor scene's script. It shows the editing model (editor_session.h) as a live
// level, an orbit camera (mouse, touch and keys) and the interface's labels, and runs the test drive and
// the proving run through the gameplay scene with the track active (game/track/custom_track.h). The
// state (pieces, history, camera, selection) lives in the session, so a test drive and back finds it
// all as it was. It sits on the full-screen viewport object behind the buttons, so drags and the wheel on
// the view reach it (one finger orbits, two fingers pinch and pan).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/editor/track_edit.h"

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/io/fields.h"
#include "engine/ui/pointer_target.h"
#include "game/common/object_list.h"

namespace sky {
template <class T> class ClassBuilder;
class InputField;
class Text;
}  // namespace sky

namespace game::track {
class TrackPreview;
}

namespace game::editor {

class TrackEditor : public sky::Component, public sky::PointerTarget {
public:
    #define TRACK_EDITOR_FIELDS(F)                                                                        \
        F(ObjectRef, cameraObject) /* the scene's camera, placed by the orbit every frame */              \
        F(ObjectRef, selectionMarker) /* a marker moved to the selected piece */                          \
        F(sky::Ref<sky::Text>, statusText) /* the selected piece and its first problem */                 \
        F(sky::Ref<sky::Text>, problemText) /* problems of the whole track, or "Ready to drive" */        \
        F(ObjectList, paramRows) /* one row per parameter of the selected piece, a child "Caption" each */ \
        F(ObjectList, valueButtons) /* kValuesPerRow a row: the values, a child "Label" each */           \
        F(std::string, selectedProblem) /* set by the editor: the selected piece's first problem, or "" */ \
        F(sky::Ref<sky::InputField>, titleField) /* the track's title, typed by the player */            \
        F(sky::Ref<sky::Text>, replaceLabel) /* the Replace button's caption */                          \
        F(bool, replaceMode, false) /* the next palette piece replaces the selected one */               \
        F(std::string, gameplayScene, "gameplay")                                                        \
        F(int, pieceCount, 0) /* set by the editor: pieces of the track */                                \
        F(int, selectedPiece, 0) /* set by the editor */                                                  \
        F(int, problemCount, 0) /* set by the editor */                                                   \
        F(bool, playable, false) /* set by the editor: the track builds and can be driven */              \
        F(int, authorTimeMs, 0) /* set by the editor: the proving run's time (0 = unproven) */           \
        F(std::string, savedPath) /* set by the editor: the file of the last save */                      \
        F(float, rebuildMs, 0.0f) /* set by the editor: the last live rebuild */
    SKY_FIELDS(TRACK_EDITOR_FIELDS)

    TrackEditor();
    ~TrackEditor() override;  // the preview's type is complete in the .cpp only
    void start() override;
    void update() override;
    void onDestroy() override;

    static constexpr int kValuesPerRow = 6;

    // Operations the buttons and scenarios call.
    void titleEdited();  // the title field's edit ended: its text becomes the track's title
    void paletteClick(std::string type);  // append, or replace in replace mode
    void toggleReplace();
    void append(std::string type);   // a new piece after the selection (snapping before the finish)
    void replace(std::string type);  // the selected piece becomes a new one of `type`
    void removeSelected();
    void moveBack();
    void moveForward();
    void selectPiece(int piece);
    void selectNext();
    void selectPrevious();
    // "angle:2": parameter `angle` of the selected piece to the third value the palette offers for it.
    void choose(std::string keyAndChoice);
    // "length:35": parameter `length` of the selected piece to a number of the player's own.
    void setNumber(std::string keyAndValue);
    // The parameter buttons: value `code % 16` of the selected piece's parameter `code / 16`.
    void pickValue(int code);
    void undo();
    void redo();
    void frameSelected();
    void newTrack();
    void testDrive();  // from the start, or from the selected checkpoint
    void prove();      // the autopilot drives from the start; its finish becomes the author time
    void saveDraft();
    void publish();    // only a proved track
    void back();       // to the menu (the session stays for the next visit)

    // Pointer: drag orbits (one pointer) or pans and pinches (two); the wheel zooms.
    void onPointerDown(const sky::PointerEvent& e) override;
    void onPointerDrag(const sky::PointerEvent& e) override;
    void onPointerUp(const sky::PointerEvent& e) override;
    void onScroll(float amount) override;
    bool usesScroll() const override { return true; }

    static void reflect(sky::ClassBuilder<TrackEditor>& b);

private:
    void rebuild();
    void placeCamera();
    void showParams();
    void frameAll();
    // The piece whose start is nearest a tap on the view (within reach), or -1.
    int pieceAt(sky::Vec2 canvasPos, sky::Vec2 canvasSize) const;
    std::vector<PieceSpot> spots_;
    std::vector<Problem> problems_;
    sky::Vec2 downAt_{};
    bool dragged_ = false;
    bool follow_ = false;  // the next rebuild centres the view on the selected piece
    void showState();
    void drive(bool autopilot, int checkpoint);
    std::unique_ptr<track::TrackPreview> view_;
    ObjectRef flags_;
    uint64_t shownRevision_ = ~0ull;
    std::map<int64_t, sky::Vec2> pointers_;
    static constexpr float kFieldOfView = 50.0f;  // the scene's camera, for picking
};

}  // namespace game::editor

namespace game::editor {
// Registers TrackEditor (the app calls it with the other folders' registrations).
void registerEditorComponents();
}  // namespace game::editor
