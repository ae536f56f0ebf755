#include "game/track/track_preview.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <unordered_map>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/io/load_context.h"
#include "engine/io/scene_file.h"
#include "engine/io/template.h"
#include "game/track/track_output.h"

namespace game::track {

namespace {

// The parts of a road box its objects are made from (its place along the line only moves pillars).
bool sameBox(const Segment& a, const Segment& b) {
    auto same = [](V3 x, V3 y) { return x.x == y.x && x.y == y.y && x.z == y.z; };
    return same(a.p0, b.p0) && same(a.p1, b.p1) && a.yaw == b.yaw && a.pitch == b.pitch && a.bank == b.bank &&
           a.width == b.width && a.rails == b.rails && a.material == b.material && a.extend == b.extend &&
           a.back == b.back && a.endWall == b.endWall && a.finishLine == b.finishLine;
}

size_t shapeHash(const SegmentShape& sh) {
    size_t h = std::hash<double>()(sh.width);
    auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(std::hash<double>()(sh.length));
    mix(std::hash<double>()(sh.finishLine));
    mix(std::hash<std::string>()(*sh.material));
    mix(size_t(sh.rails) | size_t(sh.back) << 1 | size_t(sh.endWall) << 2 | size_t(sh.hasFinishLine) << 3);
    return h;
}

// A place as the loader reads it from the template: to the millimetre, in floats, and none when it is zero
// (the template leaves a zero place out).
bool nonzero(V3 v) { return std::abs(v.x) > 1e-9 || std::abs(v.y) > 1e-9 || std::abs(v.z) > 1e-9; }
sky::Vec3 asWritten(V3 v) {
    if (!nonzero(v)) return {};
    return {float(rounded(v.x)), float(rounded(v.y)), float(rounded(v.z))};
}
sky::Quat rotationAsWritten(V3 euler) {
    return nonzero(euler) ? sky::Quat::euler(asWritten(euler)) : sky::Quat::identity();
}

// Two objects of a template that differ at most in their places (position and rotation, theirs or their
// children's).
bool sameApartFromPlaces(const nlohmann::json& a, const nlohmann::json& b) {
    if (!a.is_object() || !b.is_object()) return a == b;
    auto skip = [](const std::string& key) { return key == "position" || key == "rotation"; };
    size_t keys = 0;
    for (auto it = a.begin(); it != a.end(); ++it) {
        if (skip(it.key())) continue;
        ++keys;
        const auto other = b.find(it.key());
        if (other == b.end()) return false;
        if (it.key() == "children") {
            if (!it->is_array() || !other->is_array() || it->size() != other->size()) return false;
            for (size_t k = 0; k < it->size(); ++k)
                if (!sameApartFromPlaces((*it)[k], (*other)[k])) return false;
        } else if (*it != *other) {
            return false;
        }
    }
    for (auto it = b.begin(); it != b.end(); ++it)
        if (!skip(it.key())) --keys;
    return keys == 0;
}

// Moves a live object made from `was` (and its children) to the places `now` gives.
sky::Vec3 readPlace(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) return {};
    return {float((*it)[0].get<double>()), float((*it)[1].get<double>()), float((*it)[2].get<double>())};
}
bool repose(sky::SceneObject& o, const nlohmann::json& was, const nlohmann::json& now) {
    const auto samePlace = [&](const char* key) {
        const auto a = was.find(key), b = now.find(key);
        return (a == was.end()) == (b == now.end()) && (a == was.end() || *a == *b);
    };
    if (!samePlace("position")) o.transform().setLocalPosition(readPlace(now, "position"));
    if (!samePlace("rotation")) {
        const bool has = now.contains("rotation");
        o.transform().setLocalRotation(has ? sky::Quat::euler(readPlace(now, "rotation")) : sky::Quat::identity());
    }
    const auto kids = now.find("children");
    if (kids == now.end()) return true;
    if (kids->size() != o.children().size()) return false;
    const nlohmann::json& old = was["children"];
    for (size_t k = 0; k < kids->size(); ++k)
        if (!repose(*o.children()[k], old[k], (*kids)[k])) return false;
    return true;
}

// Calls `found` with each group of extras a reference in `object` points into ("/Level NN/Movers/...").
void referredGroups(const nlohmann::json& value, const std::string& prefix, const std::function<void(int)>& found) {
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        if (text.size() <= prefix.size() || text.compare(0, prefix.size(), prefix) != 0) return;
        const size_t end = text.find('/', prefix.size());
        const std::string group = text.substr(prefix.size(), end == std::string::npos ? end : end - prefix.size());
        const auto it = std::find(kGroupNames.begin(), kGroupNames.end(), group);
        if (it != kGroupNames.end()) found(int(it - kGroupNames.begin()));
    } else if (value.is_structured()) {
        for (const auto& item : value) referredGroups(item, prefix, found);
    }
}

void destroyAll(std::vector<sky::Ref<sky::SceneObject>>& list) {
    for (auto& r : list)
        if (auto* o = r.get()) sky::destroy(o);
    list.clear();
}

}  // namespace

TrackPreview::~TrackPreview() { clear(); }

void TrackPreview::stripPhysics(nlohmann::json& object) {
    static constexpr const char* kPhysics[] = {"BoxCollider", "SphereCollider", "CapsuleCollider", "RigidBody"};
    if (auto c = object.find("components"); c != object.end() && c->is_array()) {
        auto& list = c->get_ref<nlohmann::json::array_t&>();
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [](const nlohmann::json& comp) {
                                      const auto cls = comp.find("class");
                                      return cls != comp.end() && cls->is_string() &&
                                             std::find(std::begin(kPhysics), std::end(kPhysics),
                                                       cls->get_ref<const std::string&>()) != std::end(kPhysics);
                                  }),
                   list.end());
    }
    if (auto c = object.find("children"); c != object.end() && c->is_array())
        for (auto& child : *c) stripPhysics(child);
}

void TrackPreview::clear() {
    if (auto* r = root_.get()) sky::destroy(r);
    root_ = {};
    track_ = rails_ = {};
    rest_.clear();
    boxes_.clear();
}

// Builds `tree` (a root whose children are the objects wanted) through the loader's own checks, and puts
// a live copy of each child under `parent`.
bool TrackPreview::make(const nlohmann::json& tree, const std::string& what, sky::SceneObject* parent,
                        std::vector<sky::Ref<sky::SceneObject>>* out, std::string& error) {
    sky::Scene store("template:" + what, -1);
    sky::LoadContext ctx(what, sky::engine().assets());
    auto built = sky::buildObject(tree, &store, ctx, error);
    if (!built || !ctx.resolve({built.get()}, error) || !sky::validateTree(*built, what, error)) return false;
    for (const auto& child : built->children()) {
        sky::SceneObject* copy =
            sky::instantiate(*child, child->transform().position(), child->transform().rotation(), parent);
        if (copy && out) out->push_back(sky::Ref<sky::SceneObject>(copy));
    }
    return true;
}

bool TrackPreview::update(const nlohmann::json& doc, std::string& error, int index) {
    sky::Scene* scene = sky::engine().scenes().active();
    if (!scene) {
        error = "the track preview needs a scene";
        return false;
    }
    std::optional<Layout> lay;
    try {
        if (!doc.is_object()) throw TrackError("the track is not a track document");
        lay.emplace("the edited track", doc, index);
        lay->run();
    } catch (const TrackError& e) {
        error = e.what();
        return false;
    }
    // The rest of the level in parts: the extras' groups, then each other object on its own; a part whose objects are the same as last time keeps its live copy. Built
    // first, so that a part that does not build leaves everything as it was.
    nlohmann::json rest = restTemplate(*lay);
    // One slot per group of extras, so that a part keeps its place from one update to the next; groups
    // whose objects refer to each other's (a trigger playing a mover, a follower on its path) share the
    // slot of the first of them, as the references resolve within one part.
    std::vector<std::vector<nlohmann::json>> parts(GroupCount);
    std::array<int, GroupCount> slot;
    for (int g = 0; g < GroupCount; ++g) slot[size_t(g)] = g;
    const std::function<int(int)> top = [&](int g) { return slot[size_t(g)] == g ? g : top(slot[size_t(g)]); };
    std::array<nlohmann::json*, GroupCount> groups{};
    for (nlohmann::json& child : rest["children"]) {
        const std::string& name = child["name"].get_ref<const std::string&>();
        const auto extra = std::find(kGroupNames.begin(), kGroupNames.end(), name);
        if (!physics_) stripPhysics(child);
        if (extra == kGroupNames.end()) {
            parts.push_back({std::move(child)});
            continue;
        }
        const int g = int(extra - kGroupNames.begin());
        groups[size_t(g)] = &child;
        referredGroups(child, "/" + lay->root + "/", [&](int other) {
            const int a = top(g), b = top(other);
            if (a != b) slot[size_t(std::max(a, b))] = std::min(a, b);
        });
    }
    for (int g = 0; g < GroupCount; ++g)
        if (groups[size_t(g)]) parts[size_t(top(g))].push_back(std::move(*groups[size_t(g)]));
    struct Made {
        sky::Scene store{"template:the edited track", -1};
        std::unique_ptr<sky::SceneObject> root;
    };
    const bool fresh = !root_.get() || rootName_ != lay->root;
    std::vector<std::unique_ptr<Made>> made(parts.size());
    // A part that differs only in places (the extras and pillars after an edit near the start: the same
    // objects further along) keeps its objects and moves them.
    std::vector<char> moved(parts.size(), 0);
    for (size_t k = 0; k < parts.size(); ++k) {
        if (!fresh && k < rest_.size() && rest_[k].objects.size() == parts[k].size() &&
            rest_[k].json.size() == parts[k].size()) {
            bool same = true, placesOnly = true;
            for (size_t n = 0; n < parts[k].size() && placesOnly; ++n) {
                if (rest_[k].json[n] == parts[k][n]) continue;
                same = false;
                placesOnly = rest_[k].objects[n].get() && sameApartFromPlaces(rest_[k].json[n], parts[k][n]);
            }
            if (same) continue;
            if (placesOnly) {
                moved[k] = 1;
                continue;
            }
        }
        made[k] = std::make_unique<Made>();
        sky::LoadContext ctx("the edited track", sky::engine().assets());
        made[k]->root = sky::buildObject(nlohmann::json{{"name", lay->root}, {"children", parts[k]}},
                                         &made[k]->store, ctx, error);
        if (!made[k]->root || !ctx.resolve({made[k]->root.get()}, error) ||
            !sky::validateTree(*made[k]->root, "the edited track", error))
            return false;
    }

    if (fresh) {
        clear();
        rootName_ = lay->root;
        sky::SceneObject* fresh = scene->create(lay->root);
        root_ = sky::Ref<sky::SceneObject>(fresh);
        track_ = sky::Ref<sky::SceneObject>(scene->create("Track", fresh));
        rails_ = sky::Ref<sky::SceneObject>(scene->create("Rails", fresh));
    }
    sky::SceneObject* root = root_.get();
    rest_.resize(parts.size());
    for (size_t k = 0; k < parts.size(); ++k) {
        if (moved[k]) {
            bool ok = true;
            for (size_t n = 0; n < parts[k].size() && ok; ++n)
                ok = repose(*rest_[k].objects[n].get(), rest_[k].json[n], parts[k][n]);
            rest_[k].json = std::move(parts[k]);
            if (ok) continue;
            // A live tree that does not mirror its JSON (never expected): made again below.
            made[k] = std::make_unique<Made>();
            sky::LoadContext ctx("the edited track", sky::engine().assets());
            made[k]->root = sky::buildObject(nlohmann::json{{"name", lay->root}, {"children", rest_[k].json}},
                                             &made[k]->store, ctx, error);
            if (!made[k]->root || !ctx.resolve({made[k]->root.get()}, error)) return false;
            parts[k] = rest_[k].json;
        }
        if (!made[k]) continue;
        destroyAll(rest_[k].objects);
        rest_[k].json = std::move(parts[k]);
        // One copy of the part's root keeps the references among its objects; its children then sit
        // beside Track and Rails, and the empty copy goes.
        if (sky::SceneObject* copy = sky::instantiate(*made[k]->root, {}, sky::Quat::identity(), root)) {
            std::vector<sky::SceneObject*> kids;
            for (const auto& c : copy->children()) kids.push_back(c.get());
            for (sky::SceneObject* c : kids) {
                c->setParent(root, false);
                rest_[k].objects.push_back(sky::Ref<sky::SceneObject>(c));
            }
            sky::destroy(copy);
        }
    }

    // Road boxes: kept in place when unchanged; else moved (and renamed) from an old box of the same shape
    // that the new track does not keep, taking the last ones first, so that the boxes after an edit keep
    // their objects at their new places; made again when no box of their shape is left; the old boxes left
    // over go.
    const size_t count = lay->segments.size();
    std::vector<Box> old = std::move(boxes_);
    boxes_.clear();
    boxes_.resize(count);
    std::vector<char> taken(old.size(), 0);
    reused_ = moved_ = 0;
    for (size_t i = 0; i < std::min(count, old.size()); ++i)
        if (!old[i].objects.empty() && sameBox(old[i].segment, lay->segments[i])) {
            boxes_[i] = std::move(old[i]);
            taken[i] = 1;
            ++reused_;
        }
    std::unordered_map<size_t, std::vector<size_t>> spare;  // old boxes by their shape's hash, in order
    for (size_t j = 0; j < old.size(); ++j)
        if (!taken[j] && !old[j].objects.empty()) spare[shapeHash(segmentShape(old[j].segment))].push_back(j);
    std::vector<Placement> places;
    std::vector<std::string> names;
    for (size_t i = count; i-- > 0;) {
        if (!boxes_[i].objects.empty() || spare.empty()) continue;
        const Segment& g = lay->segments[i];
        const SegmentShape shape = segmentShape(g);
        const auto it = spare.find(shapeHash(shape));
        if (it == spare.end()) continue;
        auto& list = it->second;
        auto j = list.end();
        while (j != list.begin())
            if (segmentShape(old[*--j].segment) == shape) break;
        if (j == list.end() || !(segmentShape(old[*j].segment) == shape)) continue;
        Box& from = old[*j];
        const bool renamed = *j != i;
        list.erase(j);
        if (list.empty()) spare.erase(it);
        places.clear();
        segmentPlacements(g, places);
        names.clear();
        if (renamed) segmentNames(g, i, names);
        if (places.size() != from.objects.size()) continue;
        // A box's objects share its rotation: turned into a quaternion once.
        V3 euler = places[0].rotation;
        sky::Quat turn = rotationAsWritten(euler);
        for (size_t k = 0; k < places.size(); ++k) {
            sky::SceneObject* o = from.objects[k].get();
            if (!o) continue;
            const V3 e = places[k].rotation;
            if (e.x != euler.x || e.y != euler.y || e.z != euler.z) euler = e, turn = rotationAsWritten(e);
            o->transform().setLocalPosition(asWritten(places[k].position));
            o->transform().setLocalRotation(turn);
            if (renamed) o->setName(names[k]);
        }
        from.segment = g;
        boxes_[i] = std::move(from);
        ++moved_;
    }
    for (size_t j = 0; j < old.size(); ++j)
        if (!taken[j]) destroyAll(old[j].objects);  // the boxes neither kept nor moved
    std::vector<nlohmann::json> track, rails;
    std::vector<std::pair<size_t, size_t>> changed;  // box, how many of the rails' objects are its
    for (size_t i = 0; i < count; ++i) {
        Box& box = boxes_[i];
        if (!box.objects.empty()) continue;
        box.segment = lay->segments[i];
        const size_t before = rails.size();
        const size_t roads = track.size();
        segmentObjects(*lay, i, track, rails);
        if (!physics_) {
            for (size_t k = roads; k < track.size(); ++k) stripPhysics(track[k]);
            for (size_t k = before; k < rails.size(); ++k) stripPhysics(rails[k]);
        }
        changed.emplace_back(i, rails.size() - before);
    }
    rebuilt_ = changed.size();
    if (changed.empty()) return true;
    std::vector<sky::Ref<sky::SceneObject>> roads, railCopies;
    const size_t railCount = rails.size();
    if (!make({{"name", "Roads"}, {"children", std::move(track)}}, "the edited track", track_.get(), &roads, error))
        return false;
    if (railCount > 0 &&
        !make({{"name", "Rails"}, {"children", std::move(rails)}}, "the edited track", rails_.get(), &railCopies, error))
        return false;
    size_t r = 0;
    for (size_t k = 0; k < changed.size(); ++k) {
        auto& objects = boxes_[changed[k].first].objects;
        if (k < roads.size()) objects.push_back(roads[k]);
        for (size_t n = 0; n < changed[k].second && r < railCopies.size(); ++n) objects.push_back(railCopies[r++]);
    }
    return true;
}

}  // namespace game::track
