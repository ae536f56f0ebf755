/*
 * Turns one road piece of a track's JSON into boxes, path samples and objects in the shared
 * Layout. layRoadPiece finds the kind in a table and calls its function, which reads its numbers
 * and then lays from the cursor (position, yaw, pitch, bank and distance s). Each piece starts
 * where the one before left that cursor, so the pieces must be laid in file order. A kicker's
 * final pitch, for example, is the lip angle the next gap is judged by. A failed check can come
 * after part of a piece is laid, so a Layout that failed must not be carried on with.
 */
#include "game/track/track_pieces.h"

#include <cmath>
#include <unordered_map>

namespace game::track {

namespace {

// The piece's own material wins; `def` is only the fallback, and a null `def` falls back to the
// track's material as it stands at this piece.
std::string roadMaterial(const Layout& lay, const Json& piece, const char* def = nullptr) {
    return materialName(lay.where, piece, def ? std::string(def) : lay.material);
}

// Lays the start box centred on the origin, so distance 0 is its middle: with the default 16 m it
// runs from z = -8 to 8 and its s0 is -8. The segment is filled in by hand because half of it lies
// behind the first sample.
void start(Layout& lay, const Json& piece) {
    if (lay.where.piece != 0) lay.fail("'start' must be the first piece");
    const double ln = num(lay.where, piece, "length", 16, 14, 40);
    const double w = num(lay.where, piece, "width", 14, 10, 40);
    Segment g;
    g.p0 = {0.0, kStartTop, -ln / 2}, g.p1 = {0.0, kStartTop, ln / 2};
    g.width = w, g.rails = true, g.material = mat::Start, g.piece = 0, g.back = true, g.s0 = -ln / 2;
    lay.segments.push_back(g);
    lay.samples.push_back({0.0, lay.pos, 0.0, 0.0, 0.0, w, true, 0, true});
    lay.sampleTo({0.0, kStartTop, ln / 2}, 0.0, 0.0, 0.0, w, true);
}

// The optional arguments let bridge and platform share this code: a given width is used as it is,
// without asking pieceWidth, while `rails` and `material` are handed on as defaults.
void straight(Layout& lay, const Json& piece, const char* material = nullptr, std::optional<bool> rails = {},
              std::optional<double> width = {}) {
    const double ln = num(lay.where, piece, "length", std::nullopt, 1, 1000);
    const double w = width ? *width : lay.pieceWidth(piece);
    const bool r = lay.pieceRails(piece, rails);
    const std::string m = roadMaterial(lay, piece, material);
    // The length is measured along the current pitch, not on the ground: 20 m at 30 degrees climbs
    // 10 m.
    lay.roadTo(lay.pos + forward(lay.yaw, lay.pitch) * ln, lay.yaw, lay.pitch, lay.bank, w, r, m);
}

void bridge(Layout& lay, const Json& piece) {
    lay.feature("narrow bridge");
    const double w = num(lay.where, piece, "width", 5, 3, 12);
    straight(lay, piece, mat::Bridge, false, w);
}

void platform(Layout& lay, const Json& piece) {
    const double w = num(lay.where, piece, "width", 16, 8, 40);
    straight(lay, piece, nullptr, lay.pieceRails(piece, true), w);
}

// Changes height along half a cosine wave, level at both ends, which is why it must begin level.
// Here `length` is the ground distance, unlike in straight and slope.
void ramp(Layout& lay, const Json& piece) {
    lay.levelRequired("ramp");
    const double ln = num(lay.where, piece, "length", std::nullopt, 4, 400);
    const double rise = num(lay.where, piece, "rise", std::nullopt, -60, 60);
    // The wave is steepest halfway, where its gradient is rise * pi / (2 * length): 10 m over 40 m
    // gives 21.4 degrees and passes, 11 m gives 23.4 and fails.
    const double steepest = degrees(std::atan(std::abs(rise) * std::numbers::pi / (2 * ln)));
    if (steepest > 22)
        lay.fail(
            format("ramp of %g m over %g m is %.0f degrees at its steepest; keep it under 22", rise, ln, steepest));
    const double w = lay.pieceWidth(piece);
    const bool r = lay.pieceRails(piece);
    const std::string m = roadMaterial(lay, piece);
    const V3 base = lay.pos, fwd = forward(lay.yaw);
    const int n = std::max(4, int(std::ceil(ln / 2.0)));
    for (int i = 1; i <= n; ++i) {
        const double t = double(i) / n;
        const double h = rise * (1 - std::cos(std::numbers::pi * t)) / 2;
        const double slope = degrees(std::atan(rise * std::numbers::pi / (2 * ln) * std::sin(std::numbers::pi * t)));
        // Each point is worked out from `base` rather than from the previous point, so rounding
        // does not add up and the end is exactly `rise` higher. The last pitch is a literal 0
        // because sin(pi) in doubles is not quite zero.
        lay.roadTo(base + fwd * (ln * t) + V3{0, h, 0}, lay.yaw, i < n ? slope : 0.0, lay.bank, w, r, m, 0.05);
    }
    lay.pitch = 0.0;
}

// Bends the road from the current pitch to the target in even steps and leaves the cursor at the
// target pitch, so the next piece goes on at that angle. `key` names the field holding the target,
// as kicker calls it "angle".
void slope(Layout& lay, const Json& piece, const char* key = "to") {
    const double ln = num(lay.where, piece, "length", std::nullopt, 2, 200);
    const double to = num(lay.where, piece, key, std::nullopt, -30, 30);
    const double w = lay.pieceWidth(piece);
    const bool r = lay.pieceRails(piece);
    const std::string m = roadMaterial(lay, piece);
    const double p0 = lay.pitch;
    const int n = std::max(2, int(std::ceil(ln / 1.5)));
    for (int i = 1; i <= n; ++i) {
        // Each step heads along the pitch at its middle but ends with the pitch at its end. From 0
        // to 12 degrees over 6 m there are 4 steps, heading 1.5, 4.5, 7.5 and 10.5 and ending at
        // 3, 6, 9 and 12.
        const double mid = p0 + (to - p0) * (i - 0.5) / n;
        const V3 step = forward(lay.yaw, mid) * (ln / n);
        lay.roadTo(lay.pos + step, lay.yaw, p0 + (to - p0) * i / n, lay.bank, w, r, m, 0.05);
    }
}

void kicker(Layout& lay, const Json& piece) {
    lay.feature("jump");
    slope(lay, piece, "angle");
}

void gap(Layout& lay, const Json& piece) {
    const double ln = num(lay.where, piece, "length", std::nullopt, 1, 60);
    const double drop = num(lay.where, piece, "drop", 0, -10, 30);
    const double land = num(lay.where, piece, "land", 0, 0, 30);
    // A gap is itself sampled as not road, so this also turns down two gaps in a row.
    if (lay.samples.empty() || !lay.samples.back().road) lay.fail("a gap must follow road");
    lay.feature("jump");
    // Kept before sampleTo is given the landing pitch; the speed check below needs the angle the
    // car leaves at.
    const double lip = lay.pitch;
    // The length is level whatever the lip's angle, and a negative `drop` puts the far side
    // higher.
    const V3 p1 = lay.pos + forward(lay.yaw) * ln + V3{0, -drop, 0};
    // `land` counts downhill as positive, hence the minus: 10 makes the far side start at a pitch
    // of -10 degrees.
    lay.sampleTo(p1, lay.yaw, -land, lay.bank, lay.samples.back().width, false);
    const auto need = takeoffSpeed(ln, drop, lip);
    if (!need || *need > kMaxSpeed)
        lay.fail(
            format("gap of %g m (drop %g m, lip %.0f degrees) can't be jumped by the car at %g m/s: "
                   "add a kicker, shorten the gap or lower the far side",
                   ln, drop, lip, kMaxSpeed));
    lay.gaps.push_back({lay.where.piece, ln, drop, lip, *need});
}

void curve(Layout& lay, const Json& piece) {
    const double angle = num(lay.where, piece, "angle", std::nullopt, -360, 360);
    const double radius = num(lay.where, piece, "radius", std::nullopt, 8, 1000);
    const double bank = num(lay.where, piece, "bank", 0, 0, 35);
    const double w = lay.pieceWidth(piece);
    // Keeps the inner edge, at radius minus half the width, at least half a road width from the
    // centre of the turn.
    if (radius < w) lay.fail(format("curve radius %g m is tighter than the road is wide (%g m)", radius, w));
    const bool r = lay.pieceRails(piece);
    if (bank > 0) lay.feature("banked curve");
    const double sign = angle > 0 ? 1.0 : -1.0;  // > 0 turns right (clockwise seen from above, +x is right)
    const double total = std::abs(angle);
    const double arc = radians(total) * radius;
    // As a share of the arc: a 100 m arc gives 0.2, while a 40 m arc would need 0.5 and is held to
    // 0.3, leaving a fully banked middle. The 1e-6 keeps an arc of zero from dividing by zero.
    const double ease = std::min(0.3, 20.0 / std::max(arc, 1e-6));  // bank in and out over 20 m (or 30 % of the arc)
    const double yaw0 = lay.yaw, bank0 = lay.bank;
    // Bank at share t of the arc. An unbanked curve unwinds evenly whatever bank it was entered
    // with; a banked one rises from 0 and returns to 0, negative for a right turn and positive for
    // a left.
    auto bankAt = [&](double t) {
        if (bank == 0) return bank0 * (1 - t);
        return -sign * (bank * std::min(smooth(t / ease), smooth((1 - t) / ease)));
    };
    // Steps of at most 3 degrees and 3 m, and while the bank changes at most 0.4 degrees of bank: where two
    // pieces of different bank meet, one stands above the other at the road's edge by half the width times
    // the change (4 cm on a 12 m road), a sliver the slab mesh shades as road.
    std::vector<double> ts;
    // Splits [t0, t1] evenly by whichever limit asks for the most steps. An unbanked 90 degree
    // curve of radius 30 gets 30 steps from its angle; at radius 100 its 157 m arc asks for 53.
    auto parts = [&](double t0, double t1, double extra) {
        const int n = std::max(1, int(std::ceil(std::max({(t1 - t0) * total / 3.0, (t1 - t0) * arc / 3.0, extra}))));
        for (int k = 1; k <= n; ++k) ts.push_back(t0 + (t1 - t0) * k / n);
    };
    if (bank > 0) {
        // The bank changes only in the two eased ends, so only they get the extra steps. The
        // factor 1.5 allows for an eased change being faster in its middle than on average.
        parts(0, ease, bank * 1.5 / kBankStep);
        parts(ease, 1 - ease, 0);
        parts(1 - ease, 1, bank * 1.5 / kBankStep);
    } else {
        parts(0, 1, std::abs(bank0) / kBankStep);
    }
    const std::string m = roadMaterial(lay, piece);
    double tPrev = 0.0;
    for (double t : ts) {
        const double step = radians(total * (t - tPrev));
        const double chord = 2 * radius * std::sin(step / 2);
        const double midYaw = yaw0 + sign * total * (t + tPrev) / 2;
        // The chord of a circle heads along the yaw halfway through the step. Dividing by the
        // pitch's cosine makes its ground length the chord, so a climbing curve keeps its radius
        // seen from above.
        const V3 delta = forward(midYaw, lay.pitch) * (chord / std::cos(radians(lay.pitch)));
        // The last argument covers the wedge that opens at the outer edge between two straight
        // boxes, about half the width times the turn in radians: on a 12 m road, 3 degrees give
        // 0.31 m, plus 0.05.
        lay.roadTo(lay.pos + delta, yaw0 + sign * total * t, lay.pitch, bankAt(t), w, r, m, w / 2 * step + 0.05);
        tPrev = t;
    }
    lay.bank = 0.0;
}

void finishPiece(Layout& lay, const Json& piece) {
    lay.levelRequired("finish");
    const double ln = num(lay.where, piece, "length", 50, 30, 100);
    const double w = num(lay.where, piece, "width", 16, 12, 40);
    // The line stands 4 m into the piece. The same 4.0 is given to the segment below, and
    // pathEnd's 14.0 is this plus 10, so the three must change together.
    const V3 line = lay.pos + forward(lay.yaw) * 4.0;
    lay.finish = Json{{"position", vec(line + V3{0, kFinishHeight / 2, 0})}, {"rotation", vec({0, lay.yaw, 0})}};
    lay.roadTo(lay.pos + forward(lay.yaw) * ln, lay.yaw, 0.0, 0.0, w, true, mat::Finish);
    lay.segments.back().endWall = true;
    lay.segments.back().finishLine = 4.0;
    // The autopilot stops at the end of its path: 10 m past the line, leaving room to brake.
    lay.pathEnd = lay.s - ln + 14.0;
}

// A gap filled by a deck that slides in when the car passes a trigger `lead` metres before it.
void slideBridge(Layout& lay, const Json& piece) {
    lay.levelRequired("slidebridge");
    const double ln = num(lay.where, piece, "length", 16, 6, 40);
    const double w = lay.pieceWidth(piece);
    const std::string side = choice(lay.where, piece, "from", "left", {"left", "right", "below"});
    const double lead = num(lay.where, piece, "lead", 60, 40, 150);
    lay.feature("triggered moving platform");
    const double s0 = lay.s;
    const V3 p0 = lay.pos;
    const V3 p1 = p0 + forward(lay.yaw) * ln;
    lay.roadTo(p1, lay.yaw, 0.0, 0.0, w, false, mat::Bridge, 0.0, false);
    const V3 mid = lerp(p0, p1, 0.5);
    // Lowered by half the thickness so that the deck's top, not its middle, comes level with the
    // road.
    const V3 centre = mid + V3{0, -kRoadThickness / 2, 0};
    const V3 left = rotate({0, lay.yaw, 0}, {-1, 0, 0});
    // At the sides the deck's middle waits its own width plus 8 m away, which leaves 8 m clear
    // between its edge and the road's.
    const V3 off = side == "left" ? left * (w + 8) : side == "right" ? left * -(w + 8) : V3{0, -14.0, 0};
    const std::string name = lay.name("Slide Bridge");
    // The extra 0.2 m laps the deck 0.1 m over the road at each end.
    const V3 deckSize{w, kRoadThickness, ln + 0.2};
    Json deck = placed(name, centre + off, V3{0, lay.yaw, 0},
                       {kinematicBody(), boxCollider(deckSize, {}, false, 0.9), mesh("box", deckSize, mat::Bridge),
                        tweenComponent({tween("lvl_slide_bridge", "localPosition", centre, 1.1, "outCubic")})});
    Json dust = placed(name + " Dust", mid + V3{0, 0.3, 0}, V3{-90, 0, 0}, {dustBurst({0.78, 0.72, 0.62})});
    Json thud = placed(name + " Sound", mid, std::nullopt, {audioSource("splash", 0.8)});
    auto& movers = lay.groups[Movers];
    movers.push_back(std::move(deck));
    movers.push_back(std::move(dust));
    movers.push_back(std::move(thud));
    Marker trig;
    trig.kind = "trigger", trig.piece = lay.where.piece, trig.s = s0 - lead, trig.name = name + " Trigger";
    // These references are built from the names given to the three objects above, so a changed
    // name or suffix must change in both places.
    trig.refs = {lay.ref("Movers", name), lay.ref("Movers", name + " Dust"), lay.ref("Movers", name + " Sound")};
    lay.markers.push_back(std::move(trig));
}

// Looks only: a narrow ribbon under the car's wheels along its prepared loop (heading +z).
Json loopTrack(const std::string& name, V3 start, double forwardMove) {
    // Consecutive loop points, given as (z, y), are joined by boxes, which takes kLoopSteps + 1
    // points.
    std::vector<Json> parts;
    const auto pts = loopPoints(forwardMove);
    for (int k = 0; k < kLoopSteps; ++k) {
        const auto [z0, y0] = pts[k];
        const auto [z1, y1] = pts[k + 1];
        const double alpha = degrees(std::atan2(y1 - y0, z1 - z0));
        // A positive turn about x tips the nose down, so a climbing part needs the negative angle.
        const V3 e{-alpha, 0, 0};
        const V3 up = rotate(e, {0, 1, 0});
        const V3 mid{0, (y0 + y1) / 2, (z0 + z1) / 2};
        const double ln = std::hypot(z1 - z0, y1 - y0) + 0.6;
        // The box is 0.4 thick, so moving it 0.2 along its own down puts its upper face on the
        // path, also where the loop is upside down.
        parts.push_back(placed(format("Part %d", k + 1), mid - up * 0.2, e, {mesh("box", {4.5, 0.4, ln}, mat::Blue)}));
        for (int side : {1, -1})
            parts.push_back(placed(format("Curb %d%s", k + 1, side > 0 ? "R" : "L"),
                                   mid + V3{side * 2.4, 0, 0} + up * 0.15, e,
                                   {mesh("box", {0.3, 0.7, ln}, mat::White)}));
    }
    return placed(name, start, std::nullopt, {}, std::move(parts));
}

// Looks only: a ring standing across the road for the car to roll through.
Json loopRing(const std::string& name, V3 centre, double yaw, double radius, double lift, const char* material) {
    std::vector<Json> parts;
    constexpr int n = 24;
    for (int k = 0; k < n; ++k) {
        const double a = 2 * std::numbers::pi * (k + 0.5) / n;
        // Angle 0 is the bottom of the ring, which stands `lift` above `centre`; turning each part
        // by the same angle about z lays it along the circle.
        const V3 p{radius * std::sin(a), radius + lift - radius * std::cos(a), 0};
        const V3 size{2 * std::numbers::pi * radius / n + 0.1, 0.5, 0.8};
        parts.push_back(placed(format("Part %02d", k + 1), p, V3{0, 0, degrees(a)}, {mesh("box", size, material)}));
    }
    return placed(name, centre, V3{0, yaw, 0}, {}, std::move(parts));
}

void stunt(Layout& lay, const Json& piece) {
    lay.levelRequired("stunt");
    const std::string kind = choice(lay.where, piece, "kind", "jump", {"jump", "loop", "roll"});
    // Wraps the yaw into [-180, 180), so whole turns do not count: 359.8 becomes -0.2 and passes,
    // -350 becomes 10 and fails.
    double heading = std::fmod(lay.yaw + 180, 360.0);
    if (heading < 0) heading += 360.0;
    heading -= 180;
    if (std::abs(heading) > 0.5)
        // The car's prepared move is a relative move in world axes, made for a car heading +z.
        lay.fail(
            format("a stunt needs road heading the way the car starts (+z); here it heads %.0f degrees off: "
                   "turn the track back first",
                   heading));
    const double w = lay.pieceWidth(piece);
    const double fwd = stuntForward(kind);
    lay.feature("stunt " + kind);
    std::string title = kind;
    title[0] = char(std::toupper(title[0]));
    const std::string name = lay.name("Stunt " + title);
    const double s0 = lay.s;
    // The box is 5 m high and raised 2.5 m, so it stands on the road, and it reaches 1 m past each
    // edge. It is placed before any road is laid, while the cursor is still at the piece's start.
    lay.groups[Stunts].push_back(placed(name, lay.pos + V3{0, 2.5, 0}, V3{0, lay.yaw, 0},
                                        {boxCollider({w + 2, 5, 2}, {}, true), carAnimationPlayer(stuntId(kind))}, {},
                                        tag::CarAnimationPlayer));
    const std::string m = roadMaterial(lay, piece);
    const bool rails = lay.pieceRails(piece);
    if (kind == "loop") {
        // The car is carried round a loop that stands on the road; the road goes on beneath it.
        const V3 from = lay.pos;
        lay.roadTo(lay.pos + forward(lay.yaw) * (fwd + 45), lay.yaw, 0, 0, w, rails, m);
        // The car's own move starts a frame after its front meets the trigger, about 2.5 m short of it.
        lay.groups[Stunts].push_back(loopTrack(name + " Track", from + forward(lay.yaw) * -2.5, fwd));
    } else {
        // With the 8 m run-up, the upper limit keeps the far lip no further on than the end of the
        // prepared move.
        const double g = num(lay.where, piece, "gap", kind == "jump" ? 18 : 10, 4, fwd - 8);
        const double runup = 8.0;
        lay.roadTo(lay.pos + forward(lay.yaw) * runup, lay.yaw, 0, 0, w, rails, m);
        const V3 lip = lay.pos;
        lay.sampleTo(lay.pos + forward(lay.yaw) * g, lay.yaw, 0, 0, w, false);
        // Landing: from the far lip to well past where the prepared move ends.
        const double land = std::max(fwd - runup - g, 0.0) + 45;
        // The road ends 45 m past the move, as under the loop: a move of 40 m with a gap of 18
        // gives 59 m of landing, and 8 + 18 + 59 = 85.
        lay.roadTo(lay.pos + forward(lay.yaw) * land, lay.yaw, 0, 0, w, rails, m);
        if (kind == "roll")
            for (int k = 0; k < 3; ++k) {
                // Spaces the rings at a quarter, half and three quarters of the gap: 2.5, 5 and
                // 7.5 m for a gap of 10.
                const V3 c = lip + forward(lay.yaw) * (g * (k + 1) / 4);
                lay.groups[Stunts].push_back(
                    loopRing(lay.name("Roll Ring"), c, lay.yaw, w / 2 + 1.5, 1.0, mat::Orange));
            }
    }
    lay.stunts.push_back({lay.where.piece, kind, s0, fwd});
}

}  // namespace

// Solves the flight curve for the speed at which the car just reaches the far edge. It ignores
// kMaxSpeed; gap compares the two.
std::optional<double> takeoffSpeed(double gapLength, double drop, double lipPitch) {
    const double th = radians(lipPitch);
    const double x = gapLength + 1.0;
    const double c = std::cos(th);
    // y(x) = x tan th - g x^2 / (2 v^2 cos^2 th) >= -drop
    // The wheels and suspension take a landing 0.3 m short of the far edge's height.
    const double denom = 2 * c * c * (x * std::tan(th) + drop + 0.3);
    // Without this the root would be of a negative number or a division by zero. A level lip with
    // the far side 1 m higher gives 2 * (0 - 1 + 0.3) = -1.4: no speed is enough.
    if (denom <= 0) return std::nullopt;
    return std::sqrt(kG * x * x / denom);
}

bool layRoadPiece(Layout& lay, const std::string& kind, const Json& piece) {
    using Lay = void (*)(Layout&, const Json&);
    // Built once, on the first call. straight and slope are wrapped because their extra defaulted
    // parameters do not fit the two-argument function pointer.
    static const std::unordered_map<std::string, Lay> pieces{
        {"start", start},
        {"straight", [](Layout& l, const Json& p) { straight(l, p); }},
        {"bridge", bridge},
        {"platform", platform},
        {"ramp", ramp},
        {"slope", [](Layout& l, const Json& p) { slope(l, p); }},
        {"kicker", kicker},
        {"gap", gap},
        {"curve", curve},
        {"finish", finishPiece},
        {"slidebridge", slideBridge},
        {"stunt", stunt},
    };
    const auto it = pieces.find(kind);
    // An unknown kind is not an error here: the layout is left untouched and the caller decides.
    if (it == pieces.end()) return false;
    it->second(lay, piece);
    return true;
}

}  // namespace game::track
