// Per-frame cost of the core (10,000 objects with one updating component; 1,000 pending routines) and
// the load time of a 2,000-object scene file.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/io/registry.h"
#include "engine/io/scene_file.h"

namespace {

// Drives the core by hand on a TestPlatform, either with frames of a fixed 1/60 s or with repeated
// scene loads. The frame benchmarks each get a fresh engine and fill its active scene before the
// timed loop, while the load benchmark builds scenes from a file and never makes them active.
class Spinner : public sky::Component {
public:
    float angle = 0;
    void update() override { angle += sky::engine().time().deltaTime; }
    // At 1/60 s a frame, 1e9 seconds cannot pass during a run, so every started routine stays
    // pending.
    sky::Routine wait() { co_await sky::WaitSeconds{1e9f}; }
    static void reflect(sky::ClassBuilder<Spinner>& b) { b.field("angle", &Spinner::angle); }
};

class Label : public sky::Component {
public:
    std::string label;
    static void reflect(sky::ClassBuilder<Label>& b) { b.field("label", &Label::label); }
};

struct Fixture {
    sky::Engine engine{sky::EngineConfig{}, std::make_unique<sky::TestPlatform>()};
    Fixture() { engine.scenes().setActive(std::make_unique<sky::Scene>("bench", 1)); }
};

void BM_FrameWith10kUpdatingObjects(benchmark::State& st) {
    Fixture f;
    for (int i = 0; i < 10000; ++i) f.engine.scenes().active()->create("o")->addComponent<Spinner>();
    // One frame outside the timed loop, so that first-frame work on the new objects is not
    // measured.
    f.engine.frame(1.0f / 60);
    for (auto _ : st) f.engine.frame(1.0f / 60);
    st.SetLabel("10,000 objects, one update each");
}
BENCHMARK(BM_FrameWith10kUpdatingObjects)->Unit(benchmark::kMicrosecond);

void BM_FrameWith1kPendingRoutines(benchmark::State& st) {
    Fixture f;
    // This spinner's own update runs each frame too, beside the thousand waits.
    auto* s = f.engine.scenes().active()->create("o")->addComponent<Spinner>();
    f.engine.frame(1.0f / 60);
    for (int i = 0; i < 1000; ++i) s->startRoutine(s->wait());
    for (auto _ : st) f.engine.frame(1.0f / 60);
    st.SetLabel("1,000 routines waiting");
}
BENCHMARK(BM_FrameWith1kPendingRoutines)->Unit(benchmark::kMicrosecond);

void BM_EmptyFrame(benchmark::State& st) {
    Fixture f;
    for (auto _ : st) f.engine.frame(1.0f / 60);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

void BM_Load2000ObjectScene(benchmark::State& st) {
    // Registered before the first load, because the file refers to the class by this name.
    sky::Registry::get().add<Label>("Recorder");  // the test scene's component class name
    sky::EngineConfig cfg;
    cfg.assetsDir = SKY_TEST_DATA;
    sky::Engine engine{cfg, std::make_unique<sky::TestPlatform>()};
    for (auto _ : st) {
        std::string err;
        // The scene is dropped at the end of each pass, so its teardown is timed as well.
        auto scene = sky::SceneBuilder::buildNow("scenes/big.json", 1, engine.assets(), err);
        if (!scene) st.SkipWithError(err.c_str());
        benchmark::DoNotOptimize(scene.get());
    }
}
BENCHMARK(BM_Load2000ObjectScene)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
