/*
 * Loads the settings files into the persistent objects; a missing main file gives a warning, a bad
 * one a failure.
 */
#include "app/run_objects.h"

#include <filesystem>

#include "engine/core/engine.h"
#include "engine/io/assets.h"
#include "engine/store/pref_store.h"

namespace sky {

bool createRunWideObjects(Engine& engine, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::exists(engine.assets().pathOf(kRunObjectsFile), ec)) {
        engine.log().warn(std::string("no ") + kRunObjectsFile + " in the assets folder: the run has no ad service");
        return true;
    }
    if (!engine.scenes().addPersistentObjects(kRunObjectsFile, error)) return false;
    // A missing notice file is no error: the run goes on without the note.
    if (engine.prefs().unsaved() && std::filesystem::exists(engine.assets().pathOf(kStoreNoticeFile), ec))
        return engine.scenes().addPersistentObjects(kStoreNoticeFile, error);
    return true;
}

}  // namespace sky
