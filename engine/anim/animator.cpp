/*
 * Adds procedural motion to a transform as an offset that can be taken out again, so other code
 * can move the same object meanwhile. Each frame Animator and ClipPlayer compute a PoseOffset from
 * the elapsed time and pass it to their PoseLayer, which removes the offset it applied last and
 * applies the new one. Animator fades a single motion in and out by a bool parameter, while
 * ClipPlayer combines several clips and lets finished ones settle into the object's own pose.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/anim/particle_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/io/field_types.h"
#include "engine/io/registry.h"

namespace sky {

namespace {

// Divides by component; a divisor within 1e-6 of zero leaves the component as it is, so no
// infinity or NaN reaches the scale.
Vec3 safeDiv(Vec3 a, Vec3 b) {
    auto d = [](float x, float y) { return std::fabs(y) > 1e-6f ? x / y : x; };
    return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}

}  // namespace

// PoseLayer -------------------------------------------------------------------------------------------

void PoseLayer::set(Transform& t, const PoseOffset& next) {
    if (next.position == applied_.position && next.rotation == applied_.rotation && next.scale == applied_.scale)
        return;
    // Recovers the pose without this layer, including moves made by others since the last call. If
    // y was 1 with an offset of 0.5 and other code added 1, y is now 2.5, the base is 2, and a
    // next offset of 0.2 gives 2.2.
    Vec3 basePos = t.localPosition() - applied_.position;
    // The offset is multiplied on the right, so its inverse must be too; the conjugate is the
    // inverse only for unit quaternions.
    Quat baseRot = t.localRotation() * applied_.rotation.conjugate();
    Vec3 baseScale = safeDiv(t.localScale(), applied_.scale);
    t.setLocalPosition(basePos + next.position);
    t.setLocalRotation(baseRot * next.rotation);
    t.setLocalScale(scale(baseScale, next.scale));
    applied_ = next;
}

// Animator --------------------------------------------------------------------------------------------

void Animator::setBool(const std::string& p, bool value) { bools_[p] = value; }

// A parameter that was never set reads as false.
bool Animator::getBool(const std::string& p) const {
    auto it = bools_.find(p);
    return it != bools_.end() && it->second;
}

void Animator::update() {
    float dt = engine().time().deltaTime;
    if (dt <= 0) return;
    float target = getBool(parameter) ? 1.0f : 0.0f;
    // Weight gained or lost this frame: blendTime 0.2 and dt 0.05 give 0.25, a full fade in four
    // frames. A blendTime of zero switches at once.
    float step = blendTime > 0 ? dt / blendTime : 1.0f;
    weight_ = target > weight_ ? std::min(target, weight_ + step) : std::max(target, weight_ - step);
    // Fully faded out: the phase restarts, so the next fade-in begins at the start of the motion.
    // During the fade-out itself the motion keeps running.
    if (weight_ <= 0) {
        phase_ = 0;
        layer_.reset(transform());
        return;
    }
    phase_ += dt;
    float cycle = phase_ * speed;
    // A motion name that matches no branch leaves this default offset in place.
    PoseOffset o;
    if (motion == "jump") {
        // The absolute value makes one hop per cycle, so a speed of 2 gives two hops a second.
        o.position.y = amplitude * std::fabs(std::sin(kPi * cycle)) * weight_;
    } else if (motion == "bob") {
        o.position.y = amplitude * std::sin(2 * kPi * cycle) * weight_;
    } else if (motion == "spin") {
        // The weight scales the angle, not the speed: a quarter turn at weight 0.5 shows as 45
        // degrees.
        o.rotation = Quat::axisAngle({0, 1, 0}, std::fmod(360.0f * cycle, 360.0f) * weight_);
    } else if (motion == "wave") {
        o.rotation = Quat::axisAngle({0, 0, 1}, amplitude * std::sin(2 * kPi * cycle) * weight_);
    }
    layer_.set(transform(), o);
}

void Animator::onDisable() {
    weight_ = 0;
    phase_ = 0;
    layer_.reset(transform());
}

void Animator::reflect(ClassBuilder<Animator>& b) {
    SKY_REFLECT_FIELDS(b, ANIMATOR_FIELDS);
    b.op("setTrue", &Animator::setTrue)
        .op("setFalse", &Animator::setFalse);
}

// Clips -----------------------------------------------------------------------------------------------

namespace {
// Two names, "rotate" and "spin", stand for the same motion.
constexpr EnumName<ClipMotion> kMotions[] = {
    {ClipMotion::Move, "move"}, {ClipMotion::Rotate, "rotate"}, {ClipMotion::Bob, "bob"},
    {ClipMotion::Swing, "swing"}, {ClipMotion::Jump, "jump"}, {ClipMotion::Pulse, "pulse"},
    {ClipMotion::Rotate, "spin"},
};

constexpr EnumName<WrapMode> kWrapModes[] = {
    {WrapMode::Once, "once"}, {WrapMode::Loop, "loop"}, {WrapMode::PingPong, "pingPong"}};

// Offset of one clip at normalised time u in 0..1.
PoseOffset evaluate(const ClipDef& c, float u) {
    PoseOffset o;
    // An axis too short to normalise becomes straight up. Unit length leaves the amplitude alone
    // to set distance or angle.
    Vec3 axis = c.axis.lengthSq() > 1e-12f ? c.axis.normalized() : Vec3{0, 1, 0};
    // Move and Rotate end at their full amplitude when u is 1; the others come back to their
    // starting pose. This decides what a finished Once clip leaves behind.
    switch (c.motion) {
    case ClipMotion::Move: o.position = axis * (c.amplitude * u); break;
    case ClipMotion::Rotate: o.rotation = Quat::axisAngle(axis, c.amplitude * u); break;
    case ClipMotion::Bob: o.position = axis * (c.amplitude * std::sin(2 * kPi * u)); break;
    case ClipMotion::Swing: o.rotation = Quat::axisAngle(axis, c.amplitude * std::sin(2 * kPi * u)); break;
    case ClipMotion::Jump: o.position = axis * (c.amplitude * std::sin(kPi * u)); break;
    case ClipMotion::Pulse: {
        // Amplitude 0.2 swells to 1.2 at the middle of the clip and returns to 1.
        float f = 1.0f + c.amplitude * std::sin(kPi * u);
        o.scale = {f, f, f};
        break;
    }
    }
    return o;
}
}  // namespace

const char* clipMotionName(ClipMotion m) { return enumName<ClipMotion>(kMotions, m); }
bool parseClipMotion(const std::string& s, ClipMotion& out) { return parseEnumName<ClipMotion>(kMotions, s, out); }

void ClipDef::reflect(StructBuilder<ClipDef>& b) {
    b.describe("clip", "expected a clip object like {\"name\": \"intro\", \"motion\": \"move\", ...}")
        .field("name", &ClipDef::name)
        .named("motion", &ClipDef::motion, kMotions)
        .field("duration", &ClipDef::duration,
               [](float& s) { return s > 0 ? "" : "duration must be more than zero seconds"; })
        .field("amplitude", &ClipDef::amplitude)
        .field("axis", &ClipDef::axis)
        .field("onEnd", &ClipDef::onEnd);
}

bool FieldTraits<WrapMode>::load(WrapMode& f, const json& v, LoadContext&, std::string& e) {
    long long n = 0;
    std::string range;
    // Accepts the enum's number too; save() writes the name, so a number does not survive a load
    // and save.
    if (v.is_number_integer() && readInteger(v, 0, 2, n, range)) { f = WrapMode(int(n)); return true; }
    if (v.is_string() && parseEnumName<WrapMode>(kWrapModes, v.get<std::string>(), f)) return true;
    e = "expected a wrap mode: \"once\", \"loop\" or \"pingPong\"";
    return false;
}

json FieldTraits<WrapMode>::save(const WrapMode& f) {
    return enumName<WrapMode>(kWrapModes, f);
}

// ClipPlayer ------------------------------------------------------------------------------------------

void ClipPlayer::play(const std::string& name) {
    for (size_t i = 0; i < clips.size(); ++i) {
        if (clips[i].name != name) continue;
        // A clip already running is left alone, not restarted.
        for (auto& p : playing_)
            if (p.clip == i) return;
        playing_.push_back({i, 0, 0});
        return;
    }
    logError("ClipPlayer on '" + object().path() + "' has no clip '" + name + "'; add it to its 'clips' list");
}

void ClipPlayer::stop() {
    playing_.clear();
    layer_.rebase({});  // the object keeps the pose it has now
}

void ClipPlayer::stopClip(const std::string& name) {
    std::erase_if(playing_, [&](const Playing& p) { return p.clip < clips.size() && clips[p.clip].name == name; });
    // While other clips run, the next update leaves out the stopped clip's offset, so its share of
    // the pose disappears. Only stopping the last one freezes the pose.
    if (playing_.empty()) layer_.rebase({});
}

bool ClipPlayer::isPlaying(const std::string& name) const {
    for (auto& p : playing_)
        if (p.clip < clips.size() && clips[p.clip].name == name) return true;
    return false;
}

void ClipPlayer::start() {
    if (!playOnStart.empty()) play(playOnStart);
}

void ClipPlayer::onDisable() { stop(); }

void ClipPlayer::update() {
    float dt = engine().time().deltaTime;
    if (dt <= 0 || playing_.empty()) return;
    std::vector<Event> ended;  // fired after the pose is written: a binding may play or stop clips
    PoseOffset all, kept;      // every clip's offset / the offsets of clips still playing afterwards
    bool finishedAny = false;
    for (size_t k = 0; k < playing_.size();) {
        Playing& p = playing_[k];
        // The clip list can have shrunk since play(); such an entry is dropped without an end
        // event.
        if (p.clip >= clips.size()) { playing_.erase(playing_.begin() + long(k)); continue; }
        const ClipDef& c = clips[p.clip];
        // Keeps the divisions below away from zero.
        float d = std::max(1e-4f, c.duration);
        p.time += dt;
        float u;
        bool finished = false;
        if (wrapMode == WrapMode::Once) {
            finished = p.time >= d;
            u = std::min(1.0f, p.time / d);
            if (finished) ended.push_back(c.onEnd);
        } else {
            if (p.time >= d) {
                // Whole cycles at once: a long frame may hold many. Each ends with its event, up to a
                // bounded number a frame.
                double cycles = std::floor(double(p.time) / double(d));
                // With a duration of 2 and a time of 7, three cycles have ended and 1 second of
                // the fourth is left.
                p.time = std::isfinite(cycles) ? float(std::fmod(double(p.time), double(d))) : 0.0f;
                if (!std::isfinite(cycles)) cycles = 0;
                // Only odd or even matters; reducing before the cast keeps a huge count within
                // int.
                p.cycle = (p.cycle + int(std::fmod(cycles, 2.0))) & 1;
                for (double n = 0; n < std::min(cycles, 100.0); ++n) ended.push_back(c.onEnd);
            }
            u = p.time / d;
            if (wrapMode == WrapMode::PingPong && (p.cycle & 1)) u = 1.0f - u;  // every other cycle runs back
        }
        PoseOffset o = evaluate(c, u);
        auto add = [&o](PoseOffset& s) {
            s.position += o.position;
            s.rotation = s.rotation * o.rotation;
            s.scale = scale(s.scale, o.scale);
        };
        add(all);
        if (finished) {
            finishedAny = true;
            // The next clip moves into slot k, so k must not advance here.
            playing_.erase(playing_.begin() + long(k));
            continue;
        }
        add(kept);
        ++k;
    }
    // Written with the finished clips still included, before the layer is rebased to `kept`. If a
    // move ends at 3 while a bob stands at 0.5, 3.5 is applied but only 0.5 is remembered, so the
    // 3 stays for good.
    layer_.set(transform(), all);
    // A finished Once clip holds its last pose: it becomes part of the object's own pose.
    if (finishedAny) layer_.rebase(kept);
    // A clip started by one of these events first moves in the next update.
    for (auto& ev : ended) invokeAll(ev);
}

void ClipPlayer::reflect(ClassBuilder<ClipPlayer>& b) {
    SKY_REFLECT_FIELDS(b, CLIP_PLAYER_FIELDS);
    b.op("play", &ClipPlayer::play)
        .op("stop", &ClipPlayer::stop)
        .op("stopClip", &ClipPlayer::stopClip);
}

void registerAnimComponents() {
    Registry::get().add<ParticleSystem>("ParticleSystem");
    Registry::get().add<Animator>("Animator");
    Registry::get().add<ClipPlayer>("ClipPlayer");
}

}  // namespace sky
