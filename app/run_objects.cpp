#include "app/run_objects.h"

#include <filesystem>

#include "engine/core/engine.h"
#include "engine/io/assets.h"

namespace sky {

bool createRunWideObjects(Engine& engine, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::exists(engine.assets().pathOf(kRunObjectsFile), ec)) {
        engine.log().warn(std::string("no ") + kRunObjectsFile + " in the assets folder: the run has no ad service");
        return true;
    }
    return engine.scenes().addPersistentObjects(kRunObjectsFile, error);
}

}  // namespace sky
