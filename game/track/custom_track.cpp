/*
 * Keeps one custom track for the whole process, with its lazily made build, its run plan and its
 * last result. Setting or clearing the track marks the build stale and drops the cached template,
 * so the next scene copy goes through the template maker and buildActive again. The marker and the
 * maker share that one build, and a lock covers its making because the maker may run on a worker.
 */
#include "game/track/custom_track.h"

#include <cstdio>
#include <memory>
#include <mutex>

#include "engine/core/engine.h"
#include "engine/io/assets.h"
#include "engine/io/template.h"

namespace game::track {
namespace {

struct Active {
    std::unique_ptr<CustomTrack> track;
    // Built on first use; the maker may ask from a worker while the main thread reads the marker.
    std::mutex lock;
    // True once a build was tried, even if it failed, so a broken track is not rebuilt on each
    // request; the stored error is returned again instead.
    bool built = false;
    std::shared_ptr<const BuiltLevel> build;
    std::string error;
    CustomRunPlan plan;
    std::optional<CustomRunResult> lastRun;
};

Active& active() {
    static Active a;
    return a;
}

// A new track: the cached template of the one before must not be copied again.
void forgetTemplate() {
    if (sky::Engine* e = sky::Engine::current()) e->assets().forget<sky::Template>(kActiveTrackTemplate);
}

std::shared_ptr<const BuiltLevel> buildActive(std::string* error) {
    Active& a = active();
    // Held for the whole build, so a second caller waits and then receives the same result instead
    // of building twice.
    std::lock_guard<std::mutex> guard(a.lock);
    if (!a.built) {
        a.built = true;
        a.build.reset();
        a.error.clear();
        if (!a.track) {
            a.error = "no track is active";
        } else {
            auto out = std::make_shared<BuiltLevel>();
            const std::string name = (a.track->title.empty() ? std::string("track") : a.track->title) + ".track.json";
            // The result is stored only on success, so a null build always means failure, with the
            // reason in a.error.
            if (buildLevel(name, a.track->track.dump(), kCustomTrackIndex, *out, a.error)) a.build = std::move(out);
        }
    }
    if (!a.build && error) *error = a.error;
    return a.build;
}

}  // namespace

void setActiveTrack(CustomTrack t) {
    Active& a = active();
    {
        std::lock_guard<std::mutex> guard(a.lock);
        a.track = std::make_unique<CustomTrack>(std::move(t));
        a.built = false;
        a.build.reset();
        a.lastRun.reset();
    }
    // Runs after the new track is in place and the lock released, so a template made from here on
    // is built from the new track.
    forgetTemplate();
}

const CustomTrack* activeTrack() { return active().track.get(); }

void clearActiveTrack() {
    Active& a = active();
    {
        std::lock_guard<std::mutex> guard(a.lock);
        a.track.reset();
        a.built = false;
        a.build.reset();
        a.lastRun.reset();
        // setActiveTrack leaves the plan alone, so a plan set before the track is activated
        // survives; clearing the track resets it.
        a.plan = {};
    }
    forgetTemplate();
}

// The raw pointer stays valid because the shared state also owns the build; do not keep it past
// the next setActiveTrack or clearActiveTrack.
const BuiltLevel* activeBuild(std::string* error) { return buildActive(error).get(); }

std::string recordKey(int level) {
    if (const CustomTrack* t = activeTrack()) return t->id;
    char key[24];
    std::snprintf(key, sizeof key, "level %02d", level);
    return key;
}

void setCustomRunPlan(CustomRunPlan plan) { active().plan = std::move(plan); }
const CustomRunPlan& customRunPlan() { return active().plan; }

void reportCustomRun(CustomRunResult result) { active().lastRun = result; }
std::optional<CustomRunResult> lastCustomRun() { return active().lastRun; }
void clearLastCustomRun() { active().lastRun.reset(); }

void registerTrackTemplates() {
    sky::TemplateMaker maker;
    maker.fromMemory = true;
    maker.source = [](const std::string& name) {
        // Only "active" has a source here; any other name gets an empty string.
        return name == "active" ? std::string("the active track") : std::string();
    };
    maker.make = [](const std::string&, const std::string&, const std::string&, nlohmann::json& doc,
                    std::string& error) {
        const auto built = buildActive(&error);
        if (!built) return false;
        doc = built->level;  // a copy: the build stays for the markers and the next copy
        return true;
    };
    sky::registerTemplateMaker("tracks", std::move(maker));
}

}  // namespace game::track
