// MyTracksPanel: the "My tracks" tab of the level selection (hub module 2), beside the levels of the
// chosen mode. It lists the published tracks of the track library (game/track/track_library.h) a page at
// a time, each row with its title, author, author time, medal and best time (kept under the track's id,
// as a level's are under its number), and the row's buttons: Play and Edit (the track becomes the active
// one, then the gameplay or editor scene loads), Copy, Rename, Delete (asked first) and Share (its code
// goes on the clipboard). Import reads a code from the clipboard, or a track file when the clipboard holds
// a file's path; a track the library already holds is replaced only when the player says so. Every
// refusal is one line on the panel's message label. Lives on the tab's container; main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/io/fields.h"
#include "game/menu/loading.h"
#include "game/track/track_library.h"

namespace sky {
template <class T> class ClassBuilder;
class Image;
class InputField;
class Text;
}  // namespace sky

namespace game {

class MyTracksPanel : public sky::Component {
public:
    // Scene data ---------------------------------------------------------------------------------
    #define MY_TRACKS_PANEL_FIELDS(F)                                                                        \
        F(sky::Ref<sky::SceneObject>, levelsView) /* the mode's level list, hidden while the tab shows */    \
        F(std::vector<sky::Ref<sky::SceneObject>>, rows) /* a page; children "Title", "Line" (Text) */        \
        F(sky::Ref<sky::Text>, pageText) /* "1 / 3" */                                                       \
        F(sky::Ref<sky::Text>, emptyNote) /* shown without a published track */                             \
        F(sky::Ref<sky::Text>, messageText) /* the last action's line */                                     \
        F(sky::Ref<sky::SceneObject>, dialog) /* the question: a confirmation, a rename */                    \
        F(sky::Ref<sky::Text>, dialogText)                                                                   \
        F(sky::Ref<sky::InputField>, dialogInput) /* shown for a rename */                                   \
        F(sky::Ref<sky::Text>, dialogYesLabel)                                                               \
        F(sky::Ref<loading>, loader) /* the loading screen */                                                \
        F(sky::Ref<sky::Text>, titleText) /* the panel's title: "My tracks" while the tab shows */           \
        F(std::string, levelsTitle, "Choose a level")                                                        \
        F(sky::Ref<sky::Image>, levelsTab) /* the tab buttons, lit while theirs shows */                      \
        F(sky::Ref<sky::Image>, tracksTab)                                                                   \
        F(sky::Color, tabOnColor, {0.16f, 0.44f, 0.91f, 1})                                                  \
        F(sky::Color, tabOffColor, {0.35f, 0.39f, 0.48f, 1})                                                 \
        F(int, gameplayScene, 1) /* build index */                                                           \
        F(std::string, editorScene, "editor") /* build list name */                                          \
        F(std::string, tracksFolder) /* "" = the "tracks" folder beside the preference store */             \
        /* Set by code, for scenarios and tests ------------------------------------------------------- */  \
        F(int, page, 0)                                                                                      \
        F(int, trackCount, 0) /* published tracks listed */                                                  \
        F(std::string, message) /* what messageText shows */                                                 \
        F(std::string, asking) /* "" or the open question: "delete", "rename", "replace" */                  \
        F(std::string, lastImportedId)
    SKY_FIELDS(MY_TRACKS_PANEL_FIELDS)

    void onEnable() override;
    void onDisable() override;

    void showTracks();  // the tab: this panel instead of the levels
    void showLevels();
    void refresh();     // reads the library again
    void nextPage();
    void previousPage();

    // Row actions (the row on the current page).
    void play(int row);
    void edit(int row);
    void duplicate(int row);
    void rename(int row);
    void remove(int row);  // asks first
    void share(int row);
    void importTrack();    // from the clipboard: a code, or a track file's path
    // The open question's answers.
    void confirm();
    void cancel();

    // The library the panel works on.
    game::track::TrackLibrary library() const;
    const std::vector<game::track::LibraryTrack>& tracks() const { return tracks_; }

    static constexpr int kRowsPerPage = 5;
    static void reflect(sky::ClassBuilder<MyTracksPanel>& b);

private:
    const game::track::LibraryTrack* trackAt(int row);
    void say(const std::string& line);
    void ask(const std::string& what, const std::string& question, const std::string& yes, bool withInput);
    void closeDialog();
    void fillRows();
    void lightTabs(bool tracks);
    bool open(const game::track::LibraryTrack& t, int scene);

    std::vector<game::track::LibraryTrack> tracks_;
    std::string pendingId_;
    std::optional<game::track::TrackFileData> pendingImport_;
};

}  // namespace game
