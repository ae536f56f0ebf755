/*
 * Draws uniform numbers from the object's own generator.
 */
#include "engine/core/random.h"

namespace sky {

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    // This distribution includes both ends, hence hi - 1.
    std::uniform_int_distribution<int> d(lo, hi - 1);
    return d(gen_);
}

float Random::rangeF(float lo, float hi) {
    if (hi <= lo) return lo;
    std::uniform_real_distribution<float> d(lo, hi);
    return d(gen_);
}

}  // namespace sky
