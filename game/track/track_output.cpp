/*
 * Turns a laid-out track into the JSON objects of a level. Road boxes become slabs, rails, guards
 * and walls; pillars, the autopilot's path and the planes below come from the whole layout.
 * Places, names and objects of a box are made by separate functions that must keep one order:
 * slab, then rail and guard of one side, rail and guard of the other, then the wall. Building a
 * template moves the extras out of the layout, so a layout can give them only once. The layout
 * must hold at least one sample.
 */
#include "game/track/track_output.h"

#include <algorithm>
#include <cmath>

namespace game::track {

namespace {

// No other part of the track lies under this point: a pillar may stand here.
bool clearBelow(const Layout& lay, V3 top, double w, double s) {
    // Checks one sample in three. A sample blocks the pillar when it is over 40 m away along the
    // road (nearer ones belong to the pillar's own stretch), more than 1.5 m below the top, and
    // closer on the ground than both half widths plus 3 m. For two roads 10 m wide that reach is
    // 13 m.
    for (size_t i = 0; i < lay.samples.size(); i += 3) {
        const Sample& smp = lay.samples[i];
        if (std::abs(smp.s - s) > 40 && smp.pos.y < top.y - 1.5 && hdist(smp.pos, top) < (smp.width + w) / 2 + 3)
            return false;
    }
    return true;
}

}  // namespace

SegmentShape segmentShape(const Segment& g) {
    SegmentShape sh;
    const double segLen = length(g.p1 - g.p0);
    sh.width = rounded(g.width);
    sh.length = rounded(segLen + g.extend);
    // Points into the segment, so the shape must not outlive it or be compared after the segment
    // has moved.
    sh.material = &g.material;
    sh.rails = g.rails, sh.back = g.back, sh.endWall = g.endWall;
    sh.hasFinishLine = bool(g.finishLine);
    // Measured from the slab's centre, while the segment counts from p0: on a 20 m box a line at 5
    // m lies at -5. The extension is left out because it lengthens the slab equally at both ends
    // and does not shift the centre.
    if (g.finishLine) sh.finishLine = rounded(-segLen / 2 + *g.finishLine);
    return sh;
}

void segmentPlacements(const Segment& g, std::vector<Placement>& out) {
    const V3 p0 = g.p0, p1 = g.p1;
    const V3 e = roadEuler(g.yaw, g.pitch, g.bank);
    const V3 up = rotate(e, {0, 1, 0});
    const V3 mid = lerp(p0, p1, 0.5);
    const double w = g.width;
    // p0 and p1 lie on the road's surface, so the centre drops half the thickness along the road's
    // own up, and the top face passes through them at any pitch or bank.
    out.push_back({mid - up * (kRoadThickness / 2), e});
    if (g.rails) {
        const V3 right = rotate(e, {1, 0, 0});
        // The +x side comes first, to match the "R" then "L" of segmentNames.
        for (int side : {1, -1}) {
            // The rail's inner face meets the edge of the road and its foot is level with the
            // surface. The guard's centre is then raised by half of both heights, which stands it
            // exactly on top of the rail.
            const V3 off = right * (side * (w / 2 + kRailWidth / 2)) + up * (kRailHeight / 2);
            out.push_back({mid + off, e});
            out.push_back({mid + off + up * ((kRailHeight + kGuardHeight) / 2), e});
        }
    }
    if (g.back || g.endWall) {
        const V3 fwd = rotate(e, {0, 0, 1});
        // A box gets one wall at most, and back wins when both flags are set. These heights are
        // repeated in segmentObjects and must stay equal there, or the wall would hang above the
        // road or sink into it.
        const double wallH = g.back ? 1.2 : 2.5;
        const V3 at = g.back ? p0 : p1;
        const double sign = g.back ? -1 : 1;
        // The wall is 1 m thick, so half a metre outward brings its inner face to the end point.
        // The lift follows the world's y, not the road's tilt.
        out.push_back({at + fwd * (sign * 0.5) + V3{0, wallH / 2, 0}, e});
    }
}

void segmentNames(const Segment& g, size_t i, std::vector<std::string>& out) {
    // Numbers start at 1: box 0 gives "Road 001", "Rail 001R", "Rail 001R Guard", "Rail 001L",
    // "Rail 001L Guard" and "Wall 001", as far as it has those parts.
    const std::string number = format("%03zu", i + 1);
    out.push_back("Road " + number);
    if (g.rails)
        for (const char* side : {"R", "L"}) {
            out.push_back("Rail " + number + side);
            out.push_back(out.back() + " Guard");
        }
    if (g.back || g.endWall) out.push_back("Wall " + number);
}

void segmentObjects(const Layout& lay, size_t i, std::vector<Json>& track, std::vector<Json>& rails) {
    const Segment& g = lay.segments[i];
    std::vector<Placement> at;
    std::vector<std::string> names;
    segmentPlacements(g, at);
    segmentNames(g, i, names);
    const double ln = length(g.p1 - g.p0) + g.extend;
    const double w = g.width;
    const V3 size{w, kRoadThickness, ln};
    // A slab: its end faces shade like the road, so pieces meeting at a bank or pitch change show no
    // dark seam across the road.
    Parts comps{boxCollider(size, {}, false, 0.9), mesh("slab", size, g.material)};
    std::vector<Json> children;
    if (g.finishLine) {
        const double segLen = length(g.p1 - g.p0);
        // A child of the slab, so it follows pitch and bank. It is 2 cm thick with its centre 1 cm
        // above the surface, hence its underside rests on the road; having no collider, it cannot
        // be felt by a car.
        children.push_back(placed("Finish Line", V3{0, kRoadThickness / 2 + 0.01, -segLen / 2 + *g.finishLine},
                                  std::nullopt, {mesh("box", {w, 0.02, 1.5}, mat::Finish, std::nullopt, false)}));
    }
    track.push_back(placed(names[0], at[0].position, at[0].rotation, std::move(comps), std::move(children)));
    // Entry 0 was the slab. From here k walks places and names together, so the wall is entry 5
    // behind rails and entry 1 without them.
    size_t k = 1;
    if (g.rails)
        for (int side = 0; side < 2; ++side) {
            const V3 rsize{kRailWidth, kRailHeight, ln};
            // No friction on the rail and its guard: a car slides along them instead of being turned
            // into them or lifted.
            rails.push_back(placed(names[k], at[k].position, at[k].rotation,
                                   {boxCollider(rsize, {}, false, 0), mesh("box", rsize, mat::Rail)}, {}, nullptr,
                                   kRailLayer));
            ++k;
            // The guard has a collider but no mesh: it holds a car in above the rail without being
            // seen.
            rails.push_back(placed(names[k], at[k].position, at[k].rotation,
                                   {boxCollider({kRailWidth, kGuardHeight, ln}, {}, false, 0)}, {}, nullptr,
                                   kGuardLayer));
            ++k;
        }
    if (g.back || g.endWall) {
        const double wallH = g.back ? 1.2 : 2.5;
        // Wide enough to close off both rails as well as the road.
        const V3 wsize{w + 2 * kRailWidth, wallH, 1.0};
        rails.push_back(placed(names[k], at[k].position, at[k].rotation,
                               {boxCollider(wsize, {}, false, 0.3), mesh("box", wsize, mat::Rail)}));
    }
}

std::vector<Json> pillarObjects(const Layout& lay) {
    // Pillars under the road every 30 m or so, down into the haze; looks only.
    std::vector<Json> pillars;
    // A distance along the whole track that carries over from box to box, so short boxes do not
    // bring the pillars closer together.
    double nextPillar = 0.0;
    for (const Segment& g : lay.segments) {
        const double segStart = g.s0;
        const double segLength = length(g.p1 - g.p0);
        while (nextPillar <= segStart + segLength) {
            // A mark that falls in a gap is passed over without a pillar. If one box ends at 50
            // and the next starts at 70, the mark at 60 is dropped and the next one tried is 90.
            if (nextPillar >= segStart) {
                const double t = (nextPillar - segStart) / std::max(segLength, 1e-6);
                const V3 top = lerp(g.p0, g.p1, t);
                // Height from the slab's underside down to y = -40, where restTemplate lays the
                // ground.
                const double h = top.y - kRoadThickness - (-40.0);
                // A blocked pillar is left out, not shifted. Names count the pillars made, so they
                // stay consecutive.
                if (!clearBelow(lay, top, g.width, nextPillar)) {
                    nextPillar += 30.0;
                    continue;
                }
                pillars.push_back(placed(format("Pillar %03zu", pillars.size() + 1),
                                         V3{top.x, top.y - kRoadThickness - h / 2, top.z}, V3{0, g.yaw, 0},
                                         {mesh("box", {std::min(g.width * 0.4, 3.0), h, 2.0}, mat::Pillar)}));
            }
            nextPillar += 30.0;
        }
    }
    return pillars;
}

std::vector<V3> autopilotPoints(const Layout& lay) {
    std::vector<V3> pts{{kSpawn.x, kStartTop + kPathHeight, kSpawn.z}};
    const Sample* last = &lay.samples[0];
    for (size_t i = 1; i < lay.samples.size(); ++i) {
        const Sample& smp = lay.samples[i];
        if (smp.s > lay.pathEnd) break;
        // Compared with the last point kept, not the previous sample, so a slow bend adds up until
        // it counts. A 5 degree turn makes a point after 3 m but has to wait if only 2 m have
        // passed; straight road gets one about every 8 m.
        const bool turned = std::abs(smp.yaw - last->yaw) > 4 || std::abs(smp.pitch - last->pitch) > 3;
        const bool gapEdge = smp.road != last->road;
        if (smp.s - last->s >= 8 || (turned && smp.s - last->s >= 2.5) || (gapEdge && smp.s - last->s >= 1)) {
            pts.push_back(smp.pos + V3{0, kPathHeight, 0});
            last = &smp;
        }
    }
    // The path ends exactly at pathEnd, wherever the samples fall. The layout must have a pose
    // there, since the result is used unchecked.
    pts.push_back(lay.at(lay.pathEnd)->pos + V3{0, kPathHeight, 0});
    return pts;
}

Json levelTemplate(Layout& lay) {
    std::vector<Json> track, rails;
    // Reserved: a big list grown step by step frees its old buffers among the many small nodes.
    track.reserve(lay.segments.size());
    rails.reserve(lay.segments.size() * 4 + 2);
    for (size_t i = 0; i < lay.segments.size(); ++i) segmentObjects(lay, i, track, rails);
    Json level = restTemplate(lay);
    Json& children = level["children"];
    std::vector<Json> all;
    all.reserve(children.size() + 2);
    all.push_back(group("Track", std::move(track)));
    if (!rails.empty()) all.push_back(group("Rails", std::move(rails)));
    // children still refers into level, so its entries are moved out first and the whole list is
    // then put back with the road in front.
    for (Json& c : children) all.push_back(std::move(c));
    children = Json(std::move(all));
    return level;
}

Json restTemplate(Layout& lay) {
    double minX = lay.samples[0].pos.x, maxX = minX, minZ = lay.samples[0].pos.z, maxZ = minZ;
    for (const Sample& smp : lay.samples) {
        minX = std::min(minX, smp.pos.x), maxX = std::max(maxX, smp.pos.x);
        minZ = std::min(minZ, smp.pos.z), maxZ = std::max(maxZ, smp.pos.z);
    }
    const double cx = (minX + maxX) / 2, cz = (minZ + maxZ) / 2;
    // Leaves 200 m on either side of the centre line's bounds: x from -50 to 150 gives a centre of
    // 50 and a width of 600.
    const double sx = maxX - minX + 400, sz = maxZ - minZ + 400;

    std::vector<Json> children;
    for (int g = 0; g < GroupCount; ++g)
        if (!lay.groups[g].empty()) children.push_back(group(kGroupNames[g], std::move(lay.groups[g])));
    children.push_back(group("Pillars", pillarObjects(lay)));
    children.push_back(
        placed("Death Plane", V3{cx, kDeathY, cz}, std::nullopt, {boxCollider({sx, 4, sz}, {}, true)}, {}, tag::Death));
    children.push_back(placed("Ground", V3{cx, -40.0, cz}, std::nullopt,
                              {mesh("plane", {sx * 3, 1, sz * 3}, mat::Grass, std::nullopt, false)}));
    children.push_back(placed("AutopilotPath", std::nullopt, std::nullopt, {waypointPath(autopilotPoints(lay))}, {},
                              tag::AutopilotPath));
    return Json{{"name", lay.root},
                {"comment", "Built by the track builder (game/track) from assets/levels/" + lay.where.file
                                + "; edit the track file, not this one."},
                {"children", std::move(children)}};
}

// The finish must be set. A level without a movable gets a fixed pose far off, so the entry has
// the same fields either way.
Json levelMarker(const Layout& lay) {
    static const Json farAway = {{"position", {800.0, -120.0, 800.0}}, {"rotation", {0.0, 0.0, 0.0}}};
    return {{"index", lay.index},
            {"title", lay.title},
            {"finish", *lay.finish},
            {"movable", lay.movable ? *lay.movable : farAway}};
}

}  // namespace game::track
