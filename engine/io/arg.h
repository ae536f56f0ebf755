// An argument handed to an operation called by name (from a binding, a delayed call or the scenario
// runner): nothing, an integer, a number, a text or an object.
#pragma once

#include <cmath>
#include <string>

#include "engine/core/handle.h"

namespace sky {

class SceneObject;

enum class ArgType { None, Int, Float, String, Object };

// An argument handed to an operation (from a binding, a delayed call or the scenario runner).
struct Arg {
    ArgType type = ArgType::None;
    long long i = 0;
    double f = 0;
    std::string s;
    Ref<SceneObject> obj;

    static Arg none() { return {}; }
    static Arg ofInt(long long v) { Arg a; a.type = ArgType::Int; a.i = v; a.f = double(v); return a; }
    static Arg ofFloat(double v) {
        Arg a;
        a.type = ArgType::Float;
        a.f = v;
        a.i = std::fabs(v) < 9.2e18 ? (long long)v : 0;  // NaN and huge values have no whole-number reading
        return a;
    }
    static Arg ofString(std::string v) { Arg a; a.type = ArgType::String; a.s = std::move(v); return a; }
    static Arg ofObject(SceneObject* o) { Arg a; a.type = ArgType::Object; a.obj = o; return a; }
};

}  // namespace sky
