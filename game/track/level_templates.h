// The level templates made from their track files: "template:levels/levelNN" is built from
// assets/levels/levelNN.track.json by the track builder the first time a scene copies it (or ahead, on a
// worker, when the scene asks for it early), then read by the template loader as a template file is.
#pragma once

namespace game::track {

// Registers the "levels" template maker (the app calls it once, before any engine loads a level).
void registerLevelTemplates();

}  // namespace game::track
