// Registers the interface component classes with the reflection registry (idempotent): Canvas, UiRect,
// Text, Image, Button, Slider, ScrollView, InputField, ColorPickerWidget. Call once at start-up, before
// loading scenes; installUi() calls it.
#pragma once

namespace sky {

void registerUiComponents();

}  // namespace sky
