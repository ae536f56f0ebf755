/*
 * Turns the catalogue text into typed cars and prices, checking everything before any of it
 * becomes visible. parse() fills a local catalogue through the helpers amount() and prices(),
 * which stop at the first bad value and put its JSON path in the error. Only a complete result is
 * moved into the object. current() reaches parse() through loadFile() and the shared per-folder
 * cache.
 */
#include "game/state/car_catalogue.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/handle.h"
#include "game/state/catalogue_file.h"

namespace game {
namespace {

using Json = nlohmann::json;

// A price or stat: a whole number from 0 up to what a coin balance can hold.
bool amount(const Json& parent, const char* key, const std::string& at, int& out, std::string& error) {
    // The value is read as long long before narrowing, so 3000000000 is refused instead of
    // wrapping to a negative price. A number written as 5.0 is a float in JSON terms and is
    // refused too.
    auto v = parent.find(key);
    if (v == parent.end() || !v->is_number_integer() || v->get<long long>() < 0 ||
        v->get<long long>() > std::numeric_limits<int>::max()) {
        error = at + "/" + key + ": expected a whole number from 0 to " + std::to_string(std::numeric_limits<int>::max());
        return false;
    }
    out = static_cast<int>(v->get<long long>());
    return true;
}

// The "price" of every entry of the list `key`.
bool prices(const Json& doc, const char* key, std::vector<int>& out, std::string& error) {
    auto list = doc.find(key);
    if (list == doc.end() || !list->is_array()) {
        error = std::string("at /") + key + ": expected a list of slots";
        return false;
    }
    // An entry's position is its slot number, so order in the file matters. A bad price in the
    // third paint entry is reported at /paint/2/price.
    out.clear();
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string at = std::string("at /") + key + "/" + std::to_string(i);
        if (!(*list)[i].is_object()) {
            error = at + ": expected an object";
            return false;
        }
        int price = 0;
        if (!amount((*list)[i], "price", at, price, error)) return false;
        out.push_back(price);
    }
    return true;
}

}  // namespace

// The object is emptied first, so after a failure it holds no cars and no prices, whatever it held
// before.
bool CarCatalogue::parse(const std::string& text, std::string& error) {
    *this = CarCatalogue{};
    // The false argument turns exceptions off: malformed text yields a discarded value, tested
    // below.
    const Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "not a JSON object";
        return false;
    }
    auto list = doc.find("cars");
    if (list == doc.end() || !list->is_array() || list->empty()) {
        error = "at /cars: expected a list of at least one car";
        return false;
    }
    CarCatalogue out;
    for (size_t i = 0; i < list->size(); ++i) {
        const Json& e = (*list)[i];
        std::string at;
        // Must run before the find() calls: it proves the entry is an object, sets the path used
        // in later messages and guarantees that position i is also the car's index.
        if (!catalogue::entryInOrder(e, "cars", i, at, error)) return false;
        auto name = e.find("name"), tpl = e.find("template"), stats = e.find("stats");
        if (name == e.end() || !name->is_string() || tpl == e.end() || !tpl->is_string()) {
            error = at + ": expected a \"name\" and a \"template\" text";
            return false;
        }
        if (stats == e.end() || !stats->is_object()) {
            error = at + "/stats: expected an object with acceleration, brake and handling";
            return false;
        }
        // Fills the first three CarEntry members in declaration order; reordering that struct
        // would break this line.
        CarEntry car{static_cast<int>(i), name->get<std::string>(), tpl->get<std::string>()};
        if (!amount(e, "price", at, car.price, error) ||
            !amount(*stats, "acceleration", at + "/stats", car.acceleration, error) ||
            !amount(*stats, "brake", at + "/stats", car.brake, error) ||
            !amount(*stats, "handling", at + "/stats", car.handling, error))
            return false;
        out.cars_.push_back(std::move(car));
    }
    // Both lists must be present, though an empty one passes. The "at " prefix makes the last
    // error path read "at /palettePrice".
    if (!prices(doc, "paint", out.paintPrices_, error) || !prices(doc, "neon", out.neonPrices_, error) ||
        !amount(doc, "palettePrice", "at ", out.palettePrice_, error))
        return false;
    *this = std::move(out);
    return true;
}

bool CarCatalogue::loadFile(const std::string& path, std::string& error) {
    return catalogue::load(*this, path, error);
}

const CarCatalogue& CarCatalogue::current() {
    return catalogue::current<CarCatalogue>(kCarCatalogueFile, "tools/scenes/build_scenes.py");
}

const CarEntry* CarCatalogue::car(int index) const { return sky::checkedAt(cars_, index, "car catalogue"); }

}  // namespace game
