// The car catalogue reader: the file the scene tools write, and the faults a hand-edited one can have.
#include <gtest/gtest.h>

#include <string>

#include "game/state/car_catalogue.h"

namespace {

// Loads the catalogue from the assets folder through loadFile(), so a data edit that breaks the
// format fails here. The car at position 0 must cost 0, and car 3, for example, must use
// "template:cars/car3".
TEST(CarCatalogue, ReadsTheGamesFile) {
    game::CarCatalogue c;
    std::string error;
    ASSERT_TRUE(c.loadFile(std::string(SKY_ASSETS_DIR) + "/cars/catalogue.json", error)) << error;
    ASSERT_GT(c.count(), 0);
    EXPECT_EQ(c.cars()[0].price, 0) << "the first car is every player's own";
    for (const auto& car : c.cars()) {
        EXPECT_EQ(car.templateName, "template:cars/car" + std::to_string(car.index));
        EXPECT_FALSE(car.name.empty());
        // The stats are held to an upper bound of 10 and have no lower one here.
        for (int stat : {car.acceleration, car.brake, car.handling}) EXPECT_LE(stat, 10) << car.name;
    }
    EXPECT_FALSE(c.paintPrices().empty());
    EXPECT_FALSE(c.neonPrices().empty());
    EXPECT_GT(c.palettePrice(), 0);
}

// A row with an empty errorHas must parse; any other row must fail with an error that contains its
// text. The index must match the position in the list, so index 1 in the first place is refused,
// and 1e3 is refused as a price even though it equals 1000.
TEST(CarCatalogue, BadFilesFailWholeNamingThePlace) {
    const std::string car = R"({"index": 0, "name": "A", "template": "template:cars/car0", "price": 5,
                               "stats": {"acceleration": 1, "brake": 2, "handling": 3}})";
    // Starts with a comma and closes the outer object, so it fits right after the "]" of a car
    // list.
    const std::string tail = R"(, "paint": [{"price": 0}], "neon": [{"price": 9}], "palettePrice": 30})";
    struct Case {
        std::string text;
        std::string errorHas;
    } cases[] = {
        {"[]", "not a JSON object"},
        {R"({"cars": []})" , "at /cars"},
        {R"({"cars": [)" + car + "]" + tail, ""},
        {R"({"cars": [{"index": 1, "name": "A", "template": "t"}])" + tail, "at /cars/0/index"},
        {R"({"cars": [)" + car + "]" + R"(, "paint": [{"price": -1}], "neon": [], "palettePrice": 30})",
         "at /paint/0/price"},
        {R"({"cars": [)" + car + "]" + R"(, "paint": [], "neon": [], "palettePrice": 1e3})", "at /palettePrice"},
        {R"({"cars": [{"index": 0, "name": "A", "template": "t", "price": 1}])" + tail, "at /cars/0/stats"},
    };
    for (const Case& c : cases) {
        game::CarCatalogue cat;
        std::string error;
        const bool ok = cat.parse(c.text, error);
        if (c.errorHas.empty()) {
            EXPECT_TRUE(ok) << error;
            EXPECT_EQ(cat.count(), 1);
            EXPECT_EQ(cat.palettePrice(), 30);
            EXPECT_EQ(cat.neonPrices(), std::vector<int>{9});
            continue;
        }
        EXPECT_FALSE(ok) << c.text;
        EXPECT_NE(error.find(c.errorHas), std::string::npos) << error;
        // Some faults come after a valid car, so this shows that the car read before them is
        // dropped.
        EXPECT_EQ(cat.count(), 0) << "nothing is half read";
    }
}

}  // namespace
