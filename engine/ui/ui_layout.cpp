/*
 * Lays out the enabled canvases as layers of nodes and answers lookups and pointer tests on the
 * result. build() discards the last layout, then visit() walks each outermost canvas and appends
 * an object before its children, so a later node lies above an earlier one. Once the walk is over
 * the layers are sorted and indexed by object address. The queries read that stored result, so
 * they depend on build() having run, and a node's handle tells whether its object still exists.
 */
#include "engine/ui/ui_layout.h"

#include <algorithm>
#include <functional>

#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/modal_panel.h"
#include "engine/ui/pointer_target.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_rect.h"

namespace sky {

namespace {

Vec2 mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
// An axis scaled to zero gives 0 here, which keeps infinities out of the layout.
Vec2 div(Vec2 a, Vec2 b) { return {b.x != 0 ? a.x / b.x : 0, b.y != 0 ? a.y / b.y : 0}; }

// A disabled component does not hide an enabled one of the same type further down the list.
template <class T>
T* enabledComponent(const SceneObject& obj) {
    for (auto& c : obj.components())
        if (auto* t = componentCast<T>(c.get()); t && c->alive() && c->enabled()) return t;
    return nullptr;
}

// visit() reaches nested canvases from above, so build() skips them by this test; otherwise they
// would be laid out twice.
bool hasCanvasAncestor(const SceneObject& obj) {
    for (SceneObject* p = obj.parent(); p; p = p->parent())
        if (enabledComponent<Canvas>(*p)) return true;
    return false;
}

bool catchesPointer(const SceneObject& obj) {
    for (auto& c : obj.components()) {
        if (!c->alive() || !c->enabled()) continue;
        if (dynamic_cast<PointerTarget*>(c.get())) return true;
        if (auto* g = dynamic_cast<UiGraphic*>(c.get()); g && g->blocksPointer()) return true;
    }
    return false;
}

}  // namespace

// Layers keep their node lists from one build to the next (the layout is rebuilt every frame).
UiLayer& UiLayout::addLayer(Canvas* canvas, float screenScale) {
    UiLayer layer;
    if (!spareNodes_.empty()) {
        layer.nodes = std::move(spareNodes_.back());
        spareNodes_.pop_back();
    }
    layer.canvas = canvas;
    layer.sortingOrder = canvas->sortingOrder;
    layer.screenScale = screenScale;
    // The returned reference holds only until the next layer is added, since layers_ may move when
    // it grows. The walk therefore passes layer indexes.
    layers_.push_back(std::move(layer));
    return layers_.back();
}

void UiLayout::build(Vec2 screen) {
    screen_ = screen;
    for (UiLayer& l : layers_) {
        l.nodes.clear();
        spareNodes_.push_back(std::move(l.nodes));
    }
    layers_.clear();
    index_.clear();
    contentOf_.clear();
    modalLayer_ = modalNode_ = -1;
    for (const Ref<Canvas>& ref : Canvas::enabledCanvases()) {
        Canvas* canvas = ref.get();
        if (!canvas || !canvas->isActiveAndEnabled() || hasCanvasAncestor(canvas->object())) continue;
        float s = addLayer(canvas, canvas->scaleFor(screen)).screenScale;
        // A 1920 x 1080 screen at scale 1.5 gives a root box of 1280 x 720 canvas units.
        UiBox root{{0, 0}, {screen.x / s, screen.y / s}};
        visit(canvas->object(), int(layers_.size()) - 1, -1, root, root, {0, 0}, {1, 1});
    }
    // Equal orders keep the order of the walk, so a nested canvas stays above its parent's layer.
    // Sorting changes layer indexes: index_ and the modal's place are taken afterwards, and those
    // in contentOf_ hold only during the walk.
    std::stable_sort(layers_.begin(), layers_.end(),
                     [](const UiLayer& a, const UiLayer& b) { return a.sortingOrder < b.sortingOrder; });
    for (int li = 0; li < int(layers_.size()); ++li)
        for (int ni = 0; ni < int(layers_[li].nodes.size()); ++ni) {
            index_.push_back({layers_[li].nodes[ni].object, li, ni});
            // The last modal found wins, which is the topmost one.
            if (layers_[li].nodes[ni].modal) modalLayer_ = li, modalNode_ = ni;
        }
    // std::less gives a total order over unrelated pointers, which the built-in comparison does
    // not promise; placeOf() must search with the same order.
    std::sort(index_.begin(), index_.end(),
              [](const Place& a, const Place& b) { return std::less<const SceneObject*>()(a.object, b.object); });
}

const UiLayout::Place* UiLayout::placeOf(const SceneObject* object) const {
    auto before = [](const Place& p, const SceneObject* o) { return std::less<const SceneObject*>()(p.object, o); };
    auto it = std::lower_bound(index_.begin(), index_.end(), object, before);
    return it != index_.end() && it->object == object ? &*it : nullptr;
}

SceneObject* UiLayout::topModal() const {
    if (modalLayer_ < 0) return nullptr;
    return layers_[modalLayer_].nodes[modalNode_].handle.get();
}

// The panel itself, its descendants and whatever comes after it are not under it; its ancestors
// are. An object without a node gives false.
bool UiLayout::underModal(const SceneObject* object) const {
    if (modalLayer_ < 0 || !object) return false;
    const Place* at = placeOf(object);
    if (!at) return false;
    return at->layer < modalLayer_ || (at->layer == modalLayer_ && at->node < modalNode_);
}

// Every object maps its local layout space to canvas units by p -> origin + p * scale (scale per axis,
// from the transforms' local scale, applied about each object's pivot).
void UiLayout::visit(SceneObject& obj, int layerIndex, int parentNode, const UiBox& parentLocal,
                     const UiBox& clip, Vec2 origin, Vec2 scale) {
    // Taken before parentNode is reset below, so a nested canvas still uses its own rect and
    // transform.
    bool isRoot = parentNode < 0;
    // A nested canvas starts a layer of its own, laid out where its object sits.
    if (!isRoot) {
        if (Canvas* nested = enabledComponent<Canvas>(obj)) {
            // The nested layer keeps the parent's screen scale, and the clip passed in still
            // applies to it.
            addLayer(nested, layers_[layerIndex].screenScale);
            layerIndex = int(layers_.size()) - 1;
            parentNode = -1;
        }
    }

    UiRect* rt = isRoot ? nullptr : obj.getComponent<UiRect>();
    // An object without a UiRect passes its parent's box on unchanged, so its children are laid
    // out as if directly in that box.
    UiBox local = rt ? rt->layoutIn(parentLocal) : parentLocal;
    Vec2 pivotFrac = rt ? rt->pivot : Vec2{0.5f, 0.5f};

    // The content of a scroll view is moved by the view's position.
    if (auto it = contentOf_.find(&obj); it != contentOf_.end()) {
        // The entry is made when the view is visited, so only content reached after its view is
        // shifted.
        ScrollView* sv = it->second.view;
        const UiNode* viewNode = &layers_[it->second.layer].nodes[it->second.node];
        {
            Vec2 cMin = origin + mul(local.min, scale);
            Vec2 cSize = mul(local.size(), scale);
            Vec2 delta = sv->contentOffset(viewNode->rect.min, viewNode->rect.size(), cMin, cSize);
            // The offset is in canvas units while local is scaled again later: -60 at scale 2
            // becomes -30.
            Vec2 d = div(delta, scale);
            local.min = local.min + d;
            local.max = local.max + d;
        }
    }

    Vec3 ls = isRoot ? Vec3{1, 1, 1} : obj.transform().localScale();
    Vec2 own{ls.x, ls.y};
    Vec2 pivotLocal{lerp(local.min.x, local.max.x, pivotFrac.x), lerp(local.min.y, local.max.y, pivotFrac.y)};
    // Child mapping: p -> origin + (P + (p - P) * own) * scale.
    Vec2 childScale = mul(scale, own);
    // Keeps the pivot in place: with pivot 100, own scale 2 and an identity parent, the origin
    // becomes -100, so 100 stays at 100 and 110 goes to 120.
    Vec2 childOrigin = origin + mul(pivotLocal - mul(pivotLocal, own), scale);

    UiNode node;
    node.object = &obj;
    node.handle = &obj;
    Vec2 a = childOrigin + mul(local.min, childScale);
    Vec2 b = childOrigin + mul(local.max, childScale);
    // A negative scale swaps the corners; they are put back in order because contains() needs min
    // below max.
    node.rect = {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
    node.clip = clip;
    node.pivot = origin + mul(pivotLocal, scale);
    node.scale = 0.5f * (std::abs(childScale.x) + std::abs(childScale.y));
    // Turned about z at all: an unturned object (most of them) reads 0 either way.
    Quat lr = isRoot ? Quat{} : obj.transform().localRotation();
    node.rotation = lr.x == 0 && lr.y == 0 && lr.z == 0 && lr.w != 0 ? 0.0f : obj.transform().localEulerAngles().z;
    // The drawer turns whatever is not exactly 0, so tiny angles are dropped. The rect and the
    // children's mapping are those of the unturned object.
    if (std::abs(node.rotation) < 1e-3f) node.rotation = 0;
    node.parent = parentNode;
    node.hasRect = rt != nullptr;
    node.modal = enabledComponent<ModalPanel>(obj) != nullptr;
    if (rt) rt->setLayoutResult(node.rect, layers_[layerIndex].screenScale);

    auto& nodes = layers_[layerIndex].nodes;
    int self = int(nodes.size());
    nodes.push_back(node);

    UiBox childClip = clip;
    if (ScrollView* sv = enabledComponent<ScrollView>(obj)) {
        childClip = clip.intersect(node.rect);
        // Recorded before the children are visited, since the content looks itself up on its own
        // visit.
        if (SceneObject* c = sv->content.get()) contentOf_[c] = {sv, layerIndex, self};
    }

    for (auto& child : obj.children()) {
        if (!child->alive() || !child->activeSelf()) continue;
        visit(*child, layerIndex, self, local, childClip, childOrigin, childScale);
    }
    // Looked up again because nested canvases may have moved layers_ during the recursion. The
    // value is one past the last descendant in this layer: node 3 with two leaf children gets 6.
    layers_[layerIndex].nodes[self].subtreeEnd = int(layers_[layerIndex].nodes.size());
}

const UiNode* UiLayout::find(const SceneObject* object, const UiLayer** layer) const {
    const Place* at = placeOf(object);
    if (!at) return nullptr;
    const UiNode& node = layers_[at->layer].nodes[at->node];
    // Another object may since live at a freed address; the handle tells.
    if (node.handle.get() != object) return nullptr;
    if (layer) *layer = &layers_[at->layer];
    return &node;
}

// Starts with the node itself and climbs within one layer, so it ends at a nested canvas and does
// not reach the objects around it.
SceneObject* UiLayout::pointerTargetOf(const UiLayer& layer, const UiNode& node) {
    for (const UiNode* n = &node; n; n = n->parent >= 0 ? &layer.nodes[n->parent] : nullptr) {
        SceneObject* o = n->handle.get();
        if (o && enabledComponent<PointerTarget>(*o)) return o;
    }
    return nullptr;
}

// Goes through layers and nodes backwards, so the first match is the topmost. Children come after
// their parent and are therefore tested before it, those of a modal panel included.
UiHit UiLayout::hitTest(Vec2 screenPos) const {
    UiHit hit;
    for (auto li = layers_.rbegin(); li != layers_.rend(); ++li) {
        Vec2 p = screenPos * (1.0f / li->screenScale);
        for (auto ni = li->nodes.rbegin(); ni != li->nodes.rend(); ++ni) {
            if (ni->modal) {  // a modal panel takes every pointer that reaches it, on its rect or not
                hit.object = ni->handle.get();
                hit.layer = &*li;
                hit.node = &*ni;
                // The panel is reported wherever the pointer is, but a target only when the
                // pointer is on its rect.
                hit.target = hit.object && ni->hasRect && ni->rect.contains(p) && catchesPointer(*hit.object)
                                 ? pointerTargetOf(*li, *ni) : nullptr;
                return hit;
            }
            if (!ni->hasRect || !ni->rect.contains(p) || !ni->clip.contains(p)) continue;
            SceneObject* o = ni->handle.get();
            if (!o || !catchesPointer(*o)) continue;
            hit.object = o;
            hit.layer = &*li;
            hit.node = &*ni;
            hit.target = pointerTargetOf(*li, *ni);
            return hit;
        }
    }
    return hit;
}

}  // namespace sky
