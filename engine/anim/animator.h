// Animation controller with boolean parameters driving simple procedural motions (a character that
// jumps while "happy" is true, a helicopter that bobs). Clip player with named clips and wrap modes.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/io/binding.h"

namespace sky {

template <class T> class ClassBuilder;

class Animator : public Component {
public:
    void setBool(const std::string& parameter, bool value);
    bool getBool(const std::string& parameter) const;

    static void reflect(ClassBuilder<Animator>& b);

protected:
    std::map<std::string, bool, std::less<>> bools_;
};

enum class WrapMode { Once, Loop, PingPong };

class ClipPlayer : public Component {
public:
    WrapMode wrapMode = WrapMode::Once;
    void play(const std::string& clip);  // plays it (several clips may play together)
    bool isPlaying(const std::string& clip) const;

    static void reflect(ClassBuilder<ClipPlayer>& b);
};

}  // namespace sky
