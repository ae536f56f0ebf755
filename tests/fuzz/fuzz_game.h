// The game every fuzz target of one process shares: the headless game as `skyway --headless` builds it
// (all component classes, the build list, this build's modules), reading a scratch assets folder whose
// entries link to the real assets, so a fuzzed file can sit beside them. Made on first use and kept until
// the process ends (the scratch folder is removed then). Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/headless_game.h"
#include "engine/core/engine.h"

namespace sky::fuzz {

struct FuzzGame {
    std::string scratch;  // a folder of our own for files a target writes
    std::string assets;   // scratch/assets: links to every real asset, plus real "scenes" and "templates" folders
    HeadlessGame* game = nullptr;
    Engine& engine() { return *game->engine; }
};

FuzzGame& game();

// Writes the bytes to `path` (the folder must exist); aborts when it cannot, since the run means nothing then.
void writeFile(const std::string& path, const uint8_t* data, size_t size);

// Puts the engine back between two inputs: an empty active scene (the fuzzed one unloads),
// the log and the store emptied, time scale 1.
void resetGame();

}  // namespace sky::fuzz
