// The editor's state for the whole run of the game: the track being edited with its history, the
// camera, the title and id, and whether the content was proved (the author time belongs to the exact
// piece list it was driven on). The editor scene comes and goes (a test drive loads the gameplay scene);
// this stays. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "game/editor/track_edit.h"
#include "game/track/custom_track.h"
#include "game/track/track_library.h"

namespace game::editor {

struct OrbitCamera {
    double x = 0, y = 10, z = 40;  // the point looked at
    double yaw = 35, pitch = 35;   // degrees; pitch looks down
    double distance = 120;
    bool framed = false;  // the whole track was framed once (when the editor first shows a track)
};

struct EditorSession {
    TrackEdit edit;
    OrbitCamera camera;
    std::string id;             // the library's id of the last save ("" before)
    // The name the player gives the track. The document keeps the title of its first save (the library
    // hashes the document for the id), so a new name is a rename, not an edit.
    std::string title = "My track";
    std::string author = "Me";
    int64_t authorTimeMs = 0;   // of provedRevision's content
    uint64_t provedRevision = 0;
    uint64_t savedRevision = 0;   // the content `id` names (an edit since gives it a new id at the next save)
    uint64_t drivenRevision = 0;  // the content of the last test drive or proving run
    bool proving = false;
    bool opened = false;  // the editor has been open in this run

    // The track as the library saves it (`id`: the one it was last saved as, which the save supersedes).
    track::CustomTrack customTrack() const;
    // The track as a run plays it: its records go under its id only while the content is the one saved.
    track::CustomTrack trackToDrive() const;
    // An author time that still belongs to the content.
    int64_t currentAuthorTime() const { return provedRevision == edit.revision() ? authorTimeMs : 0; }
};

EditorSession& session();

// The player's track library ("tracks" beside the store; no folder for an in-memory store).
track::TrackLibrary library();

}  // namespace game::editor
