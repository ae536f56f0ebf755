/*
 * Wraps engine calls on scene objects, labels, sounds, tweens and bodies so that callers need not
 * test handles first, and adds strict number parsing and a link opener that drops repeated
 * presses. Most helpers keep nothing between calls; `openLink` remembers the last address it
 * opened, and when.
 */
#include "game/common/scene_helpers.h"

#include <charconv>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "engine/physics/rigid_body.h"
#include "engine/store/pref_store.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "game/common/random_tile.h"

namespace game {

sky::PrefStore& prefs() { return sky::engine().prefs(); }

void setShown(const sky::Ref<sky::SceneObject>& object, bool shown) { setShown(object.get(), shown); }

void setShown(sky::SceneObject* object, bool shown) {
    // The handle overload ends up here too, so this one test covers both unset and dead objects.
    if (object && object->alive()) object->setActive(shown);
}

void hideAll(const ObjectList& list) {
    for (auto& o : list) setShown(o, false);
}

int showRandomOne(const ObjectList& tiles, const char* listName) {
    const int r = showRandomTile(tiles);
    if (r < 0) sky::logError(std::string(listName) + " is empty: give it at least one tile in the scene");
    return r;
}

void setLabel(const sky::Ref<sky::Text>& label, const std::string& text) {
    if (auto* t = label.get()) t->setText(text);
}

void playSound(const sky::Ref<sky::AudioSource>& source) {
    if (auto* s = source.get()) s->play();
}

void stopSound(const sky::Ref<sky::AudioSource>& source) {
    if (auto* s = source.get()) s->stop();
}

void playTween(sky::SceneObject* object) {
    if (!object || !object->alive()) return;
    if (auto* tween = object->getComponent<sky::TweenComponent>()) tween->play();
}

void rewindTween(sky::SceneObject* object) {
    if (!object || !object->alive()) return;
    if (auto* tween = object->getComponent<sky::TweenComponent>()) tween->rewind();
}

void copyPose(sky::SceneObject& to, const sky::SceneObject& from) {
    // Scale and any body's velocities stay as they were; `clearVelocities` is the separate step
    // for a body that should also stop.
    to.transform().setPositionAndRotation(from.transform().position(), from.transform().rotation());
}

void holdBody(sky::RigidBody* body, bool held) {
    if (body) body->setKinematic(held);
}

void clearVelocities(sky::RigidBody* body) {
    if (!body) return;
    body->setVelocity({0, 0, 0});
    body->setAngularVelocity({0, 0, 0});
}

namespace {

std::string_view trimmed(std::string_view s) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    // `std::from_chars` rejects a leading plus, so one is dropped: "+7" parses as 7. In "+-4" or
    // "++7" it stays, which makes the parse fail instead of accepting a doubled sign.
    if (s.size() > 1 && s.front() == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
    return s;
}

// The trimmed text as a T when all of it is one number of that kind (`format` for floating point).
template <class T, class... Format>
std::optional<T> parseTrimmed(std::string_view text, Format... format) {
    std::string_view s = trimmed(text);
    if (s.empty()) return std::nullopt;
    T v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, format...);
    // Parsing stops at the first character that does not fit, so the end must be checked as well:
    // "30.5" read as an int stops at the dot and is refused. A value out of range for T fails
    // through `ec`.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

}  // namespace

std::optional<float> parseDecimal(std::string_view text) {
    auto v = parseTrimmed<float>(text, std::chars_format::general);
    // The general format also accepts "inf" and "nan", which are turned away here so callers get
    // finite numbers.
    if (v && !std::isfinite(*v)) return std::nullopt;
    return v;
}

std::optional<int> parseWhole(std::string_view text) { return parseTrimmed<int>(text); }

void openLink(const std::string& address) {
    static const sky::Engine* lastEngine = nullptr;
    static std::string lastAddress;
    static double lastAt = 0.0;
    sky::Engine& eng = sky::engine();
    const double now = eng.time().unscaledTime;
    // The window runs from the last opening, since an ignored press does not update `lastAt`:
    // presses at 0, 0.6 and 1.1 seconds open, ignore and open. Comparing the engine and requiring
    // `now >= lastAt` keeps a time left from another engine or a restarted clock from blocking a
    // link.
    if (lastEngine == &eng && lastAddress == address && now >= lastAt && now - lastAt < kLinkBurstSeconds) {
        sky::logInfo("Link already opened: " + address);
        return;
    }
    lastEngine = &eng;
    lastAddress = address;
    lastAt = now;
    eng.platform().openUrl(address);
}

}  // namespace game
