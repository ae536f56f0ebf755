// Animation controller with boolean parameters driving simple procedural motions (a character that
// jumps while "happy" is true, a helicopter that bobs). Clip player with named procedural clips and wrap
// modes. Both move their own object in update (game time) by offsets on top of its pose, so other
// movers (tweens, scripts) still work underneath. Main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/io/binding.h"
#include "engine/io/field_types.h"
#include "engine/io/fields.h"

namespace sky {

template <class T> class ClassBuilder;

// An offset on top of an object's local pose: translation (parent space), turn (own axes), scale factor.
struct PoseOffset {
    Vec3 position{};
    Quat rotation{};
    Vec3 scale{1, 1, 1};
};

// Keeps the offset last written to a transform, so a new one replaces it instead of piling up.
class PoseLayer {
public:
    void set(Transform& t, const PoseOffset& next);
    void reset(Transform& t) { set(t, PoseOffset{}); }
    // Treats `kept` as the offset now applied, leaving the transform as it is (the rest becomes pose).
    void rebase(const PoseOffset& kept) { applied_ = kept; }
    const PoseOffset& current() const { return applied_; }

private:
    PoseOffset applied_;
};

class Animator : public Component {
public:
    #define ANIMATOR_FIELDS(F)                                                                         \
        F(std::string, motion, "jump") /* "jump", "bob", "spin", "wave" or "none" */                   \
        F(std::string, parameter, "happy") /* the motion plays while this boolean parameter is true */ \
        F(float, amplitude, 0.5f) /* metres for jump and bob, degrees for wave */                      \
        F(float, speed, 1.5f) /* cycles (hops, turns, waves) per second */                             \
        F(float, blendTime, 0.2f) /* seconds to fade the motion in and out */
    SKY_FIELDS(ANIMATOR_FIELDS)

    void setBool(const std::string& parameter, bool value);
    bool getBool(const std::string& parameter) const;
    void setTrue(const std::string& p) { setBool(p, true); }
    void setFalse(const std::string& p) { setBool(p, false); }
    bool moving() const { return weight_ > 0; }

    void update() override;
    void onDisable() override;
    static void reflect(ClassBuilder<Animator>& b);

protected:
    std::map<std::string, bool, std::less<>> bools_;

private:
    float weight_ = 0;
    float phase_ = 0;  // seconds of motion since it last faded in from rest
    PoseLayer layer_;
};

enum class WrapMode { Once, Loop, PingPong };
// Procedural clip shapes; `axis` gives the direction or turning axis, `amplitude` metres / degrees / factor.
enum class ClipMotion { Move, Rotate, Bob, Swing, Jump, Pulse };

struct ClipDef {
    std::string name;
    ClipMotion motion = ClipMotion::Bob;
    float duration = 1.0f;   // seconds per cycle
    float amplitude = 1.0f;
    Vec3 axis{0, 1, 0};
    Event onEnd;             // each time the clip reaches its end (once for Once; every cycle otherwise)

    static void reflect(StructBuilder<ClipDef>& b);
};

class ClipPlayer : public Component {
public:
    #define CLIP_PLAYER_FIELDS(F)                                                        \
        F(std::vector<ClipDef>, clips)                                                   \
        F(WrapMode, wrapMode, WrapMode::Once)                                            \
        F(std::string, playOnStart) /* clip played before the first frame ("" = none) */
    SKY_FIELDS(CLIP_PLAYER_FIELDS)

    void play(const std::string& clip);  // plays it (several clips may play together); a playing one goes on
    void stop();                         // every clip; the object keeps the pose it has
    void stopClip(const std::string& clip);
    bool isPlaying(const std::string& clip) const;
    bool isPlaying() const { return !playing_.empty(); }

    void start() override;
    void update() override;
    void onDisable() override;
    static void reflect(ClassBuilder<ClipPlayer>& b);

private:
    struct Playing {
        size_t clip;
        float time = 0;   // seconds into the current cycle
        int cycle = 0;    // completed cycles, odd or even (1: PingPong runs this one backwards)
    };
    std::vector<Playing> playing_;
    PoseLayer layer_;
};

const char* clipMotionName(ClipMotion m);
bool parseClipMotion(const std::string& s, ClipMotion& out);


// Wrap modes read as "once", "loop", "pingPong" (or 0, 1, 2).
template <>
struct FieldTraits<WrapMode> {
    static const char* name() { return "wrapMode"; }
    static bool load(WrapMode& f, const json& v, LoadContext& ctx, std::string& e);
    static void copy(WrapMode& d, const WrapMode& s, CloneContext&) { d = s; }
    static json save(const WrapMode& f);
};

// Registers ParticleSystem, Animator and ClipPlayer (idempotent).
void registerAnimComponents();

}  // namespace sky
