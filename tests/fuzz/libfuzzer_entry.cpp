// libFuzzer's entry point for an executable that holds one target.
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static sky::fuzz::TargetFn fn = [] {
        auto f = sky::fuzz::findTarget("");
        if (!f) {
            std::fprintf(stderr, "fuzz: this executable must hold exactly one target\n");
            std::abort();
        }
        return f;
    }();
    return fn(data, size);
}
