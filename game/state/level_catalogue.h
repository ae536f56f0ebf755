// The level catalogue: how many levels the game has and each level's title, template and par times, from
// the one file the level builder writes (assets/levels/catalogue.json) and both scenes read. Fields the
// reader does not know are ignored, so the builder may add more per level; so is a malformed "par" (the
// level then has no par times).
// `current()` loads the running engine's catalogue once and keeps it; main thread only.
#pragma once

#include <string>
#include <vector>

namespace game {

struct LevelEntry {
    int index = 0;
    std::string title;         // "Twin Turns"
    std::string templateName;  // "template:levels/level03"
    // Par times in seconds ("par": {"gold", "silver", "bronze"}); all 0 when the level has none.
    float parGold = 0.0f, parSilver = 0.0f, parBronze = 0.0f;
};

class LevelCatalogue {
public:
    // Parses the catalogue text; false with `error` set (naming the JSON path) for a bad file.
    bool parse(const std::string& text, std::string& error);
    bool loadFile(const std::string& path, std::string& error);

    // The catalogue of the running engine's assets folder, read on first use. A missing or bad file
    // logs one line and yields an empty catalogue (no levels).
    static const LevelCatalogue& current();

    int count() const { return static_cast<int>(levels_.size()); }
    const std::vector<LevelEntry>& levels() const { return levels_; }
    // Checked: an index outside the catalogue logs one line and yields nullptr.
    const LevelEntry* entry(int index) const;
    // "Level 4: Twin Turns" (the number counts from 1); "" for an index outside the catalogue.
    std::string displayTitle(int index) const;

private:
    std::vector<LevelEntry> levels_;
};

inline constexpr const char* kCatalogueFile = "levels/catalogue.json";

}  // namespace game
