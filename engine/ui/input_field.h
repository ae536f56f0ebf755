// A one-line text input field: focused by a click, edited through SDL text input (typing, backspace,
// enter to finish). Scripts read `text`.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/io/binding.h"

namespace sky {

template <class T> class ClassBuilder;

class InputField : public Component {
public:
    std::string text;
    std::string placeholder;
    int characterLimit = 0;  // 0 = no limit
    Event onEndEdit;

    bool focused() const { return focused_; }
    void setFocused(bool f) { focused_ = f; }

    static void reflect(ClassBuilder<InputField>& b);

private:
    bool focused_ = false;
};

}  // namespace sky
