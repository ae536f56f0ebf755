// Keeps linked GL programs as driver binaries in a folder (the game's data folder), so a later start
// links them without compiling GLSL. A file is keyed by a hash of the program's sources and the GL
// renderer and version: a stale, damaged or refused file is ignored and written again, never trusted.
// Owned by the renderer; call build() only with the GL context current.
#pragma once

#include <cstdint>
#include <string>

#include "engine/render/gl_program.h"

namespace sky {

class ProgramCache {
public:
    explicit ProgramCache(std::string folder = {});  // "" = no files: every program is compiled

    const std::string& folder() const { return folder_; }
    // Builds `program` from the cached binary when it matches, else from the sources (then caches it).
    // False with `error` only when the sources themselves fail.
    bool build(GlProgram& program, const char* label, const char* vertex, const char* fragment,
               const std::string& defines, std::string& error);

    // Whether a file for `label` is there (it may still turn out stale): a build would likely be quick.
    bool holds(const char* label) const;

    int loadedFromFiles() const { return loaded_; }  // programs linked from a cached binary so far
    int compiled() const { return compiled_; }       // programs compiled from their sources so far

private:
    std::string pathOf(const char* label) const;
    uint64_t keyOf(const char* vertex, const char* fragment, const std::string& defines);
    bool load(GlProgram& program, const std::string& path, uint64_t key);
    void store(const GlProgram& program, const std::string& path, uint64_t key);

    std::string folder_;
    std::string driver_;  // GL renderer and version, read once a context is current
    bool folderReady_ = false, folderFailed_ = false;
    int loaded_ = 0, compiled_ = 0;
};

}  // namespace sky
