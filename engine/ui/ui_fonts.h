// The interface's fonts: DejaVu Sans regular and bold from assets/fonts, baked into one Dear ImGui font
// atlas at a few pixel sizes; text picks the nearest baked size at or above what it needs and scales.
// A missing font file is reported by name and the built-in ImGui font stands in. Owned by the drawer.
// Baking takes tens of milliseconds, so a window build starts it on a worker before it opens the window
// (bakeUiFontsAhead) and the first drawer takes the finished atlas (takeBakedUiFonts).
#pragma once

#include <memory>
#include <string>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace sky {

class UiFonts {
public:
    // Adds the fonts to `atlas` (before it is built). False with `error` naming every file that is missing.
    bool load(ImFontAtlas& atlas, const std::string& fontsDir, std::string& error);
    // Only the font pick(sizePx, bold) gives from the full set, for a drawer that uses one: its atlas is a
    // small part of the whole set's 2048x2048 texture.
    bool loadOne(ImFontAtlas& atlas, const std::string& fontsDir, float sizePx, bool bold, std::string& error);
    ImFont* pick(float sizePx, bool bold) const;

private:
    // The faces (0 regular, 1 bold; -1 both) at the baked sizes (a size > 0: only that one).
    bool add(ImFontAtlas& atlas, const std::string& fontsDir, int onlyFace, float onlySize, std::string& error);

    struct Baked {
        float size;
        ImFont* font;
    };
    std::vector<Baked> regular_, bold_;
};

// A built atlas with its fonts; `error` names the font files that were missing (logged by the taker).
struct BakedUiFonts {
    BakedUiFonts();
    ~BakedUiFonts();
    std::unique_ptr<ImFontAtlas> atlas;
    UiFonts fonts;
    std::string error;
};

// Builds the atlas for `fontsDir` now, on the calling thread (no ImGui context needs to be current).
std::unique_ptr<BakedUiFonts> bakeUiFonts(const std::string& fontsDir);
// Starts bakeUiFonts on a worker thread (once per process). Call from the main thread before any ImGui
// context exists: Dear ImGui counts allocations in the current context, so none may be made or made
// current until takeBakedUiFonts has waited for the worker.
void bakeUiFontsAhead(const std::string& fontsDir);
// Waits for the bake started ahead and hands it over once, when it was for `fontsDir`; nullptr when no
// bake was started (or it was taken already, or was for another folder).
std::unique_ptr<BakedUiFonts> takeBakedUiFonts(const std::string& fontsDir);
// Waits for a bake started ahead without taking it: anyone else who makes an ImGui context calls it first.
void waitForBakedUiFonts();

}  // namespace sky
