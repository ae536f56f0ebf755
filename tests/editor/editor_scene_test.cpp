// The editor scene with every module the game installs: fingers and the mouse on the view move the
// camera (one finger orbits, two pinch and pan, the wheel zooms), a tap selects the piece under it, and
// an edit rebuilds the level in the view.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "app/headless_game.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "game/editor/editor_session.h"
#include "game/editor/track_editor.h"
#include "game/track/custom_track.h"

namespace {

using sky::Vec2;
using game::editor::session;

struct Editor : sky::HeadlessGame {
    sky::Engine* eng;
    std::vector<std::function<void(sky::Input&)>> queued;

    Editor() : eng(engine.get()) {
        EXPECT_TRUE(error.empty()) << error;
        eng->platform().setScreen({1280, 720, 1.0f});
        eng->pollInput = [this](sky::Input& in) {
            auto q = std::move(queued);
            queued.clear();
            for (auto& f : q) f(in);
        };
        game::track::clearActiveTrack();
        session() = {};
        std::string err;
        EXPECT_TRUE(eng->scenes().loadSceneNow(eng->scenes().buildIndexOf("editor"), err)) << err;
        frames(2);
    }
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) eng->frame(1.0f / 60);
    }
    void input(std::function<void(sky::Input&)> f) {
        queued.push_back(std::move(f));
        frames();
    }
    // Fingers `ids` go down at `from`, move in steps to `to`, and lift.
    void gesture(const std::vector<int64_t>& ids, const std::vector<Vec2>& from, const std::vector<Vec2>& to) {
        input([&](sky::Input& in) {
            for (size_t i = 0; i < ids.size(); ++i) in.pointerDown(ids[i], from[i], true);
        });
        for (int step = 1; step <= 10; ++step)
            input([&](sky::Input& in) {
                for (size_t i = 0; i < ids.size(); ++i) {
                    const float t = step / 10.0f;
                    in.pointerMove(ids[i], {from[i].x + (to[i].x - from[i].x) * t, from[i].y + (to[i].y - from[i].y) * t},
                                   true);
                }
            });
        input([&](sky::Input& in) {
            for (size_t i = 0; i < ids.size(); ++i) in.pointerUp(ids[i], to[i], true);
        });
    }
    game::editor::TrackEditor* editor() {
        std::vector<game::editor::TrackEditor*> found;
        for (auto& root : eng->scenes().active()->roots()) root->getComponentsInChildren(found, true);
        return found.empty() ? nullptr : found[0];
    }
};

TEST(EditorScene, FingersOrbitPinchAndPanTheCamera) {
    Editor ed;
    const auto before = session().camera;
    ed.gesture({1}, {{500, 300}}, {{620, 340}});
    EXPECT_GT(session().camera.yaw, before.yaw + 20);  // dragged right: turned round the track
    EXPECT_GT(session().camera.pitch, before.pitch);  // dragged down: looks down more
    EXPECT_DOUBLE_EQ(session().camera.distance, before.distance);

    auto mid = session().camera;
    ed.gesture({1, 2}, {{560, 300}, {720, 300}}, {{460, 300}, {820, 300}});  // spread: closer
    EXPECT_LT(session().camera.distance, mid.distance * 0.8);
    EXPECT_DOUBLE_EQ(session().camera.yaw, mid.yaw);

    mid = session().camera;
    ed.gesture({1, 2}, {{500, 300}, {700, 300}}, {{500, 420}, {700, 420}});  // both down: pan
    EXPECT_GT(std::hypot(session().camera.x - mid.x, session().camera.z - mid.z), 1.0);
    EXPECT_NEAR(session().camera.distance, mid.distance, 1e-6);

    mid = session().camera;
    ed.input([](sky::Input& in) {
        in.pointerMove(0, {640, 300}, false);
        in.addWheel(2);
    });
    EXPECT_LT(session().camera.distance, mid.distance);  // the wheel zooms in
}

TEST(EditorScene, ATapSelectsThePieceUnderItAndAnEditRebuildsTheView) {
    Editor ed;
    auto* te = ed.editor();
    ASSERT_NE(te, nullptr);
    te->append("curve");
    ed.frames();
    EXPECT_EQ(te->pieceCount, 4);
    EXPECT_EQ(te->selectedPiece, 2);
    auto* level = ed.eng->scenes().active()->findByPath("/Level 99/Track");
    ASSERT_NE(level, nullptr);
    const size_t roads = level->children().size();
    te->undo();
    ed.frames();
    level = ed.eng->scenes().active()->findByPath("/Level 99/Track");
    ASSERT_NE(level, nullptr);
    EXPECT_LT(level->children().size(), roads);  // the curve's road went with the undo

    // The straight framed in the middle of the view; with the finish selected, a tap there picks it.
    te->selectPiece(1);
    te->frameSelected();
    ed.frames();
    te->selectPiece(2);
    ed.gesture({7}, {{640, 360}}, {{640, 360}});
    EXPECT_EQ(te->selectedPiece, 1);
}

}  // namespace
