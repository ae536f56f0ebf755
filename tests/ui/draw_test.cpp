// Drawing on a real GLES 3 context (SDL's offscreen driver, no display needed): button colours land in
// their rects, a higher canvas covers a lower one, a greyed button is dimmer, and text puts glyphs down.
#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <imgui.h>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_drawer.h"
#include "engine/ui/ui_fonts.h"
#include "tests/common/offscreen_gl.h"
#include "ui_world.h"

using namespace uitest;
using sky::Vec2;

namespace {

constexpr int kW = 640, kH = 360;  // half the reference size: canvas scale 0.5

// The hidden GL context of these tests, at this file's size.
struct Offscreen : skytest::OffscreenGl {
    Offscreen() : OffscreenGl(kW, kH, "ui test") {}
};

struct Rgb {
    int r, g, b;
};

Rgb pixelAt(const std::vector<unsigned char>& px, Vec2 p) {
    int x = int(p.x), y = kH - 1 - int(p.y);  // GL rows start at the bottom
    const unsigned char* q = &px[size_t(y * kW + x) * 4];
    return {q[0], q[1], q[2]};
}

void expectColour(const std::vector<unsigned char>& px, Vec2 p, sky::Color c, const char* what) {
    Rgb got = pixelAt(px, p);
    EXPECT_NEAR(got.r, c.r * 255, 6) << what;
    EXPECT_NEAR(got.g, c.g * 255, 6) << what;
    EXPECT_NEAR(got.b, c.b * 255, 6) << what;
}

sky::SceneObject* box(UiWorld& w, const char* name, sky::SceneObject* parent, Vec2 pos, Vec2 size, sky::Color c) {
    sky::SceneObject* o = w.scene().create(name, parent);
    auto* r = o->addComponent<sky::UiRect>();
    r->anchorMin = r->anchorMax = r->pivot = {0, 0};
    r->anchoredPosition = pos;
    r->sizeDelta = size;
    o->addComponent<sky::Image>()->color = c;
    return o;
}

TEST(UiDrawing, ButtonsCanvasesAndTextLandWhereTheyShould) {
    Offscreen off;
    if (!off.error.empty()) GTEST_SKIP() << "no offscreen GLES context: " << off.error;
    UiWorld w(kW, kH);
    const sky::Color back{0.1f, 0.2f, 0.4f, 1}, orange{1, 0.5f, 0, 1}, green{0, 0.8f, 0.2f, 1};

    sky::SceneObject* canvas = w.scene().create("Canvas");
    canvas->addComponent<sky::Canvas>();
    box(w, "Back", canvas, {0, 0}, {1280, 720}, back);
    box(w, "Play", canvas, {100, 100}, {400, 200}, orange)->addComponent<sky::Button>();
    sky::SceneObject* off1 = box(w, "Locked", canvas, {700, 100}, {400, 200}, orange);
    off1->addComponent<sky::Button>()->interactable = false;
    sky::SceneObject* label = box(w, "Label", canvas, {100, 400}, {600, 200}, {0, 0, 0, 1});
    auto* text = label->addComponent<sky::Text>();
    text->text = "Skyway";
    text->fontSize = 90;
    text->shadow = false;
    sky::SceneObject* top = w.scene().create("Top");
    top->addComponent<sky::Canvas>()->sortingOrder = 1;
    box(w, "Cover", top, {400, 150}, {200, 300}, green);
    w.frames();

    glViewport(0, 0, kW, kH);
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    w.ui().render();
    std::vector<unsigned char> px(size_t(kW) * kH * 4);
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // Canvas units are half a pixel here.
    expectColour(px, {150, 100}, orange, "button middle");
    expectColour(px, {52, 52}, orange, "just inside the button's top-left corner");
    expectColour(px, {47, 47}, back, "just outside it");
    expectColour(px, {225, 120}, green, "the higher canvas covers the button");
    expectColour(px, {10, 340}, back, "background");
    sky::Color grey{orange.r * 0.6f, orange.g * 0.6f, 0, 1};
    Rgb locked = pixelAt(px, {450, 100});
    // 60% tint at 60% opacity over the background.
    EXPECT_NEAR(locked.r, (grey.r * 0.6f + back.r * 0.4f) * 255, 8);
    EXPECT_NEAR(locked.b, (grey.b * 0.6f + back.b * 0.4f) * 255, 8);

    int bright = 0;
    for (int y = 205; y < 295; ++y)
        for (int x = 55; x < 345; ++x) {
            Rgb p = pixelAt(px, {float(x), float(y)});
            if (p.r > 200 && p.g > 200 && p.b > 200) ++bright;
        }
    EXPECT_GT(bright, 300) << "the label's glyphs should be drawn in white";
    EXPECT_FALSE(w.engine.log().contains("ui: the interface cannot be drawn"));
}

TEST(UiDrawing, AMissingFontIsNamedAndTheBuiltInFontStandsIn) {
    Offscreen off;
    if (!off.error.empty()) GTEST_SKIP() << "no offscreen GLES context: " << off.error;
    UiWorld w(kW, kH);
    sky::UiDrawer drawer;
    std::string error;
    EXPECT_TRUE(drawer.init("/nonexistent/fonts", error)) << error;
    bool named = false;
    for (auto& line : w.engine.log().lines()) named |= line.text.find("font 'fonts/DejaVuSans.ttf' not found") != std::string::npos;
    EXPECT_TRUE(named);
}

// The window build bakes the atlas on a worker before the window opens: the first drawer for that folder
// takes it (once), a drawer for another folder bakes its own, and text drawn with it puts glyphs down.
TEST(UiDrawing, FontsBakedAheadGoToTheFirstDrawerOfTheirFolderOnce) {
    const std::string fonts = std::string(SKY_ASSETS_DIR) + "/fonts";
    sky::bakeUiFontsAhead(fonts);
    EXPECT_EQ(sky::takeBakedUiFonts("/elsewhere/fonts"), nullptr) << "a bake for another folder is not handed out";
    EXPECT_EQ(sky::takeBakedUiFonts(fonts), nullptr) << "the bake ahead was waited for and dropped";

    sky::bakeUiFontsAhead(fonts);
    std::unique_ptr<sky::BakedUiFonts> baked = sky::takeBakedUiFonts(fonts);
    ASSERT_NE(baked, nullptr);
    EXPECT_TRUE(baked->error.empty()) << baked->error;
    EXPECT_TRUE(baked->atlas->IsBuilt());
    EXPECT_EQ(baked->atlas->Fonts.Size, 10) << "two faces at five sizes";
    EXPECT_NE(baked->fonts.pick(36, true), baked->fonts.pick(36, false));
    EXPECT_EQ(sky::takeBakedUiFonts(fonts), nullptr) << "handed out once";

    Offscreen off;
    if (!off.error.empty()) GTEST_SKIP() << "no offscreen GLES context: " << off.error;
    UiWorld w(kW, kH);
    sky::bakeUiFontsAhead(fonts);
    sky::SceneObject* canvas = w.scene().create("Canvas");
    canvas->addComponent<sky::Canvas>();
    sky::SceneObject* label = box(w, "Label", canvas, {100, 400}, {600, 200}, {0, 0, 0, 1});
    auto* text = label->addComponent<sky::Text>();
    text->text = "Skyway";
    text->fontSize = 90;
    text->shadow = false;
    w.frames();
    glViewport(0, 0, kW, kH);
    w.ui().render();
    EXPECT_EQ(sky::takeBakedUiFonts(fonts), nullptr) << "the interface took the atlas baked ahead";
    std::vector<unsigned char> px(size_t(kW) * kH * 4);
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    int bright = 0;
    for (int y = 205; y < 295; ++y)
        for (int x = 55; x < 345; ++x) {
            Rgb p = pixelAt(px, {float(x), float(y)});
            if (p.r > 200 && p.g > 200 && p.b > 200) ++bright;
        }
    EXPECT_GT(bright, 300) << "the label's glyphs should be drawn in white from the atlas baked ahead";
}

// A drawer with one font (the ad placeholders) bakes that font alone: the one the whole set would give
// for its size, on a far smaller texture.
TEST(UiDrawing, OneFontAtlasHoldsJustTheFontTheWholeSetWouldPick) {
    const std::string fonts = std::string(SKY_ASSETS_DIR) + "/fonts";
    ImFontAtlas all, one;
    sky::UiFonts allFonts, oneFont;
    std::string error;
    ASSERT_TRUE(allFonts.load(all, fonts, error)) << error;
    ASSERT_TRUE(oneFont.loadOne(one, fonts, 32, false, error)) << error;
    all.Build();
    one.Build();
    ASSERT_EQ(one.Fonts.Size, 1);
    EXPECT_EQ(oneFont.pick(32, false), one.Fonts[0]);
    EXPECT_EQ(oneFont.pick(32, false)->FontSize, allFonts.pick(32, false)->FontSize);
    EXPECT_EQ(oneFont.pick(32, false)->Glyphs.Size, allFonts.pick(32, false)->Glyphs.Size);
    EXPECT_LT(one.TexWidth * one.TexHeight * 4, all.TexWidth * all.TexHeight);
}

}  // namespace
