// The car catalogue: the cars the garage sells (name, template, price, stat bars) and the prices of the
// paint and neon slots and of the palette colour, from the one file the scene tools write
// (assets/cars/catalogue.json) and the garage scene is built from. Keys the reader does not know are
// ignored. `current()` loads the running engine's catalogue once and keeps it; main thread only.
#pragma once

#include <string>
#include <vector>

namespace game {

struct CarEntry {
    int index = 0;
    std::string name;          // "Coupe"
    std::string templateName;  // "template:cars/car0"
    int price = 0;             // coins; 0 for the car every player owns
    int acceleration = 0, brake = 0, handling = 0;  // stat bars, 0 to 10
};

class CarCatalogue {
public:
    // Parses the catalogue text; false with `error` set (naming the JSON path) for a bad file.
    bool parse(const std::string& text, std::string& error);
    bool loadFile(const std::string& path, std::string& error);

    // The catalogue of the running engine's assets folder, read on first use. A missing or bad file logs
    // one line and yields an empty catalogue (no cars, palette price 0: nothing can be bought).
    static const CarCatalogue& current();

    int count() const { return static_cast<int>(cars_.size()); }
    const std::vector<CarEntry>& cars() const { return cars_; }
    // Checked: an index outside the catalogue logs one line and yields nullptr.
    const CarEntry* car(int index) const;
    const std::vector<int>& paintPrices() const { return paintPrices_; }  // by paint slot
    const std::vector<int>& neonPrices() const { return neonPrices_; }    // by neon slot
    int palettePrice() const { return palettePrice_; }

private:
    std::vector<CarEntry> cars_;
    std::vector<int> paintPrices_, neonPrices_;
    int palettePrice_ = 0;
};

inline constexpr const char* kCarCatalogueFile = "cars/catalogue.json";

}  // namespace game
