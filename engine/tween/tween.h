// The tweening package: a tween component holds several tweens of its object, each with a string id, a
// target property, an end value, duration, delay, easing and loops, plus events on start and complete.
// Operations: play (every tween of the object), play next (the next tween neither playing nor complete),
// play by id (own object), play all by id (every tween in the active scene), rewind.
// Tweens advance in the component's update (game time, so time scale 0 freezes them); main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/io/binding.h"
#include "engine/io/field_types.h"
#include "engine/io/fields.h"

namespace sky {

template <class T> class ClassBuilder;

enum class TweenProperty { Position, LocalPosition, Rotation, LocalRotation, Scale, ImageColor };
enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, OutBack, OutBounce, InOutSine };
enum class LoopType { Restart, Yoyo };

struct TweenDef {
    std::string id;
    TweenProperty property = TweenProperty::LocalPosition;
    Vec3 to{};                  // end position / Euler angles / scale
    Color toColor{1, 1, 1, 1};  // end colour for ImageColor
    bool relative = false;      // `to` is added to the start value (rotations: turned by `to` about own axes)
    float duration = 1.0f;
    float delay = 0.0f;
    Ease ease = Ease::InOutQuad;
    int loops = 1;              // -1 = infinite
    LoopType loopType = LoopType::Restart;
    Event onStart;              // once per play, when the delay has passed
    Event onComplete;           // once per play, after the last loop

    static void reflect(StructBuilder<TweenDef>& b);
};

// Eased progress for t in 0..1.
float applyEase(Ease e, float t);
// Names used in scene files ("inOutQuad", "position", "yoyo"); parse is case-insensitive.
const char* easeName(Ease e);
bool parseEase(const std::string& s, Ease& out);
const char* tweenPropertyName(TweenProperty p);
bool parseTweenProperty(const std::string& s, TweenProperty& out);

class TweenComponent : public Component {
public:
    #define TWEEN_COMPONENT_FIELDS(F)                                                                     \
        F(std::vector<TweenDef>, tweens)                                                                  \
        F(bool, playOnStart, false)                                                                       \
        F(bool, ignoreTimeScale, false) /* advance in real time (menus shown while the game is paused) */ \
        F(bool, paused, false) /* held where they are: no time passes for this component's tweens */
    SKY_FIELDS(TWEEN_COMPONENT_FIELDS)

    // A tween already playing goes on; a complete one plays again from the values it finds now.
    void play();
    void playNext();
    void playById(const std::string& id);
    // Every tween in the active scene (and among the objects kept across loads) whose id equals `id`;
    // objects inactive in the hierarchy included.
    static void playAllById(const std::string& id);
    void playAllWithId(const std::string& id) { playAllById(id); }  // the same, as a bindable operation
    void rewind();              // back to the start values, stopped, not complete
    void stop();                // every tween stops where it stands, with no event; a later play starts afresh
    void setPaused(bool on) { paused = on; }
    void setEndColor(size_t tweenIndex, Color c);
    bool isPlaying() const;
    bool isPlaying(size_t tweenIndex) const;
    bool isComplete(size_t tweenIndex) const;

    void awake() override;
    std::string validate() const override;
    void start() override;
    void update() override;
    static void reflect(ClassBuilder<TweenComponent>& b);

private:
    enum class RunState : unsigned char { Idle, Waiting, Running, Complete };
    struct Run {
        RunState state = RunState::Idle;
        bool forward = true;
        bool captured = false;   // start values below are valid (the tween was played)
        bool broken = false;     // reported misconfigured at awake; never plays
        int loopsDone = 0;
        float time = 0;          // seconds into the delay or into the current loop
        Vec3 startVec{};
        Quat startRot{};
        Color startColor{};
    };
    void syncRuns();
    void startTween(size_t i);
    void apply(size_t i, float eased);
    bool imageMissing(size_t i) const;
    std::vector<Run> runs_;
    size_t nextIndex_ = 0;  // where playNext resumes its search
};


// Registers TweenComponent (idempotent).
void registerTweenComponents();

}  // namespace sky
