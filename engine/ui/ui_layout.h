// The layout pass: walks every active canvas, computes the rect of each active object under it (parents
// first; objects without a UiRect fill their parent), applies scroll views and object scale, and keeps
// the result as layers sorted by canvas sortingOrder (bottom first). The router hit-tests it and the
// module draws it. Rebuilt by build() each frame; node object pointers are valid only until the next
// structural change, so keep Ref<T> across frames, never nodes.
#pragma once

#include <unordered_map>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/ui/ui_box.h"

namespace sky {

class Canvas;
class SceneObject;

struct UiNode {
    SceneObject* object = nullptr;
    Ref<SceneObject> handle;  // checked before `object` is used after scripts ran (a scene may be gone)
    UiBox rect;           // canvas units, after object scale
    UiBox clip;           // the visible part: scroll views clip their descendants
    Vec2 pivot;           // canvas units
    float scale = 1.0f;   // accumulated object scale (font sizes, radii, borders follow it)
    float rotation = 0;   // the object's own z rotation, degrees, counter-clockwise on screen
    int parent = -1;      // node index in the same layer (-1 for the canvas root)
    int subtreeEnd = 0;   // one past the last node of this object's subtree
    bool hasRect = false; // carries a UiRect: only those catch pointers
    bool modal = false;   // carries an enabled ModalPanel: nothing drawn before it gets pointers
};

struct UiLayer {
    Canvas* canvas = nullptr;
    int sortingOrder = 0;
    float screenScale = 1.0f;  // screen pixels per canvas unit
    std::vector<UiNode> nodes;   // tree order (draw order)
};

struct UiHit {
    SceneObject* object = nullptr;  // the topmost object that catches the pointer
    SceneObject* target = nullptr;  // it or its nearest ancestor with a PointerTarget (null: blocked)
    const UiLayer* layer = nullptr;
    const UiNode* node = nullptr;
};

class UiLayout {
public:
    // Lays out every enabled canvas for a screen of the given size in pixels.
    void build(Vec2 screenPixels);

    const std::vector<UiLayer>& layers() const { return layers_; }
    Vec2 screenPixels() const { return screen_; }
    // The node of an object laid out by the last build (nullptr when it was not: hidden, not under a canvas).
    const UiNode* find(const SceneObject* object, const UiLayer** layer = nullptr) const;
    // Topmost object catching a pointer at a screen position: highest sorting order first, then the one
    // drawn last.
    UiHit hitTest(Vec2 screenPos) const;

    // The topmost shown modal panel of the last build, or nullptr; and whether an object lies under it
    // (drawn before it), so that it gets no pointers.
    SceneObject* topModal() const;
    bool underModal(const SceneObject* object) const;

    // The object (or nearest ancestor inside the same canvas layer) carrying an enabled PointerTarget.
    static SceneObject* pointerTargetOf(const UiLayer& layer, const UiNode& node);

private:
    struct Place {
        const SceneObject* object;
        int layer, node;
    };
    struct ViewPlace {
        class ScrollView* view;
        int layer, node;  // the view's node, as the layers stand while they are built
    };
    void visit(SceneObject& obj, int layer, int parentNode, const UiBox& parentLocal, const UiBox& clip,
               Vec2 origin, Vec2 scale);
    UiLayer& addLayer(Canvas* canvas, float screenScale);
    const Place* placeOf(const SceneObject* object) const;
    std::vector<UiLayer> layers_;
    std::vector<std::vector<UiNode>> spareNodes_;
    std::vector<Place> index_;  // every laid-out object with its node, by address
    std::unordered_map<const SceneObject*, ViewPlace> contentOf_;  // content object -> its view
    Vec2 screen_;
    int modalLayer_ = -1, modalNode_ = -1;
};

}  // namespace sky
