// A small synthesiser that makes the game's sounds in code (no sound files ship with the game): engine
// hum, coin and checkpoint chimes, cheers, clapping, click, nitro whoosh, water splash, music, helicopter,
// shop buy/error. Deterministic; each clip is made once per process and shared (clips are immutable).
// A clip's samples are made off the main thread when it is first played (or ahead by
// prepareSynthesisedClips when a device listens); a run with no device never makes any. Call from the
// main thread, usually through installAudio().
#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace sky {

class AssetRegistry;

// Names without the "sounds/" prefix: "engine", "coin", "checkpoint", "yay", "clapping", "click",
// "nitro", "splash", "music", "helicopter", "buy", "error".
const std::vector<std::string>& synthesisedNames();
// The clip by name, or nullptr for an unknown name. Its length is known at once; its samples are made
// when first asked for (AudioClip::prepare / pcm).
AudioClipRef synthesise(const std::string& name);
// Starts one worker thread that makes every clip, the menu's music first (once per process).
void prepareSynthesisedClips();
// Puts every clip in as "sounds/<name>" and registers the AudioClip loader, so "asset:sounds/<name>"
// resolves in scene files.
void putSynthesisedClips(AssetRegistry& assets);

}  // namespace sky
