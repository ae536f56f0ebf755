// Keys built at run time join the fixed text and the decimal number with no separator; the number comes
// first for the per-car neon key and the template's first-run keys.
#include <gtest/gtest.h>

#include "game/state/keys.h"

namespace keys = game::keys;

TEST(Keys, BuiltKeysJoinTextAndNumberWithoutSeparator) {
    struct Case {
        std::string built;
        const char* expected;
    };
    const Case cases[] = {
        {keys::carColorKey(2), "CarColor2"},   {keys::carColorKey(10), "CarColor10"},
        {keys::neonColorKey(10), "NeonColor10"}, {keys::carOwnedKey(0), "Car0"},
        {keys::spoilerIdKey(2), "2SpoilerID"}, {keys::paintBoughtKey(6), "Color_6"},
        {keys::neonBoughtKey(0), "Neon_0"},    {keys::minutesKey(3), "Minutes3"},
        {keys::secondsKey(3), "Seconds3"},     {keys::starKey(12), "Star12"},
        {keys::ringKey(0), "0Ring0"},          {keys::spoilerKey(9), "9Spoiler0"},
        {keys::mirrorKey(9), "9Mirror0"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.built, c.expected);
}
