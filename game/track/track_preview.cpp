#include "game/track/track_preview.h"

#include <algorithm>
#include <memory>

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
    // The rest of the level in parts: the extras' groups together (they refer to each other), then each
    // other object on its own; a part whose objects are the same as last time keeps its live copy. Built
    // first, so that a part that does not build leaves everything as it was.
    nlohmann::json rest = restTemplate(*lay);
    std::vector<std::vector<nlohmann::json>> parts(1);
    for (nlohmann::json& child : rest["children"]) {
        const std::string& name = child["name"].get_ref<const std::string&>();
        const bool extra = std::find(kGroupNames.begin(), kGroupNames.end(), name) != kGroupNames.end();
        if (!physics_) stripPhysics(child);
        if (extra) parts[0].push_back(std::move(child));
        else parts.push_back({std::move(child)});
    }
    struct Made {
        sky::Scene store{"template:the edited track", -1};
        std::unique_ptr<sky::SceneObject> root;
    };
    const bool fresh = !root_.get() || rootName_ != lay->root;
    std::vector<std::unique_ptr<Made>> made(parts.size());
    for (size_t k = 0; k < parts.size(); ++k) {
        if (!fresh && k < rest_.size() && rest_[k].json == parts[k]) continue;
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

    // Road boxes: kept when unchanged, made again when not, dropped past the new end.
    const size_t count = lay->segments.size();
    for (size_t i = count; i < boxes_.size(); ++i) destroyAll(boxes_[i].objects);
    boxes_.resize(count);
    std::vector<nlohmann::json> track, rails;
    std::vector<std::pair<size_t, size_t>> changed;  // box, how many of the rails' objects are its
    reused_ = 0;
    for (size_t i = 0; i < count; ++i) {
        Box& box = boxes_[i];
        if (!box.objects.empty() && sameBox(box.segment, lay->segments[i])) {
            ++reused_;
            continue;
        }
        destroyAll(box.objects);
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
