// Drawing of the simulated ads into a real Dear ImGui frame: banner placeholders land on their screen
// rectangles, scaled by density, with the test label; nothing is drawn outside an open frame.
#include <gtest/gtest.h>

#include <imgui.h>

#include "engine/adnet/ad_networks.h"
#include "engine/adnet/ad_overlay_draw.h"
#include "engine/adnet/banner_view.h"
#include "engine/adnet/interstitial_ad.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"

using namespace sky;
using namespace sky::adnet;

namespace {

struct Bounds {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    int count = 0;
};

// Bounds of the vertices of one colour in the foreground list.
Bounds verticesOf(ImU32 colour) {
    Bounds b;
    ImDrawList* list = ImGui::GetForegroundDrawList();
    for (const ImDrawVert& v : list->VtxBuffer) {
        if (v.col != colour) continue;
        b.x0 = std::min(b.x0, v.pos.x); b.y0 = std::min(b.y0, v.pos.y);
        b.x1 = std::max(b.x1, v.pos.x); b.y1 = std::max(b.y1, v.pos.y);
        ++b.count;
    }
    return b;
}

struct Draw : ::testing::Test {
    Engine eng{EngineConfig{}, std::make_unique<TestPlatform>()};
    AdNetworks* net = nullptr;
    void SetUp() override {
        eng.log().setEcho(false);
        eng.platform().setScreen({1080, 1920, 2.0f});
        eng.scenes().setActive(std::make_unique<Scene>("test", 1));
        AdNetSettings s;
        std::string error;
        ASSERT_TRUE(AdNetSettings::loadFile(std::string(SKY_ASSETS_DIR) + "/settings/ads.json", s, error)) << error;
        net = &install(eng, s);
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;  // no imgui.ini left in the working directory
        io.DisplaySize = {1080, 1920};
        unsigned char* px; int w, h;
        io.Fonts->GetTexDataAsRGBA32(&px, &w, &h);
    }
    void TearDown() override { ImGui::DestroyContext(); }
};

constexpr ImU32 kBannerFill = IM_COL32(236, 240, 244, 255);
constexpr ImU32 kLabelFill = IM_COL32(30, 120, 215, 255);
constexpr ImU32 kShade = IM_COL32(12, 14, 20, 255);

}  // namespace

TEST_F(Draw, BannerPlaceholderCoversItsScreenRectWithTheTestLabel) {
    auto b = BannerView::create(net->settings().testBannerId, AdSize::MediumRectangle, AdPosition::BottomRight);
    b->loadAd(AdRequest{});
    for (int i = 0; i < 30; ++i) eng.frame(1.0f / 60);

    drawAdsIntoCurrentFrame();  // no frame open: draws nothing and does not fail
    ImGui::NewFrame();
    drawAdsIntoCurrentFrame();
    Bounds fill = verticesOf(kBannerFill);
    ASSERT_GT(fill.count, 0);
    EXPECT_FLOAT_EQ(fill.x0, 480);   // 1080 - 300 dp x 2
    EXPECT_FLOAT_EQ(fill.y0, 1420);  // 1920 - 250 dp x 2
    EXPECT_FLOAT_EQ(fill.x1, 1080);
    EXPECT_FLOAT_EQ(fill.y1, 1920);
    Bounds label = verticesOf(kLabelFill);
    ASSERT_GT(label.count, 0);
    EXPECT_GE(label.x0, fill.x0);
    EXPECT_GE(label.y0, fill.y0);
    EXPECT_EQ(verticesOf(kShade).count, 0);
    ImGui::Render();
}

TEST_F(Draw, FullScreenAdShadesTheWholeScreen) {
    auto ad = InterstitialAd::create(net->settings().testInterstitialId);
    ad->loadAd(AdRequest{});
    for (int i = 0; i < 30; ++i) eng.frame(1.0f / 60);
    ad->show();
    ImGui::NewFrame();
    drawAdsIntoCurrentFrame();
    Bounds shade = verticesOf(kShade);
    ASSERT_GT(shade.count, 0);
    EXPECT_FLOAT_EQ(shade.x0, 0);
    EXPECT_FLOAT_EQ(shade.y1, 1920);
    ImGui::Render();
}
