// The interface's fonts: DejaVu Sans regular and bold from assets/fonts, baked into one Dear ImGui font
// atlas at a few pixel sizes; text picks the nearest baked size at or above what it needs and scales.
// A missing font file is reported by name and the built-in ImGui font stands in. Owned by the drawer.
#pragma once

#include <string>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace sky {

class UiFonts {
public:
    // Adds the fonts to `atlas` (before it is built). False with `error` naming every file that is missing.
    bool load(ImFontAtlas& atlas, const std::string& fontsDir, std::string& error);
    ImFont* pick(float sizePx, bool bold) const;

private:
    struct Baked {
        float size;
        ImFont* font;
    };
    std::vector<Baked> regular_, bold_;
    std::vector<std::vector<char>> data_;  // TTF bytes; the atlas reads them while building
};

}  // namespace sky
