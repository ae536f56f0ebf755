// Ghosts: recording one pose per fixed step, loading a two-minute ghost from its file (read, checksum,
// unpack, decode), saving one, and the size of its file. The two-minute run is a lap with a loop and
// a random shake at every step (up to 4 mm and 0.2 degrees), rougher than a car on the road (whose
// recorded runs pack into 1.2 bytes a pose), so the size is an upper figure.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "game/gameplay/ghost_file.h"
#include "game/gameplay/ghost_recorder.h"

namespace {

constexpr size_t kTwoMinutes = 2 * 60 * 100;

game::GhostRun twoMinuteRun(float roughness = 1.0f) {
    game::GhostRun run;
    run.level = 7;
    run.runSeconds = kTwoMinutes * 0.01f;
    uint32_t noise = 99;
    for (size_t i = 0; i < kTwoMinutes; ++i) {
        const float t = i * 0.01f;
        noise = noise * 1664525u + 1013904223u;
        const float shake = ((noise >> 8) % 1000) / 1000.0f * 0.004f * roughness;
        const float pitch = (i > 5000 && i < 5200) ? (i - 5000) * 1.8f : 0.0f;
        run.poses.push_back({{std::sin(t * 0.05f) * 300.0f, 10.6f + shake + std::sin(t * 0.3f) * 4.0f, t * 8.0f - 480.0f},
                             sky::Quat::euler({pitch, t * 6.0f, std::sin(t * 2.0f) * 3.0f + shake * 50})});
    }
    return run;
}

std::string benchFile() {
    const char* dir = std::getenv("SKY_BENCH_DIR");
    auto folder = dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path();
    return (folder / ("skyway-ghost-bench-" + std::to_string(::getpid()) + ".bin")).string();
}

void BM_GhostRecordStep(benchmark::State& st) {
    const game::GhostRun run = twoMinuteRun();
    game::GhostRecorder recorder;
    size_t i = 0;
    for (auto _ : st) {
        const auto& p = run.poses[i];
        recorder.record(p.position, p.rotation);
        if (++i == run.poses.size()) {
            st.PauseTiming();
            i = 0;
            recorder.reset();
            st.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(recorder.poses().data());
}
BENCHMARK(BM_GhostRecordStep);

// Argument: the shake in tenths (10 = the rough lap, 0 = a smooth one, as the car's recorded runs are).
void BM_GhostLoadTwoMinutes(benchmark::State& st) {
    const auto bytes = game::encodeGhost(twoMinuteRun(st.range(0) / 10.0f));
    const std::string path = benchFile();
    std::string why;
    game::writeFileAtomically(path, bytes, why);
    for (auto _ : st) {
        std::vector<uint8_t> read;
        game::GhostRun run;
        if (!game::readWholeFile(path, read, why) || !game::decodeGhost(read.data(), read.size(), 7, 0, run, why))
            st.SkipWithError(why.c_str());
        benchmark::DoNotOptimize(run.poses.data());
    }
    st.counters["file_bytes"] = static_cast<double>(bytes.size());
    st.counters["bytes_per_pose"] = static_cast<double>(bytes.size()) / kTwoMinutes;
    std::filesystem::remove(path);
}
BENCHMARK(BM_GhostLoadTwoMinutes)->Arg(10)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_GhostSaveTwoMinutes(benchmark::State& st) {
    const game::GhostRun run = twoMinuteRun();
    const std::string path = benchFile();
    std::string why;
    for (auto _ : st) {
        const auto bytes = game::encodeGhost(run);
        if (!game::writeFileAtomically(path, bytes, why)) st.SkipWithError(why.c_str());
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_GhostSaveTwoMinutes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
