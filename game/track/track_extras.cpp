/*
 * Places the things that stand on or beside a finished track: coins, checkpoints, water, hammers,
 * barrels and scenery. placeMarker looks a marker's kind up in a table and calls the matching
 * function, which reads its settings from the piece's JSON, samples the track at a distance along
 * it and adds the built objects to the groups of the shared Layout. That Layout also hands out
 * names, counts features and reports errors, for which the current piece number must be set first.
 * Hammers and barrels come back through placeMarker with a trigger marker that lists the objects
 * to start.
 */
#include "game/track/track_extras.h"

#include <cmath>

namespace game::track {

namespace {

// Only the yaw is used, so the direction stays level on slopes and banked road, and distances to
// the side do not change the height.
V3 leftOf(double yaw) { return rotate({0, yaw, 0}, {-1, 0, 0}); }

// The box is 5 m high with its middle 2.5 m up, so it starts at the road, and it reaches 1 m past
// either edge: 10 m wide on an 8 m road. The objects in m.refs are what its animation player acts
// on.
void trigger(Layout& lay, const Marker& m) {
    const Sample a = lay.roadStretch(m.s, m.s + 2, "the trigger of " + m.name, m.piece, false);
    lay.groups[Movers].push_back(placed(m.name, a.pos + V3{0, 2.5, 0}, roadEuler(a.yaw, a.pitch, 0),
                                        {boxCollider({a.width + 2, 5, 2}, {}, true), animationPlayer(m.refs)}));
}

void coins(Layout& lay, const Json& piece, double s) {
    const std::string kind = choice(lay.where, piece, "kind", "coin", {"coin", "double", "triple"});
    const int count = int(num(lay.where, piece, "count", 1, 1, 50));
    const double spacing = num(lay.where, piece, "spacing", 6, 1, 50);
    const double offset = num(lay.where, piece, "offset", 0, -15, 15);
    const double height = num(lay.where, piece, "height", 1.0, 0.5, 12);
    // The size also sets the pickup box, which is 0.8 m larger each way: 1.8 m for a single coin,
    // 2.5 m for a triple one.
    const double size = kind == "coin" ? 1.0 : kind == "double" ? 1.35 : 1.7;
    const char* base = kind == "coin" ? "Coin" : kind == "double" ? "Double Coin" : "Triple Coin";
    const char* tagName = kind == "coin" ? tag::Coin : kind == "double" ? tag::DoubleCoin : tag::TrippleCoin;
    for (int i = 0; i < count; ++i) {
        // Only the end of the track matters here, not whether there is road, so coins may hang
        // over a gap. With count 3 and spacing 6 they stand at s, s + 6 and s + 12.
        const auto a = lay.at(s + i * spacing);
        if (!a) lay.fail(format("coin %d lies beyond the track", i + 1));
        const auto [right, up] = lay.frame(*a);
        // Offset and height follow the track's own right and up, so a row keeps its place over
        // tilted road.
        const V3 p = a->pos + right * offset + up * height;
        const std::string name = lay.name(base);
        // The quarter turn stands the flat cylinder on its edge. It sits on a child so that the
        // parent can spin about the upright axis.
        Json disc = placed("Disc", std::nullopt, V3{0, 0, 90}, {mesh("cylinder", {size, 0.18, size}, mat::Coin)});
        lay.groups[Coins].push_back(
            placed(name, p, V3{0, a->yaw, 0},
                   {boxCollider({size + 0.8, size + 0.8, size + 0.8}, {}, true), rotator({0, 1, 0}, 120)},
                   {std::move(disc)}, tagName));
        // Counts single coins, not pieces: a row of five adds five.
        ++lay.counts[kind];
    }
}

// The word on the checkpoint arches, in block letters on a 3 x 5 grid of cells (build_levels.py's
// SIGN_LETTERS): per letter its bars as column, row, columns wide, rows high, row 0 at the bottom.
struct SignBar {
    int col, row, wide, high;
};
struct SignLetter {
    char letter;
    std::vector<SignBar> bars;
};
constexpr const char* kSignWord = "CHECKPOINT";
constexpr double kSignCell = 0.12;  // metres; the word is 39 cells (4.68 m) wide, 5 (0.6 m) high
// Letters are at most 3 cells wide, which leaves one empty cell between them.
constexpr int kSignPitch = 4;       // cells from one letter to the next
// The beam's top is at 5.3 + 0.2 = 5.5 m, and half the board's height is 0.48 m, which gives 5.98.
constexpr double kSignY = 5.98;     // the board's middle above the road, standing on the arch's beam
const V3 kSignSize{5.2, 0.96, 0.12};

// Returns a reference into a table built once. A letter that is not in it gets a lasting empty
// list, so it draws nothing; a new word in kSignWord needs its letters added here.
const std::vector<SignBar>& signBars(char letter) {
    static const std::vector<SignLetter> letters = {
        {'C', {{0, 0, 1, 5}, {1, 4, 2, 1}, {1, 0, 2, 1}}},
        {'H', {{0, 0, 1, 5}, {2, 0, 1, 5}, {1, 2, 1, 1}}},
        {'E', {{0, 0, 1, 5}, {1, 4, 2, 1}, {1, 2, 1, 1}, {1, 0, 2, 1}}},
        {'K', {{0, 0, 1, 5}, {1, 2, 1, 1}, {2, 3, 1, 2}, {2, 0, 1, 2}}},
        {'P', {{0, 0, 1, 5}, {1, 4, 1, 1}, {1, 2, 1, 1}, {2, 2, 1, 3}}},
        {'O', {{0, 0, 1, 5}, {2, 0, 1, 5}, {1, 4, 1, 1}, {1, 0, 1, 1}}},
        {'I', {{1, 1, 1, 3}, {0, 4, 3, 1}, {0, 0, 3, 1}}},
        {'N', {{0, 0, 1, 5}, {2, 0, 1, 5}, {1, 2, 1, 2}}},
        {'T', {{0, 4, 3, 1}, {1, 0, 1, 4}}},
    };
    for (const SignLetter& l : letters)
        if (l.letter == letter) return l.bars;
    static const std::vector<SignBar> none;
    return none;
}

// The board on a checkpoint arch with CHECKPOINT in white bars on the face the car comes to.
Json checkpointSign() {
    const std::string word = kSignWord;
    // Half the word's width in cells, taken off below to centre it: (4 * 10 - 1) / 2 = 19.5. The 1
    // is the gap after the last letter.
    const double half = double(kSignPitch * int(word.size()) - 1) / 2.0;
    std::vector<Json> comps;
    comps.push_back(mesh("box", kSignSize, mat::Blue));
    for (size_t k = 0; k < word.size(); ++k)
        for (const SignBar& b : signBars(word[k])) {
            // The middle of the bar, since a mesh is placed by its centre. The upright of the
            // first C gives (0 + 0.5 - 19.5) * 0.12 = -2.28 m.
            const double x = (double(kSignPitch * int(k) + b.col) + b.wide / 2.0 - half) * kSignCell;
            // 2.5 is half of the five rows, so a bar of full height lands at 0.
            const double y = (b.row + b.high / 2.0 - 2.5) * kSignCell;
            // The bar is 0.04 m thick and its middle lies 0.02 m in front of the board, so its
            // back touches the board's face without sharing space with it.
            comps.push_back(mesh("box", {b.wide * kSignCell, b.high * kSignCell, 0.04}, mat::White,
                                 V3{x, y, -(kSignSize.z / 2 + 0.02)}, false));
        }
    return placed("Sign", V3{0, kSignY, 0}, std::nullopt, std::move(comps));
}

void checkpoint(Layout& lay, const Json&, double s) {
    // Asks for road from 3 m before the arch to 3 m after it.
    const Sample a = lay.roadStretch(s - 3, s + 3, "a checkpoint", lay.where.piece);
    lay.feature("checkpoints");
    const double w = a.width;
    const std::string name = lay.name("Check Point");
    const V3 e{0.0, a.yaw, 0.0};  // level: no -0 of a pitch to write
    Json flagObj = placed("Flag", V3{0, 2.3, 0}, std::nullopt,
                          {mesh("box", {w + 1.4, 0.6, 0.1}, mat::Green, std::nullopt, false)});
    // The trigger and the arch are two objects at the same place: this one carries the tag and the
    // trigger box, the arch only solid posts and looks. The flag's 2.3 m counts from the trigger's
    // middle, so it hangs 4.8 m above the road.
    lay.groups[Checkpoints].push_back(placed(name, a.pos + V3{0, 2.5, 0}, e, {boxCollider({w + 2, 5, 2}, {}, true)},
                                             {std::move(flagObj)}, tag::CheckPoint));
    std::vector<Json> posts;
    for (int side : {1, -1})
        // Solid, outside the rails: the follow camera's probe keeps the camera out of them.
        posts.push_back(placed(side > 0 ? "Post R" : "Post L", V3{side * (w / 2 + 0.9), 2.6, 0}, std::nullopt,
                               {boxCollider({0.4, 5.2, 0.4}), mesh("box", {0.4, 5.2, 0.4}, mat::White)}));
    // Its half length, w / 2 + 1.1, ends level with the outer faces of the posts, which stand at w
    // / 2 + 0.9 and are 0.4 m thick.
    posts.push_back(placed("Beam", V3{0, 5.3, 0}, std::nullopt, {mesh("box", {w + 2.2, 0.4, 0.5}, mat::Blue)}));
    posts.push_back(checkpointSign());
    lay.groups[Checkpoints].push_back(placed(name + " Arch", a.pos, e, {}, std::move(posts)));
}

void water(Layout& lay, const Json& piece, double s) {
    const double ln = num(lay.where, piece, "length", 60, 10, 600);
    const double wd = num(lay.where, piece, "width", 50, 10, 600);
    // The marker is the near edge of the water, so the middle lies half a length on: 30 m for the
    // default 60. It is held to the track's end, so water near the finish is still placed.
    const auto a = lay.at(std::min(s + ln / 2, lay.s));
    if (!a) lay.fail("water lies beyond the track");
    lay.feature("water");
    // The height is the same for all water, however high the track runs above it.
    const V3 centre{a->pos.x, kWaterY, a->pos.z};
    const std::string name = lay.name("Water");
    // The trigger box is shifted down by half its height, so its top lies at the surface and it
    // reaches 5 m below.
    lay.groups[Hazards].push_back(placed(
        name, centre, V3{0, a->yaw, 0},
        {boxCollider({wd, 5, ln}, V3{0, -2.5, 0}, true), mesh("water", {wd, 0.2, ln}, mat::Water, std::nullopt, false)},
        {}, tag::UnderWater));
}

// Where the gameplay scene's moving parts (two hammers swinging across a 10 m road, posts 6 m either side
// of the marker) stand in this level. 'offset' moves them sideways off the driving line, onto a wide
// platform, so the autopilot passes beside them.
void movable(Layout& lay, const Json& piece, double s) {
    if (lay.movable) lay.fail("a second 'movable' marker: a level has one place for the moving parts");
    const double offset = num(lay.where, piece, "offset", 0, -30, 30);
    // The road must hold the posts, 6 m either side of the shifted middle, with 0.5 m to spare. An
    // offset of 4 asks for at least 2 * (4 + 6.5) = 21 m, and a negative offset asks for the same.
    const double need = offset != 0 ? std::max(kMovableWidth, 2 * (std::abs(offset) + 6.5)) : kMovableWidth;
    const Sample a
        = lay.roadStretch(s, s + kMovableLength, "the movable-objects marker", lay.where.piece, true, need, true);
    // Read without a test, which relies on roadStretch having accepted the whole stretch just
    // before.
    const Sample mid = *lay.at(s + kMovableLength / 2);
    const V3 right = lay.frame(mid).first;
    lay.movable = Json{{"position", vec(mid.pos + right * offset)}, {"rotation", vec({0, a.yaw, 0})}};
    lay.feature("movable hammers");
}

void windmill(Layout& lay, const Json& piece, double s) {
    const std::string side = choice(lay.where, piece, "side", "left", {"left", "right"});
    const double dist = num(lay.where, piece, "distance", 26, 12, 200);
    // A marker's "at" can point before the start or past the end. Scenery then stands at the
    // nearest end of the track, and the clamp is also what lets the sample be read without a test.
    const Sample a = *lay.at(std::min(std::max(s, 0.0), lay.s));
    V3 base = a.pos + leftOf(a.yaw) * (side == "left" ? dist : -dist);
    // The foot is at a fixed height and only the top follows the track. With the track at y = 10
    // the top is at 24 and the tower is 64 m high, so its middle goes 32 m above the base.
    base = {base.x, -40.0, base.z};
    const double top = a.pos.y + 14;
    const std::string name = lay.name("Windmill");
    // The hub faces the track; the blades turn about the hub's forward axis.
    const double face = a.yaw + (side == "left" ? 90 : -90);
    std::vector<Json> blades;
    // Each 10 m blade is shifted 5 m along its own length, so its root sits at the hub and the
    // turn swings it round there: 45, 135, 225 and 315 degrees.
    for (int k = 0; k < 4; ++k)
        blades.push_back(placed(format("Blade %d", k), std::nullopt, V3{0, 0, 45.0 + 90 * k},
                                {mesh("box", {1.6, 10, 0.3}, mat::White, V3{0, 5, 0})}));
    Json hub = placed("Hub", V3{0, top - base.y, 0}, V3{0, face, 0},
                      {rotator({0, 0, 1}, 45), mesh("sphere", {2.2, 2.2, 2.2}, mat::Red)}, std::move(blades));
    Json tower = placed("Tower", V3{0, (top - base.y) / 2, 0}, std::nullopt,
                        {mesh("cylinder", {2.4, top - base.y, 2.4}, mat::White)});
    lay.groups[Decor].push_back(placed(name, base, std::nullopt, {}, {std::move(tower), std::move(hub)}));
    lay.feature("windmills");
}

void balloon(Layout& lay, const Json& piece, double s) {
    const std::string side = choice(lay.where, piece, "side", "left", {"left", "right"});
    const double dist = num(lay.where, piece, "distance", 30, 12, 200);
    const double height = num(lay.where, piece, "height", 12, -20, 60);
    const Sample a = *lay.at(std::min(std::max(s, 0.0), lay.s));
    const V3 p = a.pos + leftOf(a.yaw) * (side == "left" ? dist : -dist) + V3{0, height, 0};
    const std::string name = lay.name("Balloon");
    static const char* colours[] = {mat::Red, mat::Purple, mat::Orange, mat::Blue};
    // The colour follows from the level's entry for this name and wraps after four, so the same
    // file gives the same colours on each build.
    const char* col = colours[lay.names["Balloon"] % 4];
    // The tween's target is a full position, not a step, so p is added to the 2.5 m rise.
    lay.groups[Decor].push_back(
        placed(name, p, std::nullopt,
               {rotator({0, 1, 0}, 15),
                tweenComponent({tween("lvl_balloon", "localPosition", p + V3{0, 2.5, 0}, 3.0, "inOutSine", -1, "yoyo")},
                               true)},
               {placed("Envelope", std::nullopt, std::nullopt, {mesh("sphere", {6, 7, 6}, col)}),
                placed("Basket", V3{0, -5, 0}, std::nullopt, {mesh("box", {1.6, 1.2, 1.6}, mat::Bridge)})}));
}

void bomb(Layout& lay, const Json& piece, double s) {
    const double offset = num(lay.where, piece, "offset", 0, -15, 15);
    const auto a = lay.at(s);
    // Refuses both a place beyond the track and one on the track without road. The sample is read
    // right after, so fail() must not return.
    if (!a || !a->road) lay.fail("a bomb needs road under it");
    const auto [right, up] = lay.frame(*a);
    const V3 p = a->pos + right * offset + up * 0.8;
    lay.feature("bombs");
    lay.groups[Hazards].push_back(placed(
        lay.name("Bomb"), p, std::nullopt,
        {sphereCollider(0.9, true), mesh("sphere", {1.2, 1.2, 1.2}, mat::Red), rotator({0, 1, 0}, 90)},
        {placed("Fuse", V3{0, 0.75, 0}, std::nullopt, {mesh("cylinder", {0.12, 0.4, 0.12}, mat::White)})}, tag::Bomb));
}

// Pendulum hammers along both road edges, swinging in the direction of travel; the middle of the road
// stays clear. With 'trigger' they hang still until the car passes the trigger that far ahead.
void hammers(Layout& lay, const Json& piece, double s) {
    const int count = int(num(lay.where, piece, "count", 3, 1, 12));
    const double spacing = num(lay.where, piece, "spacing", 10, 5, 40);
    const double trig = num(lay.where, piece, "trigger", 0, 0, 150);
    // The last pair's place: with count 3 and spacing 10 it is s + 20. The whole row, with 3 m
    // more at each end, is checked once, and the samples in the loop are read without a test
    // because of it.
    const double end = s + spacing * (count - 1);
    const Sample a = lay.roadStretch(s - 3, end + 3, "hammers", lay.where.piece, true, 8, true);
    lay.feature(trig != 0 ? "triggered hammers" : "swinging hammers");
    const double w = a.width;
    std::vector<std::string> refs;
    for (int i = 0; i < count; ++i) {
        const Sample b = *lay.at(s + i * spacing);
        const V3 left = leftOf(b.yaw);
        for (int side : {1, -1}) {
            const std::string name = lay.name("Hammer");
            const double pivotH = 7.5;
            // The pivot is 0.6 m inside the edge and the head 1.3 m wide, so on an 8 m road the
            // heads leave 2 * (4 - 0.6 - 0.65) = 5.5 m clear. Side 1 is the left.
            const double lateral = side * (w / 2 - 0.6);
            const V3 pivot = b.pos + left * lateral + V3{0, pivotH, 0};
            // The two hammers of a pair start on opposite swings, and so do neighbours along the
            // road: the first pair has left 1 and right -1, the second the reverse.
            const int phase = (i + (side > 0 ? 1 : 0)) % 2 ? 1 : -1;
            const int swing = 50;
            // Hanging straight, the head's middle is 7.5 - 6.2 = 1.3 m above the road, so its
            // underside clears the road by 0.5 m.
            Json head = placed("Head", V3{0, -6.2, 0}, std::nullopt,
                               {boxCollider({1.3, 1.6, 2.6}), mesh("box", {1.3, 1.6, 2.6}, mat::Red)});
            Json arm = placed("Arm", V3{0, -3.1, 0}, std::nullopt, {mesh("box", {0.25, 6.2, 0.25}, mat::Steel)});
            // Goes from the starting angle to its opposite, 50 to -50 degrees or back. The yaw is
            // repeated in the target because the tween sets the whole rotation.
            Json tw = tween("lvl_hammer", "localRotation", {double(-phase * swing), b.yaw, 0}, 1.3, "inOutSine", -1,
                            "yoyo");
            lay.groups[Movers].push_back(placed(name, pivot, V3{double(phase * swing), b.yaw, 0},
                                                {kinematicBody(), tweenComponent({std::move(tw)}, trig == 0)},
                                                {std::move(arm), std::move(head)}));
            // Collected in either case, but used only when a trigger is asked for.
            refs.push_back(lay.ref("Movers", name));
        }
        // The gantry they hang from.
        const std::string gname = lay.name("Gantry");
        // The beam's underside is at 7.65 m, just above the pivots at 7.5, and its ends meet the
        // outer faces of the posts.
        Parts parts{placed("Post R", V3{w / 2 + 0.9, 4, 0}, std::nullopt, {mesh("box", {0.5, 8, 0.5}, mat::Steel)}),
                    placed("Post L", V3{-w / 2 - 0.9, 4, 0}, std::nullopt, {mesh("box", {0.5, 8, 0.5}, mat::Steel)}),
                    placed("Beam", V3{0, 7.9, 0}, std::nullopt, {mesh("box", {w + 2.3, 0.5, 0.6}, mat::Steel)})};
        lay.groups[Decor].push_back(placed(gname, b.pos, V3{0, b.yaw, 0}, {}, std::move(parts)));
    }
    if (trig != 0) {
        const std::string sname = lay.name("Hammer Sound");
        lay.groups[Movers].push_back(placed(sname, a.pos + V3{0, 4, 0}, std::nullopt, {audioSource("nitro", 0.7)}));
        refs.push_back(lay.ref("Movers", sname));
        // Has no data set, which works because placeMarker handles a trigger before it reads any.
        // It lies `trig` metres before the first pair.
        Marker t;
        t.kind = "trigger", t.piece = lay.where.piece, t.s = s - trig, t.refs = refs,
        t.name = lay.name("Hammer Trigger");
        placeMarker(lay, t);
    }
}

// Barrels that roll across the road ahead once the car passes this point, gone before it arrives.
void barrels(Layout& lay, const Json& piece, double s) {
    const int count = int(num(lay.where, piece, "count", 3, 1, 8));
    const double lead = num(lay.where, piece, "lead", 55, 35, 150);
    const double speed = num(lay.where, piece, "speed", 16, 6, 40);
    const std::string side = choice(lay.where, piece, "from", "left", {"left", "right"});
    const double cross = s + lead;
    // Barrels cross 4 m apart. With the defaults they cross at s + 55, 59 and 63, and the road is
    // checked from s + 53 to s + 69.
    const Sample a = lay.roadStretch(cross - 2, cross + 4 * count + 2, "barrels", lay.where.piece, false);
    // Called only for its check, so missing road is reported before anything is built; trigger()
    // samples the place again.
    lay.roadStretch(s, s + 2, "the barrel trigger", lay.where.piece, false);
    lay.feature("rolling barrels");
    std::vector<std::string> refs;
    const double w = a.width;
    // Turns "left" into 1 and "right" into -1, so one set of formulas serves both directions.
    const int sgn = side == "left" ? 1 : -1;
    for (int i = 0; i < count; ++i) {
        const Sample b = *lay.at(cross + 4 * i);
        const V3 left = leftOf(b.yaw);
        // From beside the road, across it, over the far edge and down out of sight.
        const std::vector<V3> pts{b.pos + (left * (sgn * (w / 2 + 6 + 3 * i)) + V3{0, 0.7, 0}),
                                  b.pos + (left * (-sgn * (w / 2 + 2)) + V3{0, 0.7, 0}),
                                  b.pos + (left * (-sgn * (w / 2 + 8)) + V3{0, -6, 0}),
                                  b.pos + (left * (-sgn * (w / 2 + 14)) + V3{0, -60, 0})};
        const std::string name = lay.name("Barrel");
        // The spinning drum is a child, so the barrel's collider and heading do not turn with it.
        // The sign makes it roll the way it travels.
        Json drum = placed("Drum", std::nullopt, V3{0, 0, 90},
                           {rotator({0, 1, 0}, -sgn * 500), mesh("cylinder", {1.3, 1.7, 1.3}, mat::Orange)});
        // The path is an object of its own, not a child, so the barrel does not carry its
        // waypoints along. The follower finds it by this exact name.
        lay.groups[Movers].push_back(placed(name + " Path", std::nullopt, std::nullopt, {waypointPath(pts)}));
        lay.groups[Movers].push_back(
            placed(name, pts[0], V3{0, b.yaw - sgn * 90, 0},
                   {kinematicBody(), capsuleCollider(0.65, 1.7, 0),
                    pathFollower(lay.ref("Movers", name + " Path") + ":WaypointPath", speed + 2 * i)},
                   {std::move(drum)}));
        refs.push_back(lay.ref("Movers", name));
    }
    // The ledge the barrels wait on beside the road (looks only).
    const Sample b = *lay.at(cross + 2 * (count - 1));
    const V3 left = leftOf(b.yaw);
    // Wide enough for the farthest start: three barrels need w / 2 + 12 m, and the ledge reaches w
    // / 2 + 16. It begins at the road's edge, and its top is level with the road there.
    const double ledgeW = 7 + 3 * count;
    lay.groups[Decor].push_back(placed(lay.name("Barrel Ledge"),
                                       b.pos + (left * (sgn * (w / 2 + ledgeW / 2)) + V3{0, -0.35, 0}), V3{0, b.yaw, 0},
                                       {mesh("box", {ledgeW, 0.7, 4.0 * count + 2}, mat::Bridge)}));
    const std::string sname = lay.name("Barrel Sound");
    lay.groups[Movers].push_back(placed(sname, a.pos, std::nullopt, {audioSource("nitro", 0.9)}));
    refs.push_back(lay.ref("Movers", sname));
    Marker t;
    t.kind = "trigger", t.piece = lay.where.piece, t.s = s, t.refs = refs, t.name = lay.name("Barrel Trigger");
    placeMarker(lay, t);
}

using Place = void (*)(Layout&, const Json&, double);
struct Extra {
    const char* kind;
    Place place;
};
// A new kind needs its function and one entry here; isExtra and placeMarker both read this table.
// "trigger" is not in it, so isExtra answers false for that.
constexpr Extra kExtras[]
    = {{"coins", coins}, {"checkpoint", checkpoint}, {"water", water},     {"movable", movable}, {"windmill", windmill},
       {"bomb", bomb},   {"hammers", hammers},       {"barrels", barrels}, {"balloon", balloon}};

}  // namespace

bool isExtra(const std::string& kind) {
    for (const Extra& e : kExtras)
        if (kind == e.kind) return true;
    return false;
}

void placeMarker(Layout& lay, const Marker& m) {
    // Set before any setting is read, so that an error names the right piece.
    lay.where.piece = m.piece;
    if (m.kind == "trigger") {
        trigger(lay, m);
        // Leaves where.piece set. When hammers or barrels call this, the outer placeMarker is
        // still at work on the same piece and clears it at its end.
        return;
    }
    // "at" shifts the thing along the track from the marker: a marker at 100 with "at" 20 places
    // it at 120. From here on m.data must not be null.
    const double s = m.s + num(lay.where, *m.data, "at", 0, -200, 2000);
    for (const Extra& e : kExtras)
        if (m.kind == e.kind) e.place(lay, *m.data, s);
    lay.where.piece = -1;
}

}  // namespace game::track
