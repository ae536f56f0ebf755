// The tweening package: a tween component holds several tweens of its object, each with a string id, a
// target property, an end value, duration, delay, easing and loops, plus events on start and complete.
// Operations: play (every tween of the object), play next (the next tween neither playing nor complete),
// play by id (own object), play all by id (every tween in the active scene), rewind.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/io/binding.h"

namespace sky {

template <class T> class ClassBuilder;

enum class TweenProperty { Position, LocalPosition, Rotation, LocalRotation, Scale, ImageColor };
enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, OutBack, OutBounce, InOutSine };
enum class LoopType { Restart, Yoyo };

struct TweenSpec {
    std::string id;
    TweenProperty property = TweenProperty::LocalPosition;
    Vec3 to{};                  // end position / Euler angles / scale
    Color toColor{1, 1, 1, 1};  // end colour for ImageColor
    bool relative = false;      // `to` is added to the start value
    float duration = 1.0f;
    float delay = 0.0f;
    Ease ease = Ease::InOutQuad;
    int loops = 1;              // -1 = infinite
    LoopType loopType = LoopType::Restart;
    Event onStart;
    Event onComplete;
};

class TweenComponent : public Component {
public:
    std::vector<TweenSpec> tweens;
    bool playOnStart = false;

    void play();
    void playNext();
    void playById(const std::string& id);
    // Every tween in the active scene whose id equals `id`.
    static void playAllById(const std::string& id);
    void rewind();              // back to the start values, stopped, not complete
    void setEndColor(size_t tweenIndex, Color c);
    bool isPlaying() const;

    static void reflect(ClassBuilder<TweenComponent>& b);
};

}  // namespace sky
