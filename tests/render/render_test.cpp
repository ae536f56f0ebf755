// Offscreen renders of small scenes, checked pixel by pixel with a tolerance.
#include <functional>

#include "render_fixture.h"
#include "engine/render/render_fields.h"
#include "engine/render/point_light.h"

#include <cstdio>
#include <filesystem>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image.h>
#pragma GCC diagnostic pop

#include "engine/io/assets.h"
#include "engine/io/registry.h"
#include "engine/io/scene_file.h"

namespace sky::test {
namespace {

const Color kSky{0.25f, 0.55f, 0.9f, 1};
const Color kRed{0.9f, 0.1f, 0.1f, 1};

TEST_F(RenderTest, ScreenshotShowsSkyAboveAndBoxWhereItStands) {
    auto* skyObj = scene().create("Sky");
    skyObj->addComponent<SkyBox>()->material = flatSky(kSky);
    skyObj->getComponent<SkyBox>()->awake();
    addSunBehind();
    addCamera({0, 1, -10});
    // A 2 m box 10 m ahead, a little to the right of the centre.
    addMesh(MeshShape::Box, {1.5f, 1, 0}, {2, 2, 2}, colour(kRed));
    eng->frame(1.0f / 60);

    std::string png = (std::filesystem::temp_directory_path() / "sky_render_test.png").string();
    std::string err;
    ASSERT_TRUE(captureFrame(png, err)) << err;
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(png.c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr);
    pixels.assign(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
    std::remove(png.c_str());
    width = w;
    height = h;
    ASSERT_EQ(w, kW);
    ASSERT_EQ(h, kH);

    EXPECT_TRUE(near(at(kW / 2, 2), rgb(kSky), 12)) << at(kW / 2, 2);
    EXPECT_TRUE(near(at(5, kH / 2), rgb(kSky), 12)) << at(5, kH / 2);
    // Box: 1.5 m right at 9 m is about 26 px right of the centre (90 px per tan(30 deg) * 9 m).
    const int bx = kW / 2 + 26, by = kH / 2;
    Rgb box = at(bx, by);
    EXPECT_GT(box.r, 150) << box;
    EXPECT_LT(box.g, 90) << box;
    EXPECT_LT(box.b, 90) << box;
    // Its left edge sits near the centre column: just left of it is sky again.
    EXPECT_TRUE(near(at(kW / 2 - 12, by), rgb(kSky), 12)) << at(kW / 2 - 12, by);
}

// The renderer keeps its draw list between frames: every way an object can change reaches the screen,
// and a frame in which nothing changed works out no draw item again.
TEST_F(RenderTest, TheDrawListFollowsEveryChangeAndLeavesStillObjectsAlone) {
    SkySettings::skyMaterial() = flatSky(kSky);
    addCamera({0, 0, -10});
    SceneObject* holder = scene().create("Holder");
    MeshRenderer* box = addMesh(MeshShape::Box, {0, 0, 0}, {2, 2, 2}, colour(kRed, true));
    box->object().setParent(holder);
    const MaterialRef red = box->material, green = colour({0.1f, 0.9f, 0.1f, 1}, true);
    enum class Shows { Red, Green, Sky };
    struct Step {
        const char* what;
        std::function<void()> change;
        Shows centre;
        int refreshed;  // draw items worked out again; -1: not checked
    };
    const Step steps[] = {
        {"first frame", [] {}, Shows::Red, 1},
        {"nothing changed", [] {}, Shows::Red, 0},
        {"moved aside", [&] { box->object().transform().setPosition({30, 0, 0}); }, Shows::Sky, 1},
        {"moved back", [&] { box->object().transform().setPosition({0, 0, 0}); }, Shows::Red, 1},
        {"parent moved", [&] { holder->transform().setPosition({0, 40, 0}); }, Shows::Sky, 1},
        {"parent back", [&] { holder->transform().setPosition({0, 0, 0}); }, Shows::Red, 1},
        {"material swapped", [&] { box->material = green; }, Shows::Green, 1},
        {"material back", [&] { box->material = red; }, Shows::Red, 1},
        {"resized to nothing", [&] { box->size = {0.01f, 0.01f, 0.01f}; }, Shows::Sky, 1},
        {"resized back", [&] { box->size = {2, 2, 2}; }, Shows::Red, 1},
        {"component disabled", [&] { box->setEnabled(false); }, Shows::Sky, -1},
        {"component enabled", [&] { box->setEnabled(true); }, Shows::Red, 1},
        {"parent deactivated", [&] { holder->setActive(false); }, Shows::Sky, -1},
        {"parent activated", [&] { holder->setActive(true); }, Shows::Red, 1},
        {"destroyed", [&] { destroy(holder); }, Shows::Sky, -1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        ASSERT_TRUE(grab());
        const Rgb c = at(kW / 2, kH / 2);
        const Rgb want = step.centre == Shows::Red ? rgb(kRed) : step.centre == Shows::Green ? Rgb{26, 230, 26} : rgb(kSky);
        EXPECT_TRUE(near(c, want, 12)) << c;
        if (step.refreshed >= 0) {
            EXPECT_EQ(renderer->stats().refreshedItems, step.refreshed);
        }
        eng->frame(1.0f / 60);  // carries out the destroy
    }
    EXPECT_TRUE(renderer->drawList().items().empty());
}

struct CullCase {
    int layer;
    float distance;
    bool visible;
};

TEST_F(RenderTest, LayerCullDistancesHideFarObjectsOnThatLayerOnly) {
    const CullCase cases[] = {{10, 15, true}, {10, 60, false}, {0, 60, true}, {3, 60, true}};
    auto* skyObj = scene().create("Sky");
    skyObj->addComponent<SkyBox>()->material = flatSky(kSky);
    skyObj->getComponent<SkyBox>()->awake();
    Camera* cam = addCamera({0, 0, 0});
    cam->layerCullDistances[10] = 30;
    for (const CullCase& c : cases) {
        MeshRenderer* mr = addMesh(MeshShape::Box, {0, 0, c.distance}, {4, 4, 4}, colour(kRed, true), c.layer);
        ASSERT_TRUE(grab());
        Rgb centre = at(kW / 2, kH / 2);
        EXPECT_EQ(near(centre, rgb(kRed), 10), c.visible)
            << "layer " << c.layer << " at " << c.distance << " m: " << centre;
        destroy(&mr->object());
        eng->frame(1.0f / 60);
    }
}

TEST_F(RenderTest, FrustumCullingKeepsEverythingPartlyInView) {
    auto* skyObj = scene().create("Sky");
    skyObj->addComponent<SkyBox>()->material = flatSky(kSky);
    skyObj->getComponent<SkyBox>()->awake();
    addCamera({0, 2, 0});
    const Color kBlue{0.1f, 0.2f, 0.9f, 1}, kGreen{0.1f, 0.8f, 0.2f, 1};
    // A long road whose centre is behind the camera but which runs far ahead below it.
    addMesh(MeshShape::Box, {0, 0, -10}, {6, 0.2f, 60}, colour(kGreen, true));
    // A wall whose centre is out of view to the left; its right end reaches into the picture.
    // At 20 m the view's half width is 20 * tan(30) * 16/9 = 20.5 m.
    addMesh(MeshShape::Box, {-26, 2, 20}, {14, 2, 1}, colour(kBlue, true));
    // Fully behind the camera: culled.
    addMesh(MeshShape::Sphere, {0, 2, -30}, {2, 2, 2}, colour(kRed, true));
    ASSERT_TRUE(grab());
    EXPECT_TRUE(near(at(kW / 2, kH - 3), rgb(kGreen), 10)) << at(kW / 2, kH - 3);
    EXPECT_TRUE(near(at(3, kH / 2), rgb(kBlue), 10)) << at(3, kH / 2);
    EXPECT_EQ(renderer->stats().instances, 2);
    EXPECT_EQ(renderer->stats().culled, 1);
}

TEST_F(RenderTest, EveryPrimitiveAndPatternDraws) {
    // Each shape, with each pattern, fills the centre of the view with something other than the sky.
    auto* skyObj = scene().create("Sky");
    skyObj->addComponent<SkyBox>()->material = flatSky(kSky);
    skyObj->getComponent<SkyBox>()->awake();
    addSunBehind();
    addCamera({0, 0, -4});
    const TexturePattern patterns[] = {TexturePattern::None, TexturePattern::Checker, TexturePattern::Stripes,
                                       TexturePattern::Gradient, TexturePattern::Noise};
    for (int s = 0; s <= int(MeshShape::Slab); ++s) {
        auto mat = colour({0.95f, 0.6f, 0.1f, 1});
        mat->secondColor = {0.1f, 0.9f, 0.3f, 1};
        mat->pattern = patterns[size_t(s) % 5];
        MeshShape shape = MeshShape(s);
        bool flat = shape == MeshShape::Plane || shape == MeshShape::Water;
        MeshRenderer* mr = addMesh(shape, {0, 0, 0}, {2, 2, 2}, mat);
        // Flat shapes face up: look at them from above.
        if (flat) mr->object().transform().setEulerAngles({-90, 0, 0});
        ASSERT_TRUE(grab());
        EXPECT_FALSE(near(at(kW / 2, kH / 2), rgb(kSky), 20)) << "shape " << s << ": " << at(kW / 2, kH / 2);
        destroy(&mr->object());
        eng->frame(1.0f / 60);
    }
}

// Two track pieces end to end, the far one standing a little higher (a bend's bank changing): seen from
// behind with the sun ahead, a box's end face is a dark seam across the road; a slab's reads as road.
TEST_F(RenderTest, ASlabsEndFaceReadsAsRoadWhereABoxShowsASeam) {
    struct Case {
        MeshShape shape;
        bool seam;
    };
    const Case cases[] = {{MeshShape::Box, true}, {MeshShape::Slab, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(meshShapeName(c.shape));
        if (c.shape != cases[0].shape) {  // a fresh scene and window for the second case
            TearDown();
            SetUp();
        }
        auto* skyObj = scene().create("Sky");
        skyObj->addComponent<SkyBox>()->material = flatSky(kSky);
        skyObj->getComponent<SkyBox>()->awake();
        SceneObject* sun = scene().create("Sun");
        sun->transform().setEulerAngles({40, 180, 0});  // ahead of the camera, shining back towards it
        sun->addComponent<Light>();
        addCamera({0, 2.5f, -8}, {18, 0, 0});
        auto grey = colour({0.45f, 0.47f, 0.5f, 1});
        for (auto [z, top] : {std::pair{-10.0f, 0.0f}, std::pair{10.0f, 0.12f}}) {
            MeshRenderer* mr = addMesh(c.shape, {0, top - 0.3f, z}, {12, 0.6f, 20}, grey);
            mr->castShadows = false;
        }
        ASSERT_TRUE(grab());
        // Up the centre of the picture, from the near road to the sky: the deepest drop from one row to a
        // row just beyond it (the road itself darkens only gradually with distance).
        float deepest = 0;
        std::vector<int> column;
        for (int y = kH - 1; y > 0 && !near(at(kW / 2, y), rgb(kSky), 12); --y) {
            Rgb p = at(kW / 2, y);
            column.push_back(p.r + p.g + p.b);
        }
        ASSERT_GT(column.size(), 40u);
        for (size_t i = 3; i < column.size(); ++i) deepest = std::max(deepest, 1.0f - float(column[i]) / float(column[i - 3]));
        if (c.seam) EXPECT_GT(deepest, 0.5f);
        else EXPECT_LT(deepest, 0.05f);
    }
}

// A road of slabs and rails ahead of the camera, turned a little, on both sides of it and some above its
// eye (their bottoms show): drawn by the faces that can face the camera, the picture is the one of
// whole boxes, for far fewer vertices.
TEST_F(RenderTest, BigGroupsOfBoxesDrawOnlyTheFacesTheCameraCanSee) {
    SceneObject* sun = scene().create("Sun");
    sun->transform().setEulerAngles({50, -35, 0});
    sun->addComponent<Light>();
    addCamera({0, 3, -6}, {10, 0, 0})->fieldOfView = 80;
    auto grey = colour({0.45f, 0.47f, 0.5f, 1}), stripes = colour({0.9f, 0.75f, 0.1f, 1});
    for (int i = 0; i < 240; ++i) {
        const Vec3 at{float(i % 10) * 4.0f - 18.0f, i % 8 == 7 ? 5.0f : -1.0f, float(i / 10) * 3.0f + 2.0f};
        MeshRenderer* road = addMesh(MeshShape::Slab, at, {3, 0.4f, 3}, grey);
        road->object().transform().setEulerAngles({float(i % 7) - 3.0f, float(i % 9) * 2.0f - 8.0f, float(i % 5) * 2.0f});
        MeshRenderer* rail = addMesh(MeshShape::Box, at + Vec3{1.4f, 0.6f, 0}, {0.3f, 0.8f, 3}, stripes);
        rail->object().transform().setEulerAngles({0, float(i % 9) * 2.0f - 8.0f, 0});
    }
    ASSERT_TRUE(grab());  // a first frame: everything has joined the draw list
    ASSERT_TRUE(grab());
    const std::vector<uint8_t> byFaces = pixels;
    const long facedVertices = renderer->stats().vertices;
    renderer->setDrawByFaces(false);
    ASSERT_TRUE(grab());
    const long wholeVertices = renderer->stats().vertices;
    size_t differ = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        if (!near(at(int(i / 4) % width, int(i / 4) / width), {byFaces[i], byFaces[i + 1], byFaces[i + 2]}, 2)) ++differ;
    EXPECT_LE(differ, pixels.size() / 4 / 1000) << "pixels that differ";
    // The shadow map keeps whole boxes; the scene's boxes are half.
    EXPECT_LT(double(facedVertices), 0.8 * double(wholeVertices)) << renderer->stats().instances << " drawn";
}

// A quick first frame: only the mesh program is built for it (no shadow map, the sky's horizon colour
// behind the scene); the frames after build one program each until all are there and the picture is
// the whole one, so no later frame compiles anything.
TEST_F(RenderTest, ProgramsAheadBuildOneProgramForTheFirstFrameAndTheRestOneAFrame) {
    renderer->setProgramsAhead(true);
    auto* skyObj = scene().create("Sky");
    skyObj->addComponent<SkyBox>()->material = flatSky(kSky);
    skyObj->getComponent<SkyBox>()->awake();
    addSunBehind();
    addCamera({0, 1, -10});
    addMesh(MeshShape::Box, {1.5f, 1, 0}, {2, 2, 2}, colour(kRed));
    ASSERT_TRUE(grab());
    EXPECT_EQ(renderer->stats().programsCompiled, 1);
    int frames = 0;
    for (int before = 1; frames < 20; ++frames) {
        ASSERT_TRUE(grab());
        const int now = renderer->stats().programsCompiled;
        EXPECT_LE(now - before, 1) << "programs built in one frame";
        if (now == before) break;
        before = now;
    }
    EXPECT_GE(renderer->stats().programsCompiled, 4);
    EXPECT_TRUE(near(at(kW / 2, 2), rgb(kSky), 12)) << at(kW / 2, 2);
}

// At half the render scale the scene is drawn into a quarter of the pixels and filtered up to the
// whole drawable: the same picture, softer.
TEST_F(RenderTest, AHalfRenderScaleFillsTheDrawableWithTheSamePicture) {
    auto* skyObj = scene().create("Sky");
    skyObj->addComponent<SkyBox>()->material = flatSky(kSky);
    skyObj->getComponent<SkyBox>()->awake();
    addSunBehind();
    addCamera({0, 1, -10});
    addMesh(MeshShape::Box, {1.5f, 1, 0}, {2, 2, 2}, colour(kRed));
    ASSERT_TRUE(grab());
    const std::vector<uint8_t> full = pixels;
    renderer->setRenderScale(0.5f);
    ASSERT_TRUE(grab());
    EXPECT_FLOAT_EQ(renderer->stats().renderScale, 0.5f);
    ASSERT_EQ(pixels.size(), full.size());
    long sum = 0;
    for (size_t i = 0; i < pixels.size(); ++i) sum += std::abs(int(pixels[i]) - int(full[i]));
    EXPECT_LT(double(sum) / double(pixels.size()), 4.0) << "mean difference per channel";
    EXPECT_TRUE(near(at(kW / 2, 2), rgb(kSky), 12)) << at(kW / 2, 2);
    EXPECT_GT(at(kW / 2 + 26, kH / 2).r, 150);
}

TEST_F(RenderTest, MaterialFilesLoadAndBadOnesNameTheField) {
    std::string err;
    auto red = eng->assets().get<Material>("materials/red", &err);
    ASSERT_TRUE(red) << err;
    EXPECT_GT(red->color.r, 0.7f);
    auto sky = eng->assets().get<Material>("materials/sky_sunset", &err);
    ASSERT_TRUE(sky) << err;
    EXPECT_TRUE(sky->isSky);
    EXPECT_FALSE(eng->assets().get<Material>("materials/no_such_material", &err));
    EXPECT_NE(err.find("no_such_material"), std::string::npos) << err;
}

}  // namespace
}  // namespace sky::test

namespace sky::test {
namespace {

// The scene-file forms documented in docs/render.md.
const char* kSceneObjects = R"([
  {"name": "Main Camera", "position": [0, 3, -8], "rotation": [12, 0, 0],
   "components": [{"class": "Camera", "fieldOfView": 55, "farClip": 600, "depth": 0,
                   "layerCullDistances": {"10": 120}}]},
  {"name": "Sun", "rotation": [50, -30, 0],
   "components": [{"class": "Light", "color": "#fff4e0", "intensity": 1.1, "shadowStrength": 0.55}]},
  {"name": "Sky", "components": [{"class": "SkyBox", "material": "asset:materials/sky_sunset"},
                                 {"class": "Environment", "fogStart": 80, "fogEnd": 400}]},
  {"name": "Ramp", "position": [0, 0.5, 10], "layer": 10,
   "components": [{"class": "MeshRenderer", "shape": "wedge", "size": [6, 1, 4],
                   "material": "asset:materials/orange"}]}
])";

TEST_F(RenderTest, SceneFilesSetRenderComponentsByName) {
    json objects = json::parse(kSceneObjects);
    std::vector<std::unique_ptr<SceneObject>> built;
    for (auto& desc : objects) {
        LoadContext ctx("render_test.json", eng->assets());
        std::string err;
        auto obj = buildObject(desc, &scene(), ctx, err);
        ASSERT_TRUE(obj) << err;
        built.push_back(std::move(obj));
    }
    auto* cam = built[0]->getComponent<Camera>();
    ASSERT_TRUE(cam);
    EXPECT_FLOAT_EQ(cam->layerCullDistances[10], 120);
    EXPECT_FLOAT_EQ(cam->layerCullDistances[0], 0);
    auto* mr = built[3]->getComponent<MeshRenderer>();
    ASSERT_TRUE(mr);
    EXPECT_EQ(mr->shape, MeshShape::Wedge);
    ASSERT_TRUE(mr->material);
    EXPECT_TRUE(built[2]->getComponent<SkyBox>()->material->isSky);

    json bad = json::parse(R"({"name": "X", "components": [{"class": "MeshRenderer", "shape": "donut"}]})");
    LoadContext ctx("bad.json", eng->assets());
    std::string err;
    EXPECT_FALSE(buildObject(bad, &scene(), ctx, err));
    EXPECT_NE(err.find("mesh shape"), std::string::npos) << err;
}

}  // namespace
}  // namespace sky::test

#ifdef SKY_RENDER_PARTICLES
#include "engine/anim/particle_system.h"
#endif

namespace sky::test {
namespace {

TEST_F(RenderTest, ABoxCastsASoftShadowOnTheGround) {
    auto* skyObj = scene().create("Sky");
    skyObj->addComponent<SkyBox>()->material = flatSky(kSky);
    skyObj->getComponent<SkyBox>()->awake();
    SceneObject* sun = scene().create("Sun");
    sun->transform().setEulerAngles({60, 0, 0});  // from behind and above: shadows fall towards +z
    sun->addComponent<Light>()->shadowStrength = 0.8f;
    addCamera({0, 20, 0}, {90, 0, 0});            // straight down
    addMesh(MeshShape::Plane, {0, 0, 0}, {40, 1, 40}, colour({0.9f, 0.9f, 0.9f, 1}));
    addMesh(MeshShape::Box, {-4, 3, 0}, {3, 0.5f, 3}, colour(kRed));  // a floating slab
    ASSERT_TRUE(grab());
    auto lum = [&](Rgb c) { return c.r + c.g + c.b; };
    Camera* cam = nullptr;
    for (auto& r : scene().roots())
        if (auto* c = r->getComponent<Camera>()) cam = c;
    ASSERT_TRUE(cam);
    auto project = [&](Vec3 p) {
        Quat q = cam->transform().rotation();
        Vec3 d = p - cam->transform().position();
        float x = dot(d, q.right()), y = dot(d, q.up()), z = dot(d, q.forward());
        float f = 1.0f / std::tan(cam->fieldOfView * kDeg2Rad / 2);
        float aspect = float(kW) / float(kH);
        return std::pair<int, int>{int((x / z * f / aspect * 0.5f + 0.5f) * kW), int((0.5f - y / z * f * 0.5f) * kH)};
    };
    // The slab (z -1.5..1.5, 3 m up) throws its shadow 1.7 m further along +z: z = 2.6 is shadowed
    // ground the slab does not hide from above; the same spot at x = +4 is in the sun.
    auto [sx, sy] = project({-4, 0, 2.6f});
    auto [lx, ly] = project({4, 0, 2.6f});
    Rgb shade = at(sx, sy), lit = at(lx, ly);
    EXPECT_LT(shade.r, shade.b) << "expected ground lit by the blue sky only, got " << shade;
    EXPECT_LT(lum(shade) + 150, lum(lit)) << "shadow " << shade << " lit " << lit;
}

// A small coloured light tints the ground within its range only; a black one (a car's neon before one
// is fitted) leaves the frame exactly as with no light at all (the program without the lights' loop).
TEST_F(RenderTest, ASmallLightTintsTheGroundNearItAndABlackOneChangesNothing) {
    auto* skyObj = scene().create("Sky");
    skyObj->addComponent<SkyBox>()->material = flatSky(kSky);
    skyObj->getComponent<SkyBox>()->awake();
    addSunBehind();
    addCamera({0, 20, 0}, {90, 0, 0});  // straight down
    addMesh(MeshShape::Plane, {0, 0, 0}, {40, 1, 40}, colour({0.5f, 0.5f, 0.5f, 1}));
    ASSERT_TRUE(grab());
    const std::vector<uint8_t> none = pixels;
    const Rgb centre = at(kW / 2, kH / 2), edge = at(kW / 8, kH / 2);
    SceneObject* o = scene().create("Neon");
    o->transform().setPosition({0, 0.5f, 0});
    auto* light = o->addComponent<PointLight>();
    light->range = 4;
    light->intensity = 3;
    light->color = {1, 0, 1, 1};
    ASSERT_TRUE(grab());
    EXPECT_GT(at(kW / 2, kH / 2).r, centre.r + 40) << at(kW / 2, kH / 2);
    EXPECT_LE(at(kW / 2, kH / 2).g, centre.g + 2) << at(kW / 2, kH / 2);
    EXPECT_TRUE(near(at(kW / 8, kH / 2), edge, 1)) << "outside its range " << at(kW / 8, kH / 2);
    light->color = {0, 0, 0, 1};
    ASSERT_TRUE(grab());
    EXPECT_EQ(pixels, none);
}

TEST_F(RenderTest, LaterCameraDrawsOverTheFirst) {
    auto* skyObj = scene().create("Sky");
    skyObj->addComponent<SkyBox>()->material = flatSky(kSky);
    skyObj->getComponent<SkyBox>()->awake();
    addCamera({0, 0, -10});
    Camera* overlay = addCamera({100, 0, -10});  // looks at a box far from the first camera's scene
    overlay->depth = 5;
    overlay->clearSky = false;
    overlay->background = {0, 0, 0, 0};
    addMesh(MeshShape::Box, {100, 0, 0}, {2, 2, 2}, colour(kRed, true));
    ASSERT_TRUE(grab());
    EXPECT_TRUE(near(at(kW / 2, kH / 2), rgb(kRed), 10)) << at(kW / 2, kH / 2);  // from the second camera
    EXPECT_TRUE(near(at(4, 4), rgb(kSky), 12)) << at(4, 4);                       // the first camera's sky
}

#ifdef SKY_RENDER_PARTICLES
TEST_F(RenderTest, ParticlesDrawAsCameraFacingQuads) {
    auto* skyObj = scene().create("Sky");
    skyObj->addComponent<SkyBox>()->material = flatSky({0.05f, 0.05f, 0.1f, 1});
    skyObj->getComponent<SkyBox>()->awake();
    addCamera({0, 0, -6});
    SceneObject* fx = scene().create("Sparks");
    auto* ps = fx->addComponent<ParticleSystem>();
    ps->burst = 40;
    ps->emissionRate = 0;
    ps->speed = 0;
    ps->size = 1.5f;
    ps->endSize = 1.5f;
    ps->lifetime = 5;
    ps->startColor = ps->endColor = {1, 0.9f, 0.2f, 1};
    fx->addComponent<ParticleRenderer>()->additive = true;
    ps->play();
    eng->frame(1.0f / 60);
    ASSERT_TRUE(grab());
    EXPECT_GT(renderer->stats().particles, 0);
    Rgb c = at(kW / 2, kH / 2);
    EXPECT_GT(c.r, 200) << c;
    EXPECT_GT(c.g, 150) << c;
}
#endif

}  // namespace
}  // namespace sky::test
