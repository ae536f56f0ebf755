/*
 * Turns a frame's pointers, wheel and typed text into calls on interface components. A press
 * captures its target by pointer id, and later moves and the release go to that target even when
 * the pointer has left it. Positions are resolved through the last built layout, so an object it
 * no longer holds gets no pointer events. process drives a frame, while click sends a scripted
 * press down the same path. Callbacks may change captures and objects, so entries are copied out
 * and targets held as handles.
 */
#include "engine/ui/ui_router.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/pointer_target.h"
#include "engine/ui/ui_layout.h"

namespace sky {

namespace {

// Canvas units a pointer may travel before a button hands it to an enclosing scroll view.
constexpr float kDragThreshold = 12.0f;

// The pointer targets on an object, as handles: a callback may destroy or disable the next one.
struct Targets {
    std::vector<Ref<Component>> refs;
    bool usesDrag() const {
        for (auto& r : refs)
            if (auto* t = dynamic_cast<PointerTarget*>(r.get()); t && t->usesDrag()) return true;
        return false;
    }
    bool empty() const { return refs.empty(); }
    template <class F>
    void each(const char* where, F fn) const {
        // Each handle is resolved again just before its call, since the previous callback may have
        // destroyed or disabled it. The unchecked cast relies on targetsOn storing only pointer
        // targets.
        for (auto& r : refs)
            if (Component* c = r.get(); c && c->enabled())
                Engine::guarded(where, [&] { fn(*dynamic_cast<PointerTarget*>(c)); });
    }
};

Targets targetsOn(SceneObject& obj) {
    Targets out;
    for (auto& c : obj.components())
        if (dynamic_cast<PointerTarget*>(c.get()) && c->alive() && c->enabled()) out.refs.push_back(c.get());
    return out;
}

// Builds the event for `target` from a screen position; false when the target is no longer laid out.
bool makeEvent(const UiLayout& layout, SceneObject* target, int64_t id, Vec2 screenPos, PointerEvent& e) {
    const UiLayer* layer = nullptr;
    const UiNode* node = target ? layout.find(target, &layer) : nullptr;
    if (!node) return false;
    e.pointerId = id;
    // With a screen scale of 2, screen x 300 becomes canvas x 150; the local position is then
    // measured from the centre of the rect, not its corner.
    e.canvasPos = screenPos * (1.0f / layer->screenScale);
    e.local = e.canvasPos - node->rect.centre();
    e.rectSize = node->rect.size();
    // Both tests are needed: a button partly scrolled out of view keeps its full rect, but its
    // hidden part does not count as inside.
    e.inside = node->rect.contains(e.canvasPos) && node->clip.contains(e.canvasPos);
    return true;
}

void guardedCall(const char* where, const std::function<void()>& fn) { Engine::guarded(where, fn); }

// Nodes of a layout whose objects may have gone since it was built.
SceneObject* objectOf(const UiNode& n) { return n.handle.get(); }

}  // namespace

// Gives null both when the pointer holds nothing and when the captured object is gone.
SceneObject* UiRouter::captureOf(int64_t pointerId) const {
    auto it = captures_.find(pointerId);
    return it == captures_.end() ? nullptr : it->second.target.get();
}

// Forgets presses and focus without telling the targets: neither onPointerUp nor onFocusLost is
// called. The module uses it when a scene unloads.
void UiRouter::reset() {
    captures_.clear();
    setFocus(nullptr);
}

// Only records the focus and switches text input when the wanted state changes, so moving between
// two fields does not restart it. Telling the old field is left to the caller.
void UiRouter::setFocus(Component* c) {
    focus_ = c;
    bool want = c != nullptr;
    if (want != textInputOn_) {
        textInputOn_ = want;
        // Headless runs have no video subsystem; the on-screen keyboard only exists with one.
        if (SDL_WasInit(SDL_INIT_VIDEO)) {
            if (want) SDL_StartTextInput();
            else SDL_StopTextInput();
        }
    }
}

void UiRouter::pointerDown(int64_t id, Vec2 screenPos, const UiLayout& layout) {
    if (auto it = captures_.find(id); it != captures_.end()) {  // a release we never saw
        // Copied and erased before the callbacks run, because they may change the map.
        Capture cap = it->second;
        captures_.erase(it);
        deliverUp(id, cap, screenPos, layout);
    }
    UiHit hit = layout.hitTest(screenPos);
    Component* newFocus = nullptr;
    Ref<SceneObject> target = hit.target;
    PointerEvent e;
    if (hit.target && makeEvent(layout, hit.target, id, screenPos, e)) {
        // Stored before the callbacks, so captureOf already answers for this pointer while
        // onPointerDown runs.
        captures_[id] = Capture{target, screenPos, screenPos, false};
        targetsOn(*hit.target).each("pointer down", [&](PointerTarget& t) { t.onPointerDown(e); });
        // The target is looked up again because its own callback may have destroyed it. A text
        // field takes focus itself during the press; the router only asks afterwards which
        // component has it.
        if (SceneObject* t = target.get())
            for (auto& c : t->components())
                if (auto* ti = dynamic_cast<TextInputTarget*>(c.get()); ti && c->alive() && ti->hasFocus())
                    newFocus = c.get();
    }
    // A press anywhere else ends the edit in progress.
    if (Component* old = focus_.get(); old && old != newFocus) {
        if (auto* ti = dynamic_cast<TextInputTarget*>(old); ti && ti->hasFocus())
            guardedCall("focus lost", [&] { ti->onFocusLost(); });
    }
    setFocus(newFocus);
}

void UiRouter::pointerMove(int64_t id, Vec2 screenPos, const UiLayout& layout) {
    auto it = captures_.find(id);
    if (it == captures_.end()) return;
    Capture& cap = it->second;
    // process calls this every frame while a pointer is held, so a finger at rest sends no drag
    // events.
    if (screenPos == cap.lastPos) return;
    cap.lastPos = screenPos;
    SceneObject* target = cap.target.get();
    const UiLayer* layer = nullptr;
    const UiNode* node = target ? layout.find(target, &layer) : nullptr;
    if (!node) {  // hidden or destroyed while held: its components already had onDisable
        captures_.erase(it);
        return;
    }
    Targets targets = targetsOn(*target);
    // Measured in canvas units so the threshold feels the same on any screen: at scale 2 the 12
    // units are 24 screen pixels.
    Vec2 moved = (screenPos - cap.downPos) * (1.0f / layer->screenScale);
    // A target that drags itself, such as one inside a scroll view, keeps its pointer; handedOver
    // limits a press to one handover.
    if (!targets.usesDrag() && !cap.handedOver && std::hypot(moved.x, moved.y) > kDragThreshold) {
        // Hand the pointer to the nearest enclosing target that drags (a list of buttons in a scroll view).
        for (int p = node->parent; p >= 0; p = layer->nodes[p].parent) {
            SceneObject* up = objectOf(layer->nodes[p]);
            if (!up) break;
            Targets ups = targetsOn(*up);
            if (!ups.usesDrag()) continue;
            Vec2 downPos = cap.downPos;
            // Must come before cap.target changes, so the cancelled release reaches the old target
            // and a button does not fire after a scroll.
            deliverUp(id, cap, screenPos, layout);
            cap.target = up;
            cap.handedOver = true;
            PointerEvent e;
            // The new target is pressed at the original position and then dragged to the current
            // one below, so it sees the whole travel. Pressed at y 100 and now at 130, it gets a
            // down at 100 and a drag at 130.
            if (makeEvent(layout, up, id, downPos, e)) ups.each("pointer down", [&](PointerTarget& t) { t.onPointerDown(e); });
            targets = ups;
            break;
        }
    }
    PointerEvent e;
    if (!makeEvent(layout, cap.target.get(), id, screenPos, e)) return;
    targets.each("pointer drag", [&](PointerTarget& t) { t.onPointerDrag(e); });
}

// Ends a press that was not properly released: a missed release, a handover, a modal panel or a
// vanished finger. Nothing is sent if the target is gone or no longer laid out.
void UiRouter::deliverUp(int64_t id, const Capture& cap, Vec2 screenPos, const UiLayout& layout) {
    SceneObject* target = cap.target.get();
    PointerEvent e;
    if (!target || !makeEvent(layout, target, id, screenPos, e)) return;
    e.inside = false;  // a cancelled press: targets must not act on it
    targetsOn(*target).each("pointer up", [&](PointerTarget& t) { t.onPointerUp(e); });
}

// A real release, so unlike deliverUp it keeps the computed inside flag, which tells the target
// whether the pointer ended on its visible part.
void UiRouter::pointerUp(int64_t id, Vec2 screenPos, const UiLayout& layout) {
    auto it = captures_.find(id);
    if (it == captures_.end()) return;
    Capture cap = it->second;
    captures_.erase(it);
    cap.lastPos = screenPos;
    SceneObject* target = cap.target.get();
    PointerEvent e;
    if (!target || !makeEvent(layout, target, id, screenPos, e)) return;
    targetsOn(*target).each("pointer up", [&](PointerTarget& t) { t.onPointerUp(e); });
}

// Climbs from the topmost hit object towards the canvas root and stops at the first enabled
// component that takes the wheel, so of two nested scroll views only the inner one moves.
void UiRouter::scroll(Vec2 screenPos, float amount, const UiLayout& layout) {
    UiHit hit = layout.hitTest(screenPos);
    if (!hit.node) return;
    for (const UiNode* n = hit.node; n; n = n->parent >= 0 ? &hit.layer->nodes[n->parent] : nullptr) {
        SceneObject* o = objectOf(*n);
        if (!o) return;
        for (auto& c : o->components()) {
            auto* t = dynamic_cast<PointerTarget*>(c.get());
            if (!t || !c->alive() || !c->enabled() || !t->usesScroll()) continue;
            guardedCall("scroll", [&] { t->onScroll(amount); });
            return;
        }
    }
}

// The order matters: covered presses are released first, then new input is routed, then lost
// pointers are dropped, and wheel and text come last, so typed text goes to the field focused by
// this frame's press.
void UiRouter::process(const Input& input, const UiLayout& layout) {
    // A modal panel shown since a press began lets go of what it covers (gas held under the pause panel).
    for (auto it = captures_.begin(); it != captures_.end();) {
        if (!layout.underModal(it->second.target.get())) {
            ++it;
            continue;
        }
        Capture cap = it->second;
        int64_t id = it->first;
        it = captures_.erase(it);
        deliverUp(id, cap, cap.lastPos, layout);
        // Searching past this id also keeps the loop from handling it twice if a callback captured
        // it again.
        it = captures_.upper_bound(id);  // a callback may have changed the map
    }
    for (const Pointer& p : input.pointers()) {
        if (p.id == 0) mousePos_ = p.position;
        // Blocking applies to new presses only; a pointer already captured keeps its drags and
        // release over a blocked area. A tap that starts and ends within one frame goes through
        // down, move and up in turn.
        if (p.pressed && !input.pointerBlocked(p.position)) pointerDown(p.id, p.position, layout);
        // A release also moves first, so the target gets a drag to the final position before
        // onPointerUp.
        if (p.held || p.released) pointerMove(p.id, p.position, layout);
        if (p.released) pointerUp(p.id, p.position, layout);
    }
    // Fingers that vanished without a release (touch cancelled) let go of their targets.
    for (auto it = captures_.begin(); it != captures_.end();) {
        // The scripted click pointer does not come from the input's list, so its absence there
        // does not mean it was lost.
        bool present = it->first == kClickPointer;
        for (const Pointer& p : input.pointers())
            if (p.id == it->first && (p.held || p.pressed)) present = true;
        if (!present) {
            Capture cap = it->second;
            int64_t id = it->first;
            it = captures_.erase(it);
            deliverUp(id, cap, cap.lastPos, layout);
            it = captures_.lower_bound(id);  // a callback may have changed the map
        } else {
            ++it;
        }
    }
    if (input.mouseWheel() != 0) scroll(mousePos_, input.mouseWheel(), layout);

    Component* f = focus_.get();
    auto* ti = dynamic_cast<TextInputTarget*>(f);
    // Focus also ends when the field is disabled, hidden or has given it up itself, and text input
    // is then switched off.
    if (!f || !ti || !f->isActiveAndEnabled() || !ti->hasFocus()) {
        if (focus_.isSet() || textInputOn_) setFocus(nullptr);
        return;
    }
    // Typed text goes before the keys, so when both arrive in one frame Return acts on the
    // complete text.
    if (!input.textTyped().empty()) guardedCall("text input", [&] { ti->onTextInput(input.textTyped()); });
    if (input.keyDown("Backspace")) guardedCall("text input", [&] { ti->onTextKey(TextKey::Backspace); });
    if (input.keyDown("Return") || input.keyDown("Keypad Enter"))
        guardedCall("text input", [&] { ti->onTextKey(TextKey::Return); });
    if (!focus_.alive() || !ti->hasFocus()) setFocus(nullptr);
}

// Refuses whatever a real press could not reach, with an error naming the object and the obstacle.
// The checks run before any event is sent, so a refusal changes nothing. The layout must be
// current; UiModule::click rebuilds it first.
bool UiRouter::click(SceneObject& obj, const UiLayout& layout, std::string& error,
                     const std::function<bool(Vec2)>& blocked) {
    std::string path = obj.path();
    if (!obj.alive() || !obj.activeInHierarchy()) {
        error = "'" + path + "' is hidden (not active in the hierarchy); show it before clicking it";
        return false;
    }
    Button* button = obj.getComponent<Button>();
    if (!button) {
        error = "'" + path + "' has no Button component; click an object that carries one";
        return false;
    }
    if (!button->enabled() || !button->interactable) {
        error = "'" + path + "' is not interactable; make it interactable before clicking it";
        return false;
    }
    if (button->settling()) {
        error = "'" + path + "' has just appeared after a press and ignores presses for " +
                std::to_string(int(Button::kSettleSeconds * 1000)) + " ms; wait a moment before clicking it";
        return false;
    }
    const UiLayer* layer = nullptr;
    const UiNode* node = layout.find(&obj, &layer);
    if (!node || !node->hasRect) {
        error = "'" + path + "' is not laid out: it needs a UiRect under an active Canvas";
        return false;
    }
    Vec2 centre = node->rect.centre() * layer->screenScale;
    if (blocked && blocked(centre)) {
        error = "'" + path + "' is covered at its centre by something drawn over the interface (an advert); close it first";
        return false;
    }
    UiHit hit = layout.hitTest(centre);
    // Compares the target, not the topmost object: a label on the button may be what is hit, yet
    // its nearest pointer target is still the button.
    if (hit.target != &obj) {
        if (hit.object)
            error = "'" + path + "' is covered at its centre by '" + hit.object->path() + "'; hide that first";
        else
            error = "'" + path + "' is outside the visible area at its centre (clipped or off screen)";
        return false;
    }
    pointerDown(kClickPointer, centre, layout);
    pointerUp(kClickPointer, centre, layout);
    return true;
}

}  // namespace sky
