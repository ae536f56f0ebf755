#include "engine/tween/tween.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/io/field_types.h"
#include "engine/io/registry.h"
#include "engine/ui/image.h"

namespace sky {

// Easing ---------------------------------------------------------------------------------------------

float applyEase(Ease e, float t) {
    t = clamp(t, 0.0f, 1.0f);
    switch (e) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: { float u = t - 1; return u * u * u + 1; }
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : (t - 1) * (2 * t - 2) * (2 * t - 2) + 1;
    case Ease::OutBack: {
        const float c1 = 1.70158f, c3 = c1 + 1;
        float u = t - 1;
        return 1 + c3 * u * u * u + c1 * u * u;
    }
    case Ease::OutBounce: {
        const float n = 7.5625f, d = 2.75f;
        if (t < 1 / d) return n * t * t;
        if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
        if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
        t -= 2.625f / d;
        return n * t * t + 0.984375f;
    }
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    }
    return t;
}

namespace {

struct EaseEntry { Ease e; const char* name; };
constexpr EaseEntry kEases[] = {
    {Ease::Linear, "linear"},       {Ease::InQuad, "inQuad"},       {Ease::OutQuad, "outQuad"},
    {Ease::InOutQuad, "inOutQuad"}, {Ease::InCubic, "inCubic"},     {Ease::OutCubic, "outCubic"},
    {Ease::InOutCubic, "inOutCubic"}, {Ease::OutBack, "outBack"},   {Ease::OutBounce, "outBounce"},
    {Ease::InOutSine, "inOutSine"},
};

struct PropEntry { TweenProperty p; const char* name; };
constexpr PropEntry kProps[] = {
    {TweenProperty::Position, "position"},       {TweenProperty::LocalPosition, "localPosition"},
    {TweenProperty::Rotation, "rotation"},       {TweenProperty::LocalRotation, "localRotation"},
    {TweenProperty::Scale, "scale"},             {TweenProperty::ImageColor, "imageColor"},
};

bool sameName(const std::string& a, const char* b) {
    size_t n = std::char_traits<char>::length(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i])) return false;
    return true;
}

template <class Table>
std::string nameList(const Table& t) {
    std::string s;
    for (auto& e : t) s += (s.empty() ? "" : ", ") + std::string(e.name);
    return s;
}

}  // namespace

const char* easeName(Ease e) {
    for (auto& x : kEases)
        if (x.e == e) return x.name;
    return "linear";
}

bool parseEase(const std::string& s, Ease& out) {
    for (auto& x : kEases)
        if (sameName(s, x.name)) { out = x.e; return true; }
    return false;
}

const char* tweenPropertyName(TweenProperty p) {
    for (auto& x : kProps)
        if (x.p == p) return x.name;
    return "localPosition";
}

bool parseTweenProperty(const std::string& s, TweenProperty& out) {
    for (auto& x : kProps)
        if (sameName(s, x.name)) { out = x.p; return true; }
    if (sameName(s, "localScale")) { out = TweenProperty::Scale; return true; }
    return false;
}

// Scene-file form -------------------------------------------------------------------------------------

bool FieldTraits<TweenSpec>::load(TweenSpec& f, const json& v, LoadContext& ctx, std::string& e) {
    if (!v.is_object()) { e = "expected a tween object like {\"id\": \"lift\", \"property\": \"position\", ...}"; return false; }
    f = TweenSpec{};
    for (auto it = v.begin(); it != v.end(); ++it) {
        const std::string& k = it.key();
        const json& x = it.value();
        std::string err;
        bool ok = true;
        ctx.push(k);
        if (k == "id") ok = FieldTraits<std::string>::load(f.id, x, ctx, err);
        else if (k == "property") {
            if (!x.is_string() || !parseTweenProperty(x.get<std::string>(), f.property)) {
                ok = false;
                err = "unknown property; use one of " + nameList(kProps);
            }
        } else if (k == "to") ok = FieldTraits<Vec3>::load(f.to, x, ctx, err);
        else if (k == "toColor") ok = FieldTraits<Color>::load(f.toColor, x, ctx, err);
        else if (k == "relative") ok = FieldTraits<bool>::load(f.relative, x, ctx, err);
        else if (k == "duration") {
            ok = FieldTraits<float>::load(f.duration, x, ctx, err);
            if (ok && !(f.duration >= 0)) { ok = false; err = "duration must be zero or more seconds"; }
        } else if (k == "delay") {
            ok = FieldTraits<float>::load(f.delay, x, ctx, err);
            if (ok && !(f.delay >= 0)) { ok = false; err = "delay must be zero or more seconds"; }
        } else if (k == "ease") {
            if (!x.is_string() || !parseEase(x.get<std::string>(), f.ease)) {
                ok = false;
                err = "unknown ease; use one of " + nameList(kEases);
            }
        } else if (k == "loops") {
            ok = FieldTraits<int>::load(f.loops, x, ctx, err);
            if (ok && f.loops < -1) { ok = false; err = "loops must be -1 (forever) or a count of 1 or more"; }
            if (f.loops == 0) f.loops = 1;
        } else if (k == "loopType") {
            if (x.is_string() && sameName(x.get<std::string>(), "restart")) f.loopType = LoopType::Restart;
            else if (x.is_string() && sameName(x.get<std::string>(), "yoyo")) f.loopType = LoopType::Yoyo;
            else { ok = false; err = "unknown loopType; use restart or yoyo"; }
        } else if (k == "onStart" || k == "onComplete") {
            Event& ev = k == "onStart" ? f.onStart : f.onComplete;
            // A single binding may be written without the surrounding list.
            ok = FieldTraits<Event>::load(ev, x.is_object() ? json::array({x}) : x, ctx, err);
        } else {
            ok = false;
            err = "unknown field '" + k + "'";
        }
        ctx.pop();
        if (!ok) {
            e = (err.rfind("unknown field", 0) == 0) ? err : k + ": " + err;
            return false;
        }
    }
    return true;
}

void FieldTraits<TweenSpec>::copy(TweenSpec& d, const TweenSpec& s, CloneContext& ctx) {
    Event onStart, onComplete;
    FieldTraits<Event>::copy(onStart, s.onStart, ctx);
    FieldTraits<Event>::copy(onComplete, s.onComplete, ctx);
    d = s;
    d.onStart = std::move(onStart);
    d.onComplete = std::move(onComplete);
}

json FieldTraits<TweenSpec>::save(const TweenSpec& f) {
    json j;
    j["id"] = f.id;
    j["property"] = tweenPropertyName(f.property);
    if (f.property == TweenProperty::ImageColor) j["toColor"] = FieldTraits<Color>::save(f.toColor);
    else j["to"] = FieldTraits<Vec3>::save(f.to);
    j["relative"] = f.relative;
    j["duration"] = f.duration;
    j["delay"] = f.delay;
    j["ease"] = easeName(f.ease);
    j["loops"] = f.loops;
    j["loopType"] = f.loopType == LoopType::Yoyo ? "yoyo" : "restart";
    if (!f.onStart.empty()) j["onStart"] = FieldTraits<Event>::save(f.onStart);
    if (!f.onComplete.empty()) j["onComplete"] = FieldTraits<Event>::save(f.onComplete);
    return j;
}

// The component ---------------------------------------------------------------------------------------

void TweenComponent::syncRuns() {
    if (runs_.size() != tweens.size()) runs_.resize(tweens.size());
}

bool TweenComponent::imageMissing(size_t i) const {
    return tweens[i].property == TweenProperty::ImageColor && !object().getComponent<Image>();
}

std::string TweenComponent::validate() const {
    for (size_t i = 0; i < tweens.size(); ++i)
        if (imageMissing(i))
            return "tween '" + tweens[i].id + "' animates imageColor but the object has no Image (field 'tweens', item " +
                   std::to_string(i) + ")";
    return {};
}

void TweenComponent::awake() {
    syncRuns();
    for (size_t i = 0; i < tweens.size(); ++i) {
        if (!imageMissing(i)) continue;
        runs_[i].broken = true;
        logError("TweenComponent on '" + object().path() + "': tween '" + tweens[i].id +
                 "' animates imageColor but the object has no Image; add an Image to the object or change the "
                 "tween's property");
    }
}

void TweenComponent::start() {
    if (playOnStart) play();
}

void TweenComponent::startTween(size_t i) {
    syncRuns();
    Run& r = runs_[i];
    if (r.broken || r.state == RunState::Waiting || r.state == RunState::Running) return;
    const TweenSpec& t = tweens[i];
    Transform& tr = transform();
    switch (t.property) {
    case TweenProperty::Position: r.startVec = tr.position(); break;
    case TweenProperty::LocalPosition: r.startVec = tr.localPosition(); break;
    case TweenProperty::Rotation: r.startRot = tr.rotation(); break;
    case TweenProperty::LocalRotation: r.startRot = tr.localRotation(); break;
    case TweenProperty::Scale: r.startVec = tr.localScale(); break;
    case TweenProperty::ImageColor: {
        auto* img = object().getComponent<Image>();
        if (!img) {
            logError("TweenComponent on '" + object().path() + "': tween '" + t.id +
                     "' animates imageColor but the object has no Image; add an Image to the object");
            return;
        }
        r.startColor = img->color;
        break;
    }
    }
    r.captured = true;
    r.state = RunState::Waiting;
    r.time = 0;
    r.loopsDone = 0;
    r.forward = true;
}

void TweenComponent::play() {
    syncRuns();
    for (size_t i = 0; i < tweens.size(); ++i) startTween(i);
}

void TweenComponent::playNext() {
    syncRuns();
    size_t n = tweens.size();
    for (size_t k = 0; k < n; ++k) {
        size_t i = (nextIndex_ + k) % n;
        const Run& r = runs_[i];
        if (r.broken || r.state != RunState::Idle) continue;  // playing or complete
        startTween(i);
        nextIndex_ = (i + 1) % n;
        return;
    }
}

void TweenComponent::playById(const std::string& id) {
    syncRuns();
    for (size_t i = 0; i < tweens.size(); ++i)
        if (tweens[i].id == id) startTween(i);
}

void TweenComponent::playAllById(const std::string& id) {
    auto visit = [&id](Scene& scene) {
        scene.forEachObject([&id](SceneObject& o) {
            if (o.destroyPending()) return;
            for (auto* t : o.getComponents<TweenComponent>()) t->playById(id);
        });
    };
    SceneManager& sm = engine().scenes();
    if (Scene* s = sm.active()) visit(*s);
    visit(sm.persistent());
}

void TweenComponent::rewind() {
    syncRuns();
    // Backwards, so with several tweens on one property the first one's start value wins.
    for (size_t i = runs_.size(); i-- > 0;) {
        Run& r = runs_[i];
        if (r.captured && (r.state != RunState::Idle)) apply(i, -1.0f);
        r.state = RunState::Idle;
        r.time = 0;
        r.loopsDone = 0;
        r.forward = true;
    }
    nextIndex_ = 0;
}

void TweenComponent::stop() {
    syncRuns();
    for (Run& r : runs_) {
        if (r.state == RunState::Waiting || r.state == RunState::Running) r.state = RunState::Idle;
        r.time = 0;
        r.loopsDone = 0;
        r.forward = true;
    }
    nextIndex_ = 0;
}

void TweenComponent::setEndColor(size_t tweenIndex, Color c) {
    if (auto* t = checkedAt(tweens, (long long)tweenIndex, "tweens")) t->toColor = c;
}

bool TweenComponent::isPlaying(size_t i) const {
    if (i >= runs_.size()) return false;
    return runs_[i].state == RunState::Waiting || runs_[i].state == RunState::Running;
}

bool TweenComponent::isComplete(size_t i) const {
    return i < runs_.size() && runs_[i].state == RunState::Complete;
}

bool TweenComponent::isPlaying() const {
    for (size_t i = 0; i < runs_.size(); ++i)
        if (isPlaying(i)) return true;
    return false;
}

// Writes the tween's value at eased progress `e` (0 = start, 1 = end); e < 0 restores the start value.
void TweenComponent::apply(size_t i, float e) {
    const TweenSpec& t = tweens[i];
    const Run& r = runs_[i];
    Transform& tr = transform();
    bool restore = e < 0;
    if (restore) e = 0;
    switch (t.property) {
    case TweenProperty::Position:
    case TweenProperty::LocalPosition:
    case TweenProperty::Scale: {
        Vec3 end = t.relative ? r.startVec + t.to : t.to;
        Vec3 v = restore ? r.startVec : lerp(r.startVec, end, e);
        if (t.property == TweenProperty::Position) tr.setPosition(v);
        else if (t.property == TweenProperty::LocalPosition) tr.setLocalPosition(v);
        else tr.setLocalScale(v);
        break;
    }
    case TweenProperty::Rotation:
    case TweenProperty::LocalRotation: {
        // Relative turns go through Euler angles so a full 360 degree spin is possible; absolute ones take
        // the short way.
        Quat q = restore ? r.startRot
                 : t.relative ? r.startRot * Quat::euler(t.to * e)
                              : slerp(r.startRot, Quat::euler(t.to), e);
        if (t.property == TweenProperty::Rotation) tr.setRotation(q);
        else tr.setLocalRotation(q);
        break;
    }
    case TweenProperty::ImageColor:
        if (auto* img = object().getComponent<Image>()) img->color = restore ? r.startColor : lerp(r.startColor, t.toColor, e);
        break;
    }
}

void TweenComponent::update() {
    syncRuns();
    const Time& time = engine().time();
    float dt = ignoreTimeScale ? time.unscaledDeltaTime : time.deltaTime;
    if (dt <= 0 || paused) return;
    for (size_t i = 0; i < runs_.size() && i < tweens.size(); ++i) {
        Run& r = runs_[i];
        if (r.state == RunState::Waiting) {
            r.time += dt;
            if (r.time < tweens[i].delay) continue;
            r.time -= tweens[i].delay;
            r.state = RunState::Running;
            Event ev = tweens[i].onStart;  // a copy: the bindings may change this component
            invokeAll(ev);
            if (i >= runs_.size() || i >= tweens.size() || runs_[i].state != RunState::Running) continue;
        } else if (r.state == RunState::Running) {
            r.time += dt;
        } else {
            continue;
        }
        Run& run = runs_[i];
        const TweenSpec& t = tweens[i];
        bool done = false;
        if (t.duration <= 0) {
            run.forward = !(t.loopType == LoopType::Yoyo && t.loops != -1 && t.loops % 2 == 0);
            done = true;
        } else if (run.time >= t.duration) {
            // Whole loops passed in one go (a long frame or a tiny duration can hold millions of them).
            double passed = std::floor(double(run.time) / double(t.duration));
            double left = t.loops == -1 ? INFINITY : double(t.loops - run.loopsDone);
            if (!std::isfinite(passed) || passed >= left) {
                if (t.loops != -1) {
                    // The turns between here and the end of the last loop.
                    if (t.loopType == LoopType::Yoyo && (t.loops - run.loopsDone - 1) % 2 == 1) run.forward = !run.forward;
                    run.loopsDone = t.loops;
                    done = true;
                } else {
                    run.time = 0;  // no sensible phase left: start the loop over
                }
            } else {
                if (t.loops != -1) run.loopsDone += int(passed);
                run.time = float(std::fmod(double(run.time), double(t.duration)));
                if (t.loopType == LoopType::Yoyo && std::fmod(passed, 2.0) == 1.0) run.forward = !run.forward;
            }
        }
        if (done) {
            apply(i, run.forward ? 1.0f : 0.0f);
            run.state = RunState::Complete;
            run.time = 0;
            Event ev = t.onComplete;
            invokeAll(ev);
            continue;
        }
        float u = run.time / t.duration;
        apply(i, applyEase(t.ease, run.forward ? u : 1.0f - u));
    }
}

void TweenComponent::reflect(ClassBuilder<TweenComponent>& b) {
    b.field("tweens", &TweenComponent::tweens)
        .field("playOnStart", &TweenComponent::playOnStart)
        .field("ignoreTimeScale", &TweenComponent::ignoreTimeScale)
        .field("paused", &TweenComponent::paused)
        .op("play", &TweenComponent::play)
        .op("playNext", &TweenComponent::playNext)
        .op("playById", &TweenComponent::playById)
        .op("playAllById", &TweenComponent::playAllWithId)
        .op("rewind", &TweenComponent::rewind)
        .op("stop", &TweenComponent::stop)
        .op("setPaused", &TweenComponent::setPaused);
}

void registerTweenComponents() {
    Registry::get().add<TweenComponent>("TweenComponent");
}

}  // namespace sky
