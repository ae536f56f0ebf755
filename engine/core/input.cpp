#include "engine/core/input.h"

#include <algorithm>

namespace sky {

void Input::beginFrame(double now) {
    now_ = now;
    backTaken_ = false;
    padBefore_ = pad_;
    focusLost_ = focusGained_ = false;
    for (bool f : queuedFocus_) setFocused(f);
    queuedFocus_.clear();
    down_.clear();
    up_.clear();
    for (auto it = keyHeldUntil_.begin(); it != keyHeldUntil_.end();) {
        if (it->second > now) { ++it; continue; }
        if (held_.erase(it->first)) up_.insert(it->first);
        it = keyHeldUntil_.erase(it);
    }
    for (auto& k : releaseNext_) {
        held_.erase(k);
        up_.insert(k);
    }
    releaseNext_.clear();
    for (auto& k : queuedTaps_) {
        down_.insert(k);
        held_.insert(k);
        releaseNext_.push_back(k);
    }
    queuedTaps_.clear();
    for (auto& [k, seconds] : queuedHolds_) {
        if (!held_.count(k)) down_.insert(k);
        held_.insert(k);
        keyHeldUntil_[k] = now + seconds;
    }
    queuedHolds_.clear();
    pointers_.erase(std::remove_if(pointers_.begin(), pointers_.end(), [](const Pointer& p) { return p.released; }),
                    pointers_.end());
    for (auto& p : pointers_) p.pressed = false;
    wheel_ = 0;
    text_.clear();
    // Values fade to nothing; the names stay, so the sources that feed every frame allocate nothing.
    for (auto& c : controls_) c.second = 0;
    for (auto it = heldUntil_.begin(); it != heldUntil_.end();) {
        if (it->second <= now) it = heldUntil_.erase(it);
        else { controls_[it->first] = 1.0f; ++it; }
    }
}

void Input::pressKey(std::string_view key) {
    std::string k(key);
    if (!held_.count(k)) down_.insert(k);
    held_.insert(k);
}

void Input::releaseKey(std::string_view key) {
    std::string k(key);
    if (held_.erase(k)) up_.insert(k);
}

void Input::queueKeyTap(std::string_view key) { queuedTaps_.emplace_back(key); }

void Input::holdKey(std::string_view key, float seconds) { queuedHolds_.emplace_back(std::string(key), seconds); }

void Input::setFocused(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    (focused ? focusGained_ : focusLost_) = true;
}

void Input::queueFocus(bool focused) { queuedFocus_.push_back(focused); }

void Input::rumble(float low, float high, float seconds) {
    Rumble r{std::clamp(low, 0.0f, 1.0f), std::clamp(high, 0.0f, 1.0f), std::max(seconds, 0.0f)};
    if (rumbleLog_.size() >= 64) rumbleLog_.erase(rumbleLog_.begin());
    rumbleLog_.push_back(r);
    if (rumblePending_.size() < 64) rumblePending_.push_back(r);
}

std::vector<Input::Rumble> Input::takePendingRumble() {
    std::vector<Rumble> out;
    out.swap(rumblePending_);
    return out;
}

void Input::pointerDown(int64_t id, Vec2 pos, bool touch) {
    for (auto& p : pointers_)
        if (p.id == id) { p.position = pos; p.held = true; p.pressed = true; p.released = false; return; }
    pointers_.push_back({id, pos, true, true, false, touch});
}

void Input::pointerMove(int64_t id, Vec2 pos, bool touch) {
    for (auto& p : pointers_)
        if (p.id == id) { p.position = pos; return; }
    if (!touch) pointers_.push_back({id, pos, false, false, false, false});  // the mouse hovering
}

void Input::pointerUp(int64_t id, Vec2 pos, bool touch) {
    for (auto& p : pointers_)
        if (p.id == id) { p.position = pos; p.held = false; p.released = true; return; }
}

float Input::control(std::string_view name) const {
    auto it = controls_.find(name);
    return it == controls_.end() ? 0.0f : it->second;
}

void Input::feedControl(std::string_view name, float value) {
    auto it = controls_.find(name);
    value = std::clamp(value, 0.0f, 1.0f);
    if (it == controls_.end()) {
        if (value > 0) controls_.emplace(std::string(name), value);  // an absent control reads 0 already
    } else {
        it->second = std::max(it->second, value);
    }
}

void Input::holdControl(std::string_view name, float seconds) {
    heldUntil_[std::string(name)] = now_ + seconds;
    feedControl(name, 1.0f);
}

}  // namespace sky
