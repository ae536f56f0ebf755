// The palette widget: a saturation-value square, a hue bar, R/G/B sliders, a hex field and swatches,
// holding one current colour. Dragging in any part changes `color` and runs onColorChanged; select()
// (bound to a button of the scene, or a tap on the big swatch) runs onSelect, whose bindings read
// `color`. Registered as "ColorPickerWidget" (the game has its own ColorPicker script for paint slots).
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/io/binding.h"
#include "engine/io/fields.h"
#include "engine/ui/pointer_target.h"
#include "engine/ui/ui_box.h"
#include "engine/ui/ui_graphic.h"

namespace sky {

template <class T> class ClassBuilder;

// Hue 0..1, saturation 0..1, value 0..1.
struct Hsv {
    float h = 0, s = 0, v = 1;
};
Hsv toHsv(Color c);
Color fromHsv(Hsv hsv, float alpha = 1.0f);
std::string toHex(Color c);                      // "#RRGGBB"
bool parseHex(const std::string& text, Color& out);  // "RRGGBB" or "#RRGGBB"

class ColorPickerWidget : public Component, public PointerTarget, public TextInputTarget, public UiGraphic {
public:
    #define COLOR_PICKER_WIDGET_FIELDS(F)                                                                          \
        F(Color, color, {1, 0, 0, 1})                                                                              \
        F(std::vector<Color>, swatches) /* comparison swatches shown beside the current colour; a tap picks one */ \
        F(Color, backgroundColor, {0.12f, 0.13f, 0.17f, 0.92f})                                                    \
        F(Event, onColorChanged)                                                                                   \
        F(Event, onSelect)
    SKY_FIELDS(COLOR_PICKER_WIDGET_FIELDS)

    void select();
    void setColor(Color c);   // runs onColorChanged when it differs
    void setHue(float h);
    void setSaturationValue(float s, float v);
    void setHex(const std::string& hex);  // ignored (with a log line) when it is not a colour
    Hsv hsv();

    // Parts of the widget inside its rect (canvas units), shared by drawing and pointer handling.
    enum class Part { None, SvSquare, HueBar, Red, Green, Blue, Hex, Current, Swatch };
    struct Layout {
        UiBox sv, hue, current, hex;
        UiBox channel[3];
        std::vector<UiBox> swatches;
    };
    Layout layoutIn(const UiBox& rect) const;

    void onPointerDown(const PointerEvent& e) override;
    void onPointerDrag(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    bool hasFocus() const override { return hexEditing_; }
    void onTextInput(const std::string& utf8) override;
    void onTextKey(TextKey key) override;
    void onFocusLost() override;
    void draw(UiPainter& painter, const UiNode& node) override;

    static void reflect(ClassBuilder<ColorPickerWidget>& b);

private:
    void sync();  // picks up a `color` written directly by a script
    void applyFromHsv();
    void pointerAt(Vec2 local, Vec2 size, bool down);
    Hsv hsv_;
    Color synced_{-1, -1, -1, -1};
    Part dragging_ = Part::None;
    int swatchIndex_ = -1;
    bool hexEditing_ = false;
    std::string hexText_;
};

}  // namespace sky
