// How scene files write a TextAlign: "left", "center" (or "centre"), "right". Include this wherever a
// class with a TextAlign field is reflected, so every translation unit sees the same field codec.
#pragma once

#include "engine/io/field_types.h"
#include "engine/ui/text.h"

namespace sky {

template <>
struct FieldTraits<TextAlign> : PlainTraits<TextAlign> {
    static const char* name() { return "alignment"; }
    static bool load(TextAlign& f, const json& v, LoadContext&, std::string& e) {
        if (v == "left") f = TextAlign::Left;
        else if (v == "center" || v == "centre") f = TextAlign::Center;
        else if (v == "right") f = TextAlign::Right;
        else {
            e = "expected \"left\", \"center\" or \"right\"";
            return false;
        }
        return true;
    }
    static json save(const TextAlign& f) {
        return f == TextAlign::Left ? "left" : f == TextAlign::Right ? "right" : "center";
    }
};

}  // namespace sky
