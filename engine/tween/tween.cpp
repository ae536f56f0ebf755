/*
 * Animates an object's position, rotation, scale or image colour over time, and ties the easing,
 * property and loop enums to their scene-file names. Each entry of tweens has its live state at
 * the same index in runs_, and syncRuns matches the two lengths before that state is used.
 * Starting a tween captures the present value and leaves the run Waiting; update carries it
 * through the delay to Running and then Complete, writing values through apply. Events are invoked
 * in the middle of update and may change the component, so indexes and references are taken afresh
 * after them.
 */
#include "engine/tween/tween.h"

#include <algorithm>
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
    // Limits the input, not the result: OutBack still rises above 1 on its way to the end.
    t = clamp(t, 0.0f, 1.0f);
    switch (e) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2 - t);
    // The two halves meet at t = 0.5, where both formulas give 0.5, so there is no jump.
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: { float u = t - 1; return u * u * u + 1; }
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : (t - 1) * (2 * t - 2) * (2 * t - 2) + 1;
    case Ease::OutBack: {
        // u runs from -1 to 0. At t = 0 the terms cancel to 0; at t = 0.5 the result is about
        // 1.088, the overshoot, before it settles on 1.
        const float c1 = 1.70158f, c3 = c1 + 1;
        float u = t - 1;
        return 1 + c3 * u * u * u + c1 * u * u;
    }
    case Ease::OutBounce: {
        const float n = 7.5625f, d = 2.75f;
        // Four parabolas that touch 1 where they meet. At t = 1/d the first gives 1, and the
        // second, shifted by 1.5/d, gives 0.25 + 0.75 = 1; the added constant is the lowest point
        // of each bounce.
        if (t < 1 / d) return n * t * t;
        if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
        if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
        t -= 2.625f / d;
        return n * t * t + 0.984375f;
    }
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    }
    // Reached for a value outside the enum, which then eases linearly.
    return t;
}

namespace {

constexpr EnumName<Ease> kEases[] = {
    {Ease::Linear, "linear"},       {Ease::InQuad, "inQuad"},       {Ease::OutQuad, "outQuad"},
    {Ease::InOutQuad, "inOutQuad"}, {Ease::InCubic, "inCubic"},     {Ease::OutCubic, "outCubic"},
    {Ease::InOutCubic, "inOutCubic"}, {Ease::OutBack, "outBack"},   {Ease::OutBounce, "outBounce"},
    {Ease::InOutSine, "inOutSine"},
};

// Scale is listed under two names, so a scene file may use either; both drive the local scale.
constexpr EnumName<TweenProperty> kProps[] = {
    {TweenProperty::Position, "position"},       {TweenProperty::LocalPosition, "localPosition"},
    {TweenProperty::Rotation, "rotation"},       {TweenProperty::LocalRotation, "localRotation"},
    {TweenProperty::Scale, "scale"},             {TweenProperty::ImageColor, "imageColor"},
    {TweenProperty::Scale, "localScale"},
};

constexpr EnumName<LoopType> kLoopTypes[] = {{LoopType::Restart, "restart"}, {LoopType::Yoyo, "yoyo"}};

}  // namespace

const char* easeName(Ease e) { return enumName<Ease>(kEases, e); }
bool parseEase(const std::string& s, Ease& out) { return parseEnumName<Ease>(kEases, s, out); }
const char* tweenPropertyName(TweenProperty p) { return enumName<TweenProperty>(kProps, p); }
bool parseTweenProperty(const std::string& s, TweenProperty& out) { return parseEnumName<TweenProperty>(kProps, s, out); }

// Scene-file form -------------------------------------------------------------------------------------

void TweenDef::reflect(StructBuilder<TweenDef>& b) {
    // The checks below return an empty text to accept a value or a message to refuse it. Written
    // as s >= 0, they also refuse NaN, which compares false.
    b.describe("tween", "expected a tween object like {\"id\": \"lift\", \"property\": \"position\", ...}")
        .field("id", &TweenDef::id)
        .named("property", &TweenDef::property, kProps)
        .field("to", &TweenDef::to)
        .field("toColor", &TweenDef::toColor)
        .field("relative", &TweenDef::relative)
        .field("duration", &TweenDef::duration,
               [](float& s) { return s >= 0 ? "" : "duration must be zero or more seconds"; })
        .field("delay", &TweenDef::delay, [](float& s) { return s >= 0 ? "" : "delay must be zero or more seconds"; })
        .named("ease", &TweenDef::ease, kEases)
        .field("loops", &TweenDef::loops,
               [](int& n) {
                   if (n < -1) return "loops must be -1 (forever) or a count of 1 or more";
                   // The value is changed in place through the reference, so a file that says 0
                   // loops plays once.
                   if (n == 0) n = 1;
                   return "";
               })
        .named("loopType", &TweenDef::loopType, kLoopTypes)
        .field("onStart", &TweenDef::onStart)
        .field("onComplete", &TweenDef::onComplete);
}

// The component ---------------------------------------------------------------------------------------

void TweenComponent::syncRuns() {
    // State belongs to a position in the list, not to an id: growing adds Idle runs at the end,
    // shrinking drops the last ones.
    if (runs_.size() != tweens.size()) runs_.resize(tweens.size());
}

bool TweenComponent::imageMissing(size_t i) const {
    return tweens[i].property == TweenProperty::ImageColor && !object().getComponent<Image>();
}

std::string TweenComponent::validate() const {
    // Stops at the first misconfigured tween; an empty result means there is nothing to report.
    // The item number counts from 0.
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
        // Makes startTween skip this tween while the others on the component still play. Neither
        // rewind nor stop clears the flag.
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
    // A tween under way keeps its time and its captured start; Idle and Complete ones go on to
    // start.
    if (r.broken || r.state == RunState::Waiting || r.state == RunState::Running) return;
    const TweenDef& t = tweens[i];
    Transform& tr = transform();
    // The start value is taken now, not when the delay ends. If something else moves the object
    // during the delay, the tween still sets out from the value captured here.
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
            // The Image can have gone since awake; the run keeps its former state.
            return;
        }
        r.startColor = img->color;
        break;
    }
    }
    r.captured = true;
    // Even a delay of 0 passes through Waiting, so onStart is invoked from update and not from the
    // call to play.
    r.state = RunState::Waiting;
    r.time = 0;
    r.loopsDone = 0;
    r.forward = true;
}

void TweenComponent::play() {
    syncRuns();
    // Nothing is written to the object until update, so tweens on the same property started here
    // capture the same start value.
    for (size_t i = 0; i < tweens.size(); ++i) startTween(i);
}

void TweenComponent::playNext() {
    syncRuns();
    size_t n = tweens.size();
    for (size_t k = 0; k < n; ++k) {
        // Searches round the list from nextIndex_: with 3 tweens and nextIndex_ 2 it tries 2, 0,
        // 1. An empty list skips the loop, so there is no remainder by zero.
        size_t i = (nextIndex_ + k) % n;
        const Run& r = runs_[i];
        // Complete tweens are passed over too, so once all have completed nothing starts here
        // until rewind makes them Idle.
        if (r.broken || r.state != RunState::Idle) continue;  // playing or complete
        startTween(i);
        nextIndex_ = (i + 1) % n;
        return;
    }
}

void TweenComponent::playById(const std::string& id) {
    syncRuns();
    // Ids need not be unique; each match on this component starts.
    for (size_t i = 0; i < tweens.size(); ++i)
        if (tweens[i].id == id) startTween(i);
}

void TweenComponent::playAllById(const std::string& id) {
    auto visit = [&id](Scene& scene) {
        scene.forEachObject([&id](SceneObject& o) {
            // Objects already marked for destruction are left alone.
            if (o.destroyPending()) return;
            for (auto* t : o.getComponents<TweenComponent>()) t->playById(id);
        });
    };
    SceneManager& sm = engine().scenes();
    // There may be no active scene; the persistent one is visited either way.
    if (Scene* s = sm.active()) visit(*s);
    visit(sm.persistent());
}

void TweenComponent::rewind() {
    syncRuns();
    // Backwards, so with several tweens on one property the first one's start value wins.
    for (size_t i = runs_.size(); i-- > 0;) {
        Run& r = runs_[i];
        // Complete runs are restored as well, but one that stop made Idle stays where it stands.
        // If the first tween started at x = 0 and the second at x = 5, going backwards writes 5
        // and then 0.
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
        // A Complete run stays Complete, so isComplete still holds for it and playNext still
        // passes it over.
        if (r.state == RunState::Waiting || r.state == RunState::Running) r.state = RunState::Idle;
        r.time = 0;
        r.loopsDone = 0;
        r.forward = true;
    }
    nextIndex_ = 0;
}

void TweenComponent::setEndColor(size_t tweenIndex, Color c) {
    // apply reads toColor from the definition on each call, so a running tween heads for the new
    // colour from its next update.
    if (auto* t = checkedAt(tweens, (long long)tweenIndex, "tweens")) t->toColor = c;
}

bool TweenComponent::isPlaying(size_t i) const {
    // runs_ can be shorter than tweens until the next syncRuns; an index beyond it counts as not
    // playing.
    if (i >= runs_.size()) return false;
    return runs_[i].state == RunState::Waiting || runs_[i].state == RunState::Running;
}

bool TweenComponent::isComplete(size_t i) const {
    return i < runs_.size() && runs_[i].state == RunState::Complete;
}

bool TweenComponent::isPlaying() const {
    // Pausing leaves the run states alone, so paused tweens still count as playing.
    for (size_t i = 0; i < runs_.size(); ++i)
        if (isPlaying(i)) return true;
    return false;
}

// Writes the tween's value at eased progress `e` (0 = start, 1 = end); e < 0 restores the start value.
void TweenComponent::apply(size_t i, float e) {
    const TweenDef& t = tweens[i];
    const Run& r = runs_[i];
    Transform& tr = transform();
    bool restore = e < 0;
    if (restore) e = 0;
    switch (t.property) {
    case TweenProperty::Position:
    case TweenProperty::LocalPosition:
    case TweenProperty::Scale: {
        Vec3 end = t.relative ? r.startVec + t.to : t.to;
        // Restoring takes the captured value itself, with no interpolation.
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
        // The relative flag has no effect on colours. If the Image is gone, the write is skipped
        // and the run carries on.
        if (auto* img = object().getComponent<Image>()) img->color = restore ? r.startColor : lerp(r.startColor, t.toColor, e);
        break;
    }
}

void TweenComponent::update() {
    syncRuns();
    const Time& time = engine().time();
    float dt = ignoreTimeScale ? time.unscaledDeltaTime : time.deltaTime;
    // With no time passing, even a tween without delay stays Waiting and its onStart is held back.
    if (dt <= 0 || paused) return;
    // Both lengths are tested on each pass because an event may have resized either list.
    for (size_t i = 0; i < runs_.size() && i < tweens.size(); ++i) {
        Run& r = runs_[i];
        if (r.state == RunState::Waiting) {
            r.time += dt;
            if (r.time < tweens[i].delay) continue;
            // The time beyond the delay counts towards the first loop: a delay of 0.5 reached at
            // 0.6 starts 0.1 seconds in.
            r.time -= tweens[i].delay;
            r.state = RunState::Running;
            Event ev = tweens[i].onStart;  // a copy: the bindings may change this component
            invokeAll(ev);
            // The event may have removed this tween, stopped it or rewound it. It may also have
            // reallocated runs_, so r must not be used past this point.
            if (i >= runs_.size() || i >= tweens.size() || runs_[i].state != RunState::Running) continue;
        } else if (r.state == RunState::Running) {
            r.time += dt;
        } else {
            continue;
        }
        Run& run = runs_[i];
        const TweenDef& t = tweens[i];
        bool done = false;
        if (t.duration <= 0) {
            // With no duration the tween ends at once, even with endless loops. A yoyo with an
            // even count finishes back at its start: 2 loops go out and back, so forward becomes
            // false.
            run.forward = !(t.loopType == LoopType::Yoyo && t.loops != -1 && t.loops % 2 == 0);
            done = true;
        } else if (run.time >= t.duration) {
            // Whole loops passed in one go (a long frame or a tiny duration can hold millions of them).
            double passed = std::floor(double(run.time) / double(t.duration));
            double left = t.loops == -1 ? INFINITY : double(t.loops - run.loopsDone);
            // Example with duration 1 and time 3.2 from the first loop: passed is 3. A yoyo of 3
            // loops ends at its end value, since (3 - 0 - 1) % 2 is 0; a yoyo of 2 loops flips
            // once and ends at its start.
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
                // Endless tweens are not counted, so the counter cannot overflow; otherwise passed
                // is below the loops left and fits an int.
                if (t.loops != -1) run.loopsDone += int(passed);
                // Keeps the phase within the loop, so long frames cause no drift: time 2.3 with
                // duration 1 leaves 0.3. Two loops passed keep a yoyo's direction, an odd number
                // turns it.
                run.time = float(std::fmod(double(run.time), double(t.duration)));
                if (t.loopType == LoopType::Yoyo && std::fmod(passed, 2.0) == 1.0) run.forward = !run.forward;
            }
        }
        if (done) {
            // Writes the exact end or start, without easing.
            apply(i, run.forward ? 1.0f : 0.0f);
            // Set before the event, so an onComplete that plays this tween again finds it Complete
            // and can restart it.
            run.state = RunState::Complete;
            run.time = 0;
            Event ev = t.onComplete;
            invokeAll(ev);
            // run and t may refer to moved or freed entries after the event, so nothing below may
            // use them.
            continue;
        }
        float u = run.time / t.duration;
        // The way back feeds the same curve from its far end, so it retraces the way out: a
        // quarter into the return gives the easing at 0.75.
        apply(i, applyEase(t.ease, run.forward ? u : 1.0f - u));
    }
}

void TweenComponent::reflect(ClassBuilder<TweenComponent>& b) {
    SKY_REFLECT_FIELDS(b, TWEEN_COMPONENT_FIELDS);
    // The playAllById operation is bound to playAllWithId, a member that forwards to the static
    // function.
    b.op("play", &TweenComponent::play)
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
