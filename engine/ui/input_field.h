// A one-line text input field: focused by a click, edited through SDL text input (typing, backspace,
// enter to finish). Scripts read `text`. Finishing (Return, or a press anywhere else) runs onEndEdit;
// every change runs onValueChanged. contentType "integer" or "decimal" accepts only numbers.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/io/binding.h"
#include "engine/io/fields.h"
#include "engine/ui/pointer_target.h"
#include "engine/ui/ui_graphic.h"

namespace sky {

template <class T> class ClassBuilder;

class InputField : public Component, public PointerTarget, public TextInputTarget, public UiGraphic {
public:
    #define INPUT_FIELD_FIELDS(F)                                                      \
        F(std::string, text)                                                           \
        F(std::string, placeholder)                                                    \
        F(int, characterLimit, 0) /* 0 = no limit; counts characters, not bytes */     \
        F(std::string, contentType, "standard") /* "standard", "integer", "decimal" */ \
        F(bool, interactable, true)                                                    \
        F(float, fontSize, 26.0f)                                                      \
        F(Color, textColor, {0.1f, 0.1f, 0.12f, 1})                                    \
        F(Color, placeholderColor, {0.45f, 0.45f, 0.5f, 1})                            \
        F(Event, onEndEdit)                                                            \
        F(Event, onValueChanged)
    SKY_FIELDS(INPUT_FIELD_FIELDS)

    bool focused() const { return focused_; }
    void setFocused(bool f) { focused_ = f; }
    void setText(std::string t);
    // Ends editing as Return does (runs onEndEdit once).
    void endEdit();

    // Text typed at the caret, filtered by contentType and cut at characterLimit.
    void insert(const std::string& utf8);
    void backspace();

    void onPointerDown(const PointerEvent& e) override;
    bool usesDrag() const override { return false; }
    bool hasFocus() const override { return focused_; }
    void onTextInput(const std::string& utf8) override { insert(utf8); }
    void onTextKey(TextKey key) override;
    void onFocusLost() override { endEdit(); }
    void onDisable() override { focused_ = false; }
    void draw(UiPainter& painter, const UiNode& node) override;

    static void reflect(ClassBuilder<InputField>& b);

private:
    bool focused_ = false;
};

}  // namespace sky
