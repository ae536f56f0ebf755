/*
 * Keeps the one session that lives for the whole run, and copies it into a track to save or to
 * drive.
 */
#include "game/editor/editor_session.h"

#include "engine/core/engine.h"

namespace game::editor {

EditorSession& session() {
    static EditorSession s;
    return s;
}

track::CustomTrack EditorSession::customTrack() const {
    track::CustomTrack t;
    t.id = id;
    t.title = title.empty() ? edit.document().value("title", "My track") : title;
    t.author = author;
    t.authorTimeMs = currentAuthorTime();
    t.track = edit.document();
    return t;
}

track::CustomTrack EditorSession::trackToDrive() const {
    track::CustomTrack t = customTrack();
    // Undo raises the revision too, so content brought back by undo still drives without the id.
    if (savedRevision != edit.revision()) t.id.clear();
    return t;
}

track::TrackLibrary library() {
    return track::TrackLibrary(track::TrackLibrary::folderBeside(sky::engine().config().prefsPath));
}

}  // namespace game::editor
