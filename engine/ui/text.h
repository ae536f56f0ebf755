// A text label on an interface object, drawn with the game's TrueType font inside the object's rect.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace sky {

template <class T> class ClassBuilder;

enum class TextAlign { Left, Center, Right };

class Text : public Component {
public:
    std::string text;
    float fontSize = 28.0f;  // in reference-resolution pixels (1280x720 canvas)
    Color color{1, 1, 1, 1};
    TextAlign align = TextAlign::Center;
    bool bold = false;
    bool shadow = true;

    void setText(std::string t) { text = std::move(t); }

    static void reflect(ClassBuilder<Text>& b);
};

}  // namespace sky
