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

// What road box i's objects are apart from their names and places: two boxes of the same shape give the
// same objects and components, at other poses. The live preview moves a box's objects to where a box of
// the same shape stands after an edit instead of making them again.
struct SegmentShape {
    double width = 0, length = 0, finishLine = 0;  // as written, to the millimetre
    const std::string* material = nullptr;
    bool rails = false, back = false, endWall = false, hasFinishLine = false;
    bool operator==(const SegmentShape& o) const {
        return width == o.width && length == o.length && finishLine == o.finishLine && *material == *o.material &&
               rails == o.rails && back == o.back && endWall == o.endWall && hasFinishLine == o.hasFinishLine;
    }
};
SegmentShape segmentShape(const Segment& g);
// Road box i's objects' places (position and Euler rotation as segmentObjects writes them, before
// rounding): the slab, then what goes into `rails` in the same order.
struct Placement {
    V3 position, rotation;
};
void segmentPlacements(const Segment& g, std::vector<Placement>& out);
// Road box i's objects' names, in the same order.
void segmentNames(const Segment& g, size_t i, std::vector<std::string>& out);
std::vector<Json> pillarObjects(const Layout& lay);
Json levelMarker(const Layout& lay);
// The autopilot's points: 0.7 m above the road, from the spawn to 10 m past the finish line.
std::vector<V3> autopilotPoints(const Layout& lay);

}  // namespace game::track
