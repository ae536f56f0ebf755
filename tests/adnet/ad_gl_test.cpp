// The ad placeholders drawn for real on a GLES 3 context (SDL's offscreen driver): a banner's pixels
// fill its density-scaled rect with the test label, the rest of the frame is untouched, and a
// full-screen ad shades everything. Writes ads_gl.png into the build's temp folder for a look.
#include <gtest/gtest.h>

#include "tests/common/offscreen_gl.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <stb_image_write.h>

#include "engine/adnet/ad_networks.h"
#include "engine/adnet/ad_overlay_draw.h"
#include "engine/adnet/banner_view.h"
#include "engine/adnet/interstitial_ad.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"

using namespace sky;
using namespace sky::adnet;

namespace {

constexpr int kW = 800, kH = 480;

// The hidden GL context of these tests, at this file's size.
struct Offscreen : skytest::OffscreenGl {
    Offscreen() : OffscreenGl(kW, kH, "ads") {}
};

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& os, Rgb c) { return os << "(" << c.r << "," << c.g << "," << c.b << ")"; }

// Clears, draws the ads through the module's render hook and reads the frame back, top row first.
std::vector<unsigned char> drawFrame(AdDrawModule& m) {
    glViewport(0, 0, kW, kH);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    m.render();
    std::vector<unsigned char> px(size_t(kW) * kH * 4), flipped(px.size());
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    for (int y = 0; y < kH; ++y)
        std::copy_n(&px[size_t(kH - 1 - y) * kW * 4], kW * 4, &flipped[size_t(y) * kW * 4]);
    return flipped;
}

Rgb at(const std::vector<unsigned char>& px, int x, int y) {
    const unsigned char* p = &px[(size_t(y) * kW + x) * 4];
    return {p[0], p[1], p[2]};
}

}  // namespace

TEST(AdDrawingGl, BannerPixelsFillTheirRectAndAnOverlayShadesTheScreen) {
    Offscreen off;
    if (!off.error.empty()) GTEST_SKIP() << "no offscreen GLES context: " << off.error;
    Engine eng{EngineConfig{}, std::make_unique<TestPlatform>()};
    eng.log().setEcho(false);
    eng.platform().setScreen({kW, kH, 1.5f});
    eng.scenes().setActive(std::make_unique<Scene>("test", 1));
    AdNetworks& net = install(eng);
    AdDrawModule module;

    auto banner = BannerView::create(net.settings().testBannerId, AdSize::Banner, AdPosition::Bottom);
    banner->loadAd(AdRequest{});
    for (int i = 0; i < 30; ++i) eng.frame(1.0f / 60);
    auto px = drawFrame(module);
    stbi_write_png(SKY_TEST_OUTPUT "/ads_gl.png", kW, kH, 4, px.data(), kW * 4);

    // 320 x 50 dp at density 1.5: 480 x 75 pixels, centred at the bottom: x 160..640, y 405..480.
    const Rgb fill{236, 240, 244}, black{0, 0, 0};
    EXPECT_EQ(at(px, 166, 474), fill);
    EXPECT_EQ(at(px, 634, 474), fill);
    EXPECT_EQ(at(px, 600, 410), fill);
    EXPECT_EQ(at(px, 157, 470), black);
    EXPECT_EQ(at(px, 400, 400), black);
    EXPECT_EQ(at(px, 400, 100), black);
    Rgb label = at(px, 168, 412);  // the "Test Ad" tag in the banner's top-left corner
    EXPECT_EQ(label, (Rgb{30, 120, 215}));

    auto ad = InterstitialAd::create(net.settings().testInterstitialId);
    ad->loadAd(AdRequest{});
    for (int i = 0; i < 30; ++i) eng.frame(1.0f / 60);
    ad->show();
    px = drawFrame(module);
    stbi_write_png(SKY_TEST_OUTPUT "/ads_gl_overlay.png", kW, kH, 4, px.data(), kW * 4);
    Rgb corner = at(px, 30, kH - 3);
    EXPECT_LT(corner.r, 40);
    EXPECT_NE(at(px, 30, kH - 3), black);  // shaded over the banner
}
