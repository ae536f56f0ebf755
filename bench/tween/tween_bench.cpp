// Cost of one whole engine frame with 1,000 running tweens and 200 path followers, next to the same
// objects with no tweening work (the engine's own per-component cost) and each kind on its own.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/path/path_follower.h"
#include "engine/tween/tween.h"

namespace {

class Idle : public sky::Component {};  // stands in for a tween or follower: same objects, no work

// The engine owns the scene through scenes(); `scene` is only a borrowed pointer and is valid as
// long as `engine` lives.
struct Bench {
    sky::Engine engine{sky::EngineConfig{}, std::make_unique<sky::TestPlatform>()};
    sky::Scene* scene;
    Bench(int tweens, int followers, bool idle) {
        engine.log().setEcho(false);
        engine.scenes().setActive(std::make_unique<sky::Scene>("bench", 1));
        scene = engine.scenes().active();
        for (int i = 0; i < tweens; ++i) {
            auto* o = scene->create("Tweened");
            // Lays the objects out in rows of 40, so object 85 stands at x = 5, z = 2.
            o->transform().setPosition({float(i % 40), 0, float(i / 40)});
            if (idle) { o->addComponent<Idle>(); continue; }
            auto* t = o->addComponent<sky::TweenComponent>();
            sky::TweenDef lift;
            lift.id = "lift";
            lift.property = sky::TweenProperty::LocalPosition;
            lift.to = {0, 3, 0};
            lift.relative = true;
            // Seven durations from 1.0 to 1.6 s (object 9 gets 1.2) keep the tweens from all
            // turning round in the same frame.
            lift.duration = 1.0f + float(i % 7) * 0.1f;
            lift.loops = -1;
            lift.loopType = sky::LoopType::Yoyo;
            t->tweens.push_back(lift);
            t->play();
        }
        // Built in each variant, even the idle one or with no followers, so compared runs hold the
        // same number of objects.
        auto* track = scene->create("Track");
        auto* path = track->addComponent<sky::WaypointPath>();
        path->points = {{0, 0, 0}, {50, 0, 0}, {50, 5, 50}, {0, 5, 60}, {-20, 0, 30}, {-10, 0, 5}};
        path->closed = true;
        for (int i = 0; i < followers; ++i) {
            auto* o = scene->create("Rider");
            if (idle) { o->addComponent<Idle>(); continue; }
            auto* f = o->addComponent<sky::PathFollower>();
            f->path = path;
            f->speed = 5.0f + float(i % 10);
            f->loop = true;
        }
        // Done in the constructor, so the cost of the first frame stays out of the loop that run()
        // times.
        engine.frame(1.0f / 60);  // start everything
    }
};

// Setup happens before the timed loop. The engine is not reset between iterations, so each one
// measures the next frame of a continuing run.
void run(benchmark::State& state, int tweens, int followers, bool idle) {
    Bench b(tweens, followers, idle);
    for (auto _ : state) b.engine.frame(1.0f / 60);
}

void BM_Frame_1000Tweens_200Followers(benchmark::State& s) { run(s, 1000, 200, false); }
// The baseline: 1,000 plus 200 objects as above, so the difference between the two results is the
// cost of the tween and follower work.
void BM_Frame_SameObjectsIdle(benchmark::State& s) { run(s, 1000, 200, true); }
void BM_Frame_1000TweensOnly(benchmark::State& s) { run(s, 1000, 0, false); }
void BM_Frame_200FollowersOnly(benchmark::State& s) { run(s, 0, 200, false); }

BENCHMARK(BM_Frame_1000Tweens_200Followers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame_SameObjectsIdle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame_1000TweensOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame_200FollowersOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
