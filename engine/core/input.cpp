/*
 * Gathers key, pointer, focus, gamepad and control events into the state that one frame reads.
 * beginFrame wipes the last frame's edges and applies what was queued. The direct writers then add
 * to the same sets until the next beginFrame, so events written before it in a frame lose their
 * edges unread. Direct presses, queued taps and timed holds share held_, which doesn't record who
 * pressed a key: a release from one source ends it for the others. The key-name lookups are static
 * and touch none of this state.
 */
#include "engine/core/input.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <vector>

namespace sky {

namespace {

// Every name a key can have, as SDL names the keys of a standard keyboard (SDL_GetKeyName): what the
// window feeds and what scripts and scenarios may name. A test holds it to SDL's own names.
constexpr std::string_view kKeyNames[] = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U",
    "V", "W", "X", "Y", "Z", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "Return", "Escape",
    "Backspace", "Tab", "Space", "-", "=", "[", "]", "\\", "#", ";", "'", "`", ",", ".", "/", "CapsLock",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "PrintScreen", "ScrollLock",
    "Pause", "Insert", "Home", "PageUp", "Delete", "End", "PageDown", "Right", "Left", "Down", "Up",
    "Numlock", "Keypad /", "Keypad *", "Keypad -", "Keypad +", "Keypad Enter", "Keypad 1", "Keypad 2",
    "Keypad 3", "Keypad 4", "Keypad 5", "Keypad 6", "Keypad 7", "Keypad 8", "Keypad 9", "Keypad 0",
    "Keypad .", "Application", "Power", "Keypad =", "F13", "F14", "F15", "F16", "F17", "F18", "F19", "F20",
    "F21", "F22", "F23", "F24", "Execute", "Help", "Menu", "Select", "Stop", "Again", "Undo", "Cut", "Copy",
    "Paste", "Find", "Mute", "VolumeUp", "VolumeDown", "Keypad ,", "Keypad = (AS400)", "AltErase", "SysReq",
    "Cancel", "Clear", "Prior", "Separator", "Out", "Oper", "Clear / Again", "CrSel", "ExSel", "Keypad 00",
    "Keypad 000", "ThousandsSeparator", "DecimalSeparator", "CurrencyUnit", "CurrencySubUnit", "Keypad (",
    "Keypad )", "Keypad {", "Keypad }", "Keypad Tab", "Keypad Backspace", "Keypad A", "Keypad B", "Keypad C",
    "Keypad D", "Keypad E", "Keypad F", "Keypad XOR", "Keypad ^", "Keypad %", "Keypad <", "Keypad >",
    "Keypad &", "Keypad &&", "Keypad |", "Keypad ||", "Keypad :", "Keypad #", "Keypad Space", "Keypad @",
    "Keypad !", "Keypad MemStore", "Keypad MemRecall", "Keypad MemClear", "Keypad MemAdd",
    "Keypad MemSubtract", "Keypad MemMultiply", "Keypad MemDivide", "Keypad +/-", "Keypad Clear",
    "Keypad ClearEntry", "Keypad Binary", "Keypad Octal", "Keypad Decimal", "Keypad Hexadecimal", "Left Ctrl",
    "Left Shift", "Left Alt", "Left GUI", "Right Ctrl", "Right Shift", "Right Alt", "Right GUI", "ModeSwitch",
    "AudioNext", "AudioPrev", "AudioStop", "AudioPlay", "AudioMute", "MediaSelect", "WWW", "Mail",
    "Calculator", "Computer", "AC Search", "AC Home", "AC Back", "AC Forward", "AC Stop", "AC Refresh",
    "AC Bookmarks", "BrightnessDown", "BrightnessUp", "DisplaySwitch", "KBDIllumToggle", "KBDIllumDown",
    "KBDIllumUp", "Eject", "Sleep", "App1", "App2", "AudioRewind", "AudioFastForward", "SoftLeft",
    "SoftRight", "Call", "EndCall"
};

// Letters to change, add or drop to turn `a` into `b`, case aside.
size_t editDistance(std::string_view a, std::string_view b) {
    // Keeps one row of the distance table instead of the whole grid. The first row is the cost of
    // building each prefix of `b` from nothing. "Spce" against "Space" ends at 1, for the one
    // added letter.
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        // row[j - 1] is already overwritten when row[j] is worked out, so the old value up and to
        // the left is carried here.
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t up = row[j];
            // The casts matter: std::tolower is undefined for a negative char, which a non-ASCII
            // byte can be.
            const bool same = std::tolower((unsigned char)a[i - 1]) == std::tolower((unsigned char)b[j - 1]);
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

}  // namespace

// Measures `key` against the whole table; the strict `<` lets the earlier name win a tie. The
// allowed distance grows with the length typed: "Escpe" (5 letters) may be 1 off and finds
// "Escape", while a 10-letter name may be 3 off.
std::string_view Input::nearestKeyName(std::string_view key) {
    std::string_view nearest;
    size_t best = SIZE_MAX;
    for (std::string_view name : kKeyNames)
        if (const size_t d = editDistance(key, name); d < best) {
            best = d;
            nearest = name;
        }
    return best <= std::max<size_t>(1, key.size() / 3) ? nearest : std::string_view();
}

const std::string_view* Input::keyNames(size_t& count) {
    count = std::size(kKeyNames);
    return kKeyNames;
}

bool Input::isKeyName(std::string_view key) {
    return std::find(std::begin(kKeyNames), std::end(kKeyNames), key) != std::end(kKeyNames);
}

// The order of the steps matters: flags and edges are cleared first, then old keys are let go,
// then new ones go down.
void Input::beginFrame(double now) {
    now_ = now;
    backTaken_ = false;
    // Must run before the platform layer writes this frame's gamepad through mutableGamepad, or
    // both copies would match and no button would seem to go down.
    padBefore_ = pad_;
    focusLost_ = focusGained_ = false;
    // Applied after the flags are cleared, so the edges survive into this frame. Losing and
    // regaining focus in one queue sets both flags.
    for (bool f : queuedFocus_) setFocused(f);
    queuedFocus_.clear();
    down_.clear();
    up_.clear();
    for (auto it = keyHeldUntil_.begin(); it != keyHeldUntil_.end();) {
        if (it->second > now) { ++it; continue; }
        // erase gives 0 when releaseKey has already let the key go, so it isn't reported up a
        // second time.
        if (held_.erase(it->first)) up_.insert(it->first);
        it = keyHeldUntil_.erase(it);
    }
    // These are the taps of the previous frame. Run after the loop below, this would release a new
    // tap in the frame it went down.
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
    // A key already held gets no second down edge, but its end time is replaced. A hold of 0.5 s
    // applied at time 10 goes up in the first frame at 10.5 or later.
    for (auto& [k, seconds] : queuedHolds_) {
        if (!held_.count(k)) down_.insert(k);
        held_.insert(k);
        keyHeldUntil_[k] = now + seconds;
    }
    queuedHolds_.clear();
    // A released pointer stays readable for the frame it went up in and is dropped here. The mouse
    // goes too, and comes back with its next move or press.
    pointers_.erase(std::remove_if(pointers_.begin(), pointers_.end(), [](const Pointer& p) { return p.released; }),
                    pointers_.end());
    for (auto& p : pointers_) p.pressed = false;
    wheel_ = 0;
    text_.clear();
    // Values fade to nothing; the names stay, so the sources that feed every frame allocate nothing.
    for (auto& c : controls_) c.second = 0;
    // Has to follow the fade above, which would otherwise zero the controls still being held.
    for (auto it = heldUntil_.begin(); it != heldUntil_.end();) {
        if (it->second <= now) it = heldUntil_.erase(it);
        else { controls_[it->first] = 1.0f; ++it; }
    }
}

// Repeated presses of a held key add no new down edge.
void Input::pressKey(std::string_view key) {
    std::string k(key);
    if (!held_.count(k)) down_.insert(k);
    held_.insert(k);
}

// Only a held key gives an up edge. One pressed and released within a frame is in both down_ and
// up_, so a quick press isn't lost.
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
    // At 64 entries the two lists differ: the log drops its oldest request, while the pending list
    // refuses the new one. Neither grows without end when nobody collects.
    if (rumbleLog_.size() >= 64) rumbleLog_.erase(rumbleLog_.begin());
    rumbleLog_.push_back(r);
    if (rumblePending_.size() < 64) rumblePending_.push_back(r);
}

std::vector<Input::Rumble> Input::takePendingRumble() {
    std::vector<Rumble> out;
    // The swap leaves the member empty, so each request is handed out once.
    out.swap(rumblePending_);
    return out;
}

// A known id reuses its entry, as when a hovering mouse is clicked, so an id never appears twice.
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

// The entry is only marked; beginFrame removes it. `pressed` is left alone, so a tap within one
// frame shows both flags. An unknown id is ignored.
void Input::pointerUp(int64_t id, Vec2 pos, bool touch) {
    for (auto& p : pointers_)
        if (p.id == id) { p.position = pos; p.held = false; p.released = true; return; }
}

float Input::control(std::string_view name) const {
    auto it = controls_.find(name);
    return it == controls_.end() ? 0.0f : it->second;
}

// Keeps the larger value, so the order of the sources doesn't matter: 0.4 from a trigger and 1
// from a key give 1.
void Input::feedControl(std::string_view name, float value) {
    auto it = controls_.find(name);
    value = std::clamp(value, 0.0f, 1.0f);
    if (it == controls_.end()) {
        if (value > 0) controls_.emplace(std::string(name), value);  // an absent control reads 0 already
    } else {
        it->second = std::max(it->second, value);
    }
}

// Feeds the control at once so that it reads 1 in this frame too; beginFrame renews it until the
// end time. A second call replaces that time, even with an earlier one.
void Input::holdControl(std::string_view name, float seconds) {
    heldUntil_[std::string(name)] = now_ + seconds;
    feedControl(name, 1.0f);
}

}  // namespace sky
