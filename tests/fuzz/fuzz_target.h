// One fuzz target: a function that takes any bytes and must neither crash, hang nor leak. A target file
// defines it with SKY_FUZZ_TARGET(name) { ... }; the clang build links each file with libFuzzer's main,
// the ordinary build links them all into sky_fuzz_replay, which runs saved inputs (tests/fuzz/cases).
// Targets return 0 always; a fault shows as a sanitizer report or a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sky::fuzz {

using TargetFn = int (*)(const uint8_t* data, size_t size);

// Adds a target to the table of this executable (static initialisation, from the macro below).
bool registerTarget(const char* name, TargetFn fn);
// The target called `name`, or the only one when `name` is empty; nullptr when there is none.
TargetFn findTarget(const std::string& name);

}  // namespace sky::fuzz

#define SKY_FUZZ_TARGET(name)                                                          \
    static int skyFuzz_##name(const uint8_t* data, size_t size);                       \
    [[maybe_unused]] static const bool skyFuzzRegistered_##name =                      \
        ::sky::fuzz::registerTarget(#name, &skyFuzz_##name);                           \
    static int skyFuzz_##name(const uint8_t* data, size_t size)
