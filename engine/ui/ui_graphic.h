// Interface components that draw inside their object's rect (image, text, slider, input field, colour
// picker). The interface module calls draw() in tree order per canvas during render, with the GL context
// current; headless builds never call it.
#pragma once

namespace sky {

class UiPainter;
struct UiNode;

class UiGraphic {
public:
    virtual ~UiGraphic() = default;
    virtual void draw(UiPainter& painter, const UiNode& node) = 0;
    // Whether the object's rect catches pointers (and so hides what lies beneath it).
    virtual bool blocksPointer() const { return true; }
};

}  // namespace sky
