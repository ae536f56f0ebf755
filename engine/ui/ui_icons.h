// The built-in vector icons ("pause", "gear", "arrow-left", ...), drawn with the painter's primitives,
// centred in a box and fitted to its shorter side. Used by Image; safe to call only while drawing.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/ui_box.h"

namespace sky {

class UiPainter;

const std::vector<std::string>& uiIconNames();
// False (and nothing drawn) for an unknown name.
bool drawUiIcon(UiPainter& painter, const std::string& name, const UiBox& box, Color color);

}  // namespace sky
