#include "game/gameplay/custom_run.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/io/assets.h"
#include "engine/io/template.h"
#include "engine/physics/rigid_body.h"
#include "game/common/scene_helpers.h"
#include "engine/ui/text.h"
#include "game/gameplay/fading_label.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/level_par.h"
#include "game/state/level_catalogue.h"
#include "game/state/scene_names.h"
#include "game/track/custom_track.h"
#include "game/track/track_library.h"

namespace game {
namespace {

sky::TemplateRef customTemplate() {
    std::string error;
    auto tpl = sky::engine().assets().get<sky::Template>(track::kActiveTrackTemplate, &error);
    if (!tpl) sky::logError("The custom track cannot be played: " + error);
    return tpl;
}

bool readPose(const nlohmann::json& pose, sky::Vec3& pos, sky::Quat& rot) {
    if (!pose.is_object() || !pose.contains("position")) return false;
    const auto& p = pose["position"];
    if (!p.is_array() || p.size() != 3) return false;
    pos = {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
    sky::Vec3 e{};
    if (pose.contains("rotation") && pose["rotation"].is_array() && pose["rotation"].size() == 3)
        e = {pose["rotation"][0].get<float>(), pose["rotation"][1].get<float>(), pose["rotation"][2].get<float>()};
    rot = sky::Quat::euler(e);
    return true;
}

// Medal times of a custom track, by the library's rule (the built-in levels' par-time rule).
ParTimes authorParTimes(int64_t authorMs) {
    const track::MedalTimes m = track::medalTimes(authorMs);
    if (m.goldMs <= 0) return {};
    return {float(m.goldMs / 1000.0), float(m.silverMs / 1000.0), float(m.bronzeMs / 1000.0)};
}

// How far the proving car has come, for its progress bar.
struct Progress {
    bool started = false;
    sky::Vec3 last{};
    double travelled = 0;
    sky::Vec3 mark{};       // where the car last was 10 m away from the mark before...
    double sinceMark = 0;   // ...and the game seconds since
};

// A proving car that gets no further for this long has stuck: the track is not proved.
constexpr double kStuckSeconds = 20.0;

Progress& progress() {
    static Progress p;
    return p;
}

}  // namespace

bool customRun() { return track::activeTrack() != nullptr; }

std::string runTitle(int level) {
    if (const auto* t = track::activeTrack()) return t->title.empty() ? std::string("My track") : t->title;
    return LevelCatalogue::current().displayTitle(level);
}

bool prefetchCustomLevel() {
    if (!customRun()) return false;
    if (auto tpl = customTemplate()) tpl->prefetch();
    return true;
}

bool spawnCustomLevel(GameManager& gm) {
    if (!customRun()) return false;
    auto tpl = customTemplate();
    std::string error;
    if (!tpl || !tpl->ready(&error)) {
        if (tpl) sky::logError("The custom track cannot be played: " + error);
        return true;
    }
    sky::Vec3 at{};
    sky::Quat rot = sky::Quat::identity();
    if (auto* marker = gm.levelSpawnPosition.get()) {
        at = marker->transform().position();
        rot = marker->transform().rotation();
    }
    gm.levelClone = sky::instantiate(*tpl, at, rot);
    if (auto* level = gm.levelClone.get()) level->setActive(true);
    return true;
}

bool placeCustomMarkers(GameManager& gm) {
    if (!customRun()) return false;
    const track::BuiltLevel* built = track::activeBuild();
    if (!built) return true;
    sky::Vec3 pos;
    sky::Quat rot;
    if (auto* fin = gm.finalPoint.get(); fin && readPose(built->marker.value("finish", nlohmann::json()), pos, rot))
        fin->transform().setPositionAndRotation(pos, rot);
    if (auto* mov = gm.movableObjects.get()) {
        const auto movable = built->marker.value("movable", nlohmann::json());
        if (readPose(movable, pos, rot)) {
            mov->transform().setPositionAndRotation(pos, rot);
            mov->setActive(true);
        }
    }
    return true;
}

void startCustomRun(GameManager& gm) {
    if (!customRun()) return;
    progress() = {};
    if (track::customRunPlan().autopilot) {
        // Headless-fast: the same fixed steps, several a frame.
        sky::engine().time().timeScale = 4.0f;
        auto& hook = sky::engine().scenarioHooks().autopilot;
        std::string error;
        if (!hook || !hook(true, error)) sky::logError("The proving run has no autopilot: " + error);
    }
    const int n = track::customRunPlan().startCheckpoint;
    if (n < 0) return;
    auto* level = gm.levelClone.get();
    auto* car = gm.carClone.get();
    if (!level || !car) return;
    auto* arch = level->find("Checkpoints/Check Point " + std::to_string(n + 1));
    if (!arch) {
        sky::logWarn("The track has no checkpoint " + std::to_string(n + 1) + "; the test drive starts at the start");
        return;
    }
    // The trigger stands 2.5 m above the road; the car spawns 0.6 m above it, heading along the road.
    const sky::Vec3 p = arch->transform().position();
    car->transform().setPositionAndRotation({p.x, p.y - 1.9f, p.z}, arch->transform().rotation());
    clearVelocities(car->getComponent<sky::RigidBody>());
    if (auto* saver = gm.checkPointPositionSaver.get()) copyPose(*saver, *car);
    sky::logInfo("The test drive starts at checkpoint " + std::to_string(n + 1));
}

bool customRunFromStart() { return track::customRunPlan().startCheckpoint < 0; }

ParTimes runParTimes(int level) {
    const auto* t = track::activeTrack();
    if (!t) return levelParTimes(level);
    return authorParTimes(t->authorTimeMs);
}

void customRunFinished(double seconds, bool clean) {
    track::CustomRunResult r;
    r.timeMs = static_cast<int64_t>(seconds * 1000.0 + 0.5);
    r.clean = clean;
    r.fromStart = customRunFromStart();
    track::reportCustomRun(r);
    // A proving run is over at the line: its time is all the editor needs.
    if (track::customRunPlan().autopilot) leaveCustomRun();
}

void updateCustomRun(GameManager& gm) {
    if (!customRun() || !track::customRunPlan().autopilot) return;
    auto* car = gm.carClone.get();
    const track::BuiltLevel* built = track::activeBuild();
    if (!car || !built || built->length <= 0) return;
    Progress& p = progress();
    const sky::Vec3 now = car->transform().position();
    if (!p.started) p.mark = now;
    if (p.started) {
        const sky::Vec3 d{now.x - p.last.x, now.y - p.last.y, now.z - p.last.z};
        p.travelled += std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    }
    p.started = true;
    p.last = now;
    p.sinceMark += sky::engine().time().deltaTime;
    const sky::Vec3 m{now.x - p.mark.x, now.y - p.mark.y, now.z - p.mark.z};
    if (m.x * m.x + m.y * m.y + m.z * m.z > 100) p.mark = now, p.sinceMark = 0;
    if (p.sinceMark > kStuckSeconds) {
        sky::logInfo("The autopilot got no further for " + std::to_string(int(kStuckSeconds)) +
                     " s: the track is not proved");
        track::reportCustomRun({0, false, true});
        leaveCustomRun();
        return;
    }
    const double share = std::clamp(p.travelled / built->length, 0.0, 0.99);
    const int filled = int(share * 10 + 0.5);
    std::string bar = "[";
    for (int i = 0; i < 10; ++i) bar += i < filled ? "#" : "-";  // the interface font's own characters
    bar += "]";
    setLabel(gm.levelNumberText, "Proving with the autopilot  " + bar + "  " + std::to_string(int(share * 100)) + "%");
    if (auto* label = gm.levelNumberText.get())
        if (auto* fade = label->object().getComponent<FadingLabel>()) fade->showAgain();
}

bool customRunFailed() {
    if (!customRun() || !track::customRunPlan().autopilot) return false;
    sky::logInfo("The autopilot lost the car: the track is not proved");
    track::reportCustomRun({0, false, true});
    return leaveCustomRun();
}

bool leavesOnBack() { return customRun() && !track::customRunPlan().returnScene.empty(); }

bool leaveCustomRun() {
    if (!customRun()) return false;
    const std::string& target = track::customRunPlan().returnScene;
    auto& scenes = sky::engine().scenes();
    const std::string name = target.empty() ? std::string(scenes::Menu) : target;
    if (scenes.buildIndexOf(name) < 0 || !scenes.loadScene(name))
        sky::logError("GameManager: cannot leave the custom track for scene '" + name + "'");
    return true;
}

}  // namespace game
