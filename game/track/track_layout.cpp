/*
 * Walks a track's pieces from start to finish, moving one cursor, and then places the extras and
 * checks the finished road. Each road piece is laid by layRoadPiece, for which roadTo and sampleTo
 * record boxes and samples and advance the cursor; extras are only noted with their distance. The
 * samples are the shared record of the road: at interpolates between them, roadStretch and
 * checkStunts ask at, and checkOverlaps compares them directly. Hence the order in run: the whole
 * road, then overlaps, then markers, then stunts. A problem ends the walk with an exception and
 * leaves the layout half built.
 */
#include "game/track/track_layout.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "game/track/track_extras.h"
#include "game/track/track_pieces.h"

namespace game::track {

// `data` is a reference and the markers point into it, so the document must outlive the layout.
// The file name is set first so that the failures below can name it.
Layout::Layout(std::string fileName, const Json& doc, int levelIndex) : data(doc), index(levelIndex) {
    where.file = std::move(fileName);
    // The object root uses the index as it is, while the default title counts from one: index 0
    // gives "Level 00" and "Level 1".
    root = format("Level %02d", index);
    title = data.contains("title") ? data["title"] : Json(format("Level %d", index + 1));
    double number;
    if (!title.is_string() || numberOf(title, number))
        fail(format("'title' must be a text (got %s)", repr(title).c_str()));
    // Booleans are turned away before numberOf is asked, and infinite or NaN widths after it,
    // because later geometry divides and compares with this value.
    const Json w = data.contains("width") ? data["width"] : Json(12);
    if (w.is_boolean() || !numberOf(w, width) || !std::isfinite(width))
        fail(format("'width' must be a finite number (got %s)", repr(w).c_str()));
    rails = data.contains("rails") ? truthy(data["rails"]) : true;
    material = materialName(where, data, mat::Road);
}

void Layout::feature(const std::string& f) {
    // The binary search finds the place that keeps the list sorted; a feature already there is
    // left alone, so repeated calls are harmless.
    auto it = std::lower_bound(features.begin(), features.end(), f);
    if (it == features.end() || *it != f) features.insert(it, f);
}

void Layout::run() {
    const auto it = data.find("pieces");
    if (it == data.end() || !it->is_array() || it->empty())
        fail("no pieces: a track file is {\"pieces\": [{\"type\": \"start\"}, ..., {\"type\": \"finish\"}]}");
    const Json& pieces = *it;
    if (pieces.size() > kMaxPieces) fail(format("%zu pieces; a track has at most %zu", pieces.size(), kMaxPieces));
    for (size_t i = 0; i < pieces.size(); ++i) {
        where.piece = int(i);
        const Json& piece = pieces[i];
        double unused;
        if (!piece.is_object() || !piece.contains("type") || !piece["type"].is_string()
            || numberOf(piece["type"], unused))
            fail("a piece is an object with a \"type\"");
        const std::string& kind = piece["type"].get_ref<const std::string&>();
        // Tested before the kind is looked at, so extras after the finish are refused as well as
        // road.
        if (finish) fail(format("'%s' after the finish: the finish must be the last piece", kind.c_str()));
        if (i == 0 && kind != "start")
            fail("no spawn path: the first piece must be {\"type\": \"start\"}, the platform the car spawns on");
        if (layRoadPiece(*this, kind, piece)) continue;
        if (isExtra(kind)) {
            // Keeps the cursor's distance at this point and a pointer to the piece; the road
            // ahead, where the extra will stand, is not laid yet.
            markers.push_back({kind, int(i), &piece, s, {}, {}});
            continue;
        }
        fail(format("unknown piece '%s'", kind.c_str()));
    }
    where.piece = -1;
    if (!finish) fail("no finish: end the track with {\"type\": \"finish\"}");
    checkOverlaps();
    // The size is read again each round, so markers added during placing are placed by this same
    // loop. A reference would dangle if the vector grew.
    for (size_t i = 0; i < markers.size(); ++i) placeMarker(*this, Marker(markers[i]));  // a copy: placing may add
    checkStunts();
}

void Layout::sampleTo(V3 p1, double yaw1, double pitch1, double bank1, double w, bool road, bool fixed) {
    // The start values are copied because the cursor is overwritten at the end, and each sample is
    // interpolated from them.
    const V3 p0 = pos;
    const double yaw0 = yaw, pitch0 = pitch, bank0 = bank;
    const double d = length(p1 - p0);
    // Rounds up to steps of at most 1 m: 2.5 m gives 3 steps of 0.83 m. A move of no length still
    // adds one sample, so a change of angle or width on the spot is recorded.
    const int n = std::max(1, int(std::ceil(d / 1.0)));
    for (int i = 1; i <= n; ++i) {
        const double t = double(i) / n;
        // The line is straight, so a curve has to come as many short calls. Angles are blended as
        // plain numbers, without wrapping: going from 350 to 370 degrees turns by 20, but from 350
        // to 10 it would sweep back through 340. The starting point itself is not added, only
        // points after it.
        samples.push_back({s + d * t, lerp(p0, p1, t), yaw0 + (yaw1 - yaw0) * t, pitch0 + (pitch1 - pitch0) * t,
                           bank0 + (bank1 - bank0) * t, w, road, where.piece, fixed});
    }
    s += d;
    pos = p1, yaw = yaw1, pitch = pitch1, bank = bank1;
    if (s > kMaxLength) fail(format("the track is %.0f m long here; a track is at most %.0f m long", s, kMaxLength));
}

void Layout::roadTo(V3 p1, double yaw1, double pitch1, double bank1, double w, bool withRails, const std::string& mat,
                    double extend, bool fixed) {
    const V3 p0 = pos;
    // The box is recorded before sampleTo runs, since it needs the cursor's old position, angles
    // and distance. A moving part gets samples that count as road, but no static box.
    if (fixed) {
        const V3 delta = p1 - p0;
        Segment g;
        g.p0 = p0, g.p1 = p1;
        g.yaw = (yaw + yaw1) / 2;
        // The slope comes from the two end points, not from the cursor's pitch, so that the box
        // really reaches p1: a rise of 3 m over 4 m across gives about 36.9 degrees. Yaw and bank
        // are the mean of both ends.
        g.pitch = degrees(std::atan2(delta.y, std::hypot(delta.x, delta.z)));
        g.bank = (bank + bank1) / 2;
        g.width = w, g.rails = withRails, g.material = mat, g.extend = extend, g.piece = where.piece, g.s0 = s;
        segments.push_back(std::move(g));
    }
    sampleTo(p1, yaw1, pitch1, bank1, w, true, fixed);
}

std::optional<Sample> Layout::at(double d) const {
    if (d < 0 || d > s) return std::nullopt;
    size_t lo = 0, hi = samples.size() - 1;
    // Narrows down to two neighbours around d. With samples at 1, 2 and 3 m and d = 2.4, lo ends
    // at 2 m and hi at 3 m, and t becomes 0.4.
    while (hi - lo > 1) {
        const size_t m = (lo + hi) / 2;
        if (samples[m].s <= d)
            lo = m;
        else
            hi = m;
    }
    const Sample& a = samples[lo];
    const Sample& b = samples[hi];
    // Samples at the same distance would divide by zero. The clamp covers a distance before the
    // first sample, which then gets that sample's values.
    double t = b.s == a.s ? 0.0 : (d - a.s) / (b.s - a.s);
    t = std::clamp(t, 0.0, 1.0);
    // The stretch between two samples was laid by the piece of the later one, hence b.piece. Road
    // and fixed need both ends, so the metre leading into a gap already counts as gap.
    return Sample{d,
                  lerp(a.pos, b.pos, t),
                  a.yaw + (b.yaw - a.yaw) * t,
                  a.pitch + (b.pitch - a.pitch) * t,
                  a.bank + (b.bank - a.bank) * t,
                  a.width,
                  a.road && b.road,
                  b.piece,
                  a.fixed && b.fixed};
}

Sample Layout::roadStretch(double s0, double s1, const std::string& what, int piece, bool flat, double minWidth,
                           bool straight, bool fixedOnly) const {
    const auto first = at(s0);
    // Failures name the piece passed in, because where.piece is -1 once the walk is over.
    if (!first) fail(format("%s at %.0f m lies beyond the track", what.c_str(), s0), piece);
    // The small margin keeps the last step when rounding puts it a hair past s1.
    for (double d = s0; d <= s1 + 1e-6; d += 1.0) {
        const auto a = at(std::min(d, s));
        if (!a || d > s || !a->road)
            fail(format("%s needs road from %.0f m to %.0f m along the track; there is a gap or the end", what.c_str(),
                        s0, s1),
                 piece);
        if (fixedOnly && !a->fixed)
            fail(format("%s needs fixed road (not a moving platform) at %.0f m", what.c_str(), d), piece);
        if (flat && (std::abs(a->pitch) > 3 || std::abs(a->bank) > 3))
            fail(format("%s needs level road at %.0f m (pitch %.0f, bank %.0f degrees)", what.c_str(), d, a->pitch,
                        a->bank),
                 piece);
        if (a->width + 1e-6 < minWidth)
            fail(
                format("%s needs road at least %g m wide (%.0f m wide at %.0f m)", what.c_str(), minWidth, a->width, d),
                piece);
        // Compared with the first sample, not the previous one, so a gentle bend adds up: at half
        // a degree per metre the check fails 3 m in.
        if (straight && std::abs(a->yaw - first->yaw) > 1)
            fail(format("%s needs straight road from %.0f m to %.0f m", what.c_str(), s0, s1), piece);
    }
    return *first;
}

std::pair<V3, V3> Layout::frame(const Sample& a) const {
    const V3 e = roadEuler(a.yaw, a.pitch, a.bank);
    return {rotate(e, {1, 0, 0}), rotate(e, {0, 1, 0})};
}

std::string Layout::name(const std::string& base) {
    // A new base starts at zero in the map, so its first name ends in 1. Each call uses up a
    // number.
    const int n = ++names[base];
    return base + " " + std::to_string(n);
}

std::string Layout::ref(const std::string& groupName, const std::string& object) const {
    return "/" + root + "/" + groupName + "/" + object;
}

void Layout::levelRequired(const char* what) const {
    if (std::abs(pitch) > 0.01)
        fail(format("%s must start on level road (the road here climbs %.1f degrees)", what, pitch));
}

double Layout::pieceWidth(const Json& piece, std::optional<double> def) const {
    return num(where, piece, "width", def ? *def : width, 3, 40);
}

bool Layout::pieceRails(const Json& piece, std::optional<bool> def) const {
    return flag(where, piece, "rails", def ? *def : rails);
}

void Layout::checkOverlaps() const {
    constexpr double kCell = 8.0;
    struct KeyHash {
        size_t operator()(const std::pair<long, long>& k) const {
            return std::hash<long>()(k.first * 73856093L ^ k.second);
        }
    };
    // Sorts the samples into 8 m squares seen from above, so each is compared with nearby ones
    // instead of the whole track. Every second sample is used, those over gaps included. The
    // pointers hold because `samples` does not change here.
    std::unordered_map<std::pair<long, long>, std::vector<const Sample*>, KeyHash> grid;
    auto key = [&](const Sample& p) {
        // floor, not a cast: a cast rounds towards zero and would merge the squares on both sides
        // of it.
        return std::pair<long, long>{long(std::floor(p.pos.x / kCell)), long(std::floor(p.pos.z / kCell))};
    };
    for (size_t i = 0; i < samples.size(); i += 2) grid[key(samples[i])].push_back(&samples[i]);
    for (size_t i = 0; i < samples.size(); i += 2) {
        const Sample& smp = samples[i];
        const auto [kx, kz] = key(smp);
        for (long dx = -1; dx <= 1; ++dx)
            for (long dz = -1; dz <= 1; ++dz) {
                const auto cell = grid.find({kx + dx, kz + dz});
                if (cell == grid.end()) continue;
                for (const Sample* o : cell->second) {
                    // Skips the road just ahead, which is bound to be close, and everything
                    // earlier, so a pair is looked at from its earlier sample only.
                    if (o->s <= smp.s + 40) continue;
                    // Two roads 12 m wide clash when their centre lines are under 13.5 m apart
                    // seen from above and their heights differ by less than 8 m; a bridge 8 m up
                    // passes.
                    if (hdist(o->pos, smp.pos) < (o->width + smp.width) / 2 + 1.5 && std::abs(o->pos.y - smp.pos.y) < 8)
                        throw TrackError(
                            format("%s: piece %d: the track runs into piece %d (at %.0f m and %.0f m); "
                                   "turn or raise one of them",
                                   where.file.c_str(), o->piece, smp.piece, o->s, smp.s));
                }
            }
    }
}

void Layout::checkStunts() const {
    for (const Stunt& st : stunts)
        for (double d : {st.forward - 6, st.forward, st.forward + 12}) {
            const auto end = at(std::min(st.s0 + d, s));
            if (!end || !end->road)
                fail(format("the %s stunt ends over a gap: the car lands about %g m past its trigger", st.kind.c_str(),
                            st.forward),
                     st.piece);
        }
}

}  // namespace game::track
