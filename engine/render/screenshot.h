// Screenshots: render the current frame through every module's render hook (scene, then interface)
// and read it back from the default framebuffer. Works offscreen and in a window. Needs the renderer
// module (installRenderer); call between frames on the main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sky {

// Renders the frame and writes it to `png`; false with `err` saying what failed.
bool captureFrame(const std::string& png, std::string& err);
// Renders the frame and returns its pixels: RGBA, rows from the top of the image.
bool readFrame(std::vector<uint8_t>& rgba, int& width, int& height, std::string& err);
bool writePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height, std::string& err);

}  // namespace sky
