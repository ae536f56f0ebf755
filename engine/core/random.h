// Seeded uniform random numbers, so a run with the same --seed repeats exactly. Main thread only.
#pragma once

#include <cstdint>
#include <random>

namespace sky {

class Random {
public:
    explicit Random(uint64_t seed = 1) : gen_(seed) {}
    void seed(uint64_t s) { gen_.seed(s); }
    // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);
    // Uniform float in [lo, hi].
    float rangeF(float lo, float hi);
    float value() { return rangeF(0.0f, 1.0f); }
    std::mt19937_64& generator() { return gen_; }

private:
    std::mt19937_64 gen_;
};

}  // namespace sky
