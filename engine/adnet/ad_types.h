// Small value types shared by the two simulated advertising networks: banner sizes and positions, the
// (empty) ad request, the reward of a rewarded video, the second network's show result and screen
// rectangles in window pixels. Plain values with no ownership; usable from anywhere.
#pragma once

#include <string>

namespace sky::adnet {

// The first network's standard banner sizes, in density-independent pixels.
enum class AdSize {
    SmartBanner,      // full screen width; height chosen by the network from the screen height
    Banner,           // 320 x 50
    MediumRectangle,  // 300 x 250
};

enum class AdPosition { Top, TopLeft, TopRight, Bottom, BottomLeft, BottomRight };

// A request carries targeting options in a real network; the game always sends an empty one.
struct AdRequest {};

struct Reward {
    std::string type;
    double amount = 0;
};

// What the second network reports when a shown placement closes (or could not be shown).
enum class ShowResult { Failed, Skipped, Finished };

// Window pixels, origin top-left.
struct ScreenRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
    bool operator==(const ScreenRect&) const = default;
};

const char* sizeName(AdSize s);
const char* positionName(AdPosition p);
const char* resultName(ShowResult r);

}  // namespace sky::adnet
