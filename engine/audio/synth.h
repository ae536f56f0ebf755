// A small synthesiser that makes the game's sounds in code (no sound files ship with the game): engine
// hum, coin and checkpoint chimes, cheers, clapping, click, nitro whoosh, water splash, music, helicopter,
// shop buy/error. Deterministic; each clip is made once per process and shared (clips are immutable).
// Call from the main thread, usually through installAudio().
#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace sky {

class AssetRegistry;

// Names without the "sounds/" prefix: "engine", "coin", "checkpoint", "yay", "clapping", "click",
// "nitro", "splash", "music", "helicopter", "buy", "error".
const std::vector<std::string>& synthesisedNames();
// The clip by name (made on first use), or nullptr for an unknown name.
AudioClipRef synthesise(const std::string& name);
// Puts every clip in as "sounds/<name>" and registers the AudioClip loader, so "asset:sounds/<name>"
// resolves in scene files.
void putSynthesisedClips(AssetRegistry& assets);

}  // namespace sky
