// What a laid-out track becomes: the level template (root "Level NN": road slabs with their rails,
// guards and walls, the groups of extras, pillars, the death plane, the ground and the autopilot's path),
// as the template loader reads it, and the level's entry of the marker list (finish and movable poses).
#pragma once

#include <vector>

#include "game/track/track_layout.h"

namespace game::track {

// Moves the layout's groups into the template.
Json levelTemplate(Layout& lay);
// The template without its "Track" and "Rails" groups (the live preview keeps those per road box).
Json restTemplate(Layout& lay);
// Road box i's objects: its slab into `track`, its rails, guards and wall into `rails`.
void segmentObjects(const Layout& lay, size_t i, std::vector<Json>& track, std::vector<Json>& rails);
std::vector<Json> pillarObjects(const Layout& lay);
Json levelMarker(const Layout& lay);
// The autopilot's points: 0.7 m above the road, from the spawn to 10 m past the finish line.
std::vector<V3> autopilotPoints(const Layout& lay);

}  // namespace game::track
