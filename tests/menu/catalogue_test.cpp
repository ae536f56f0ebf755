// The level catalogue reader: the committed file, extra fields, and bad files named by their JSON path.
#include <gtest/gtest.h>

#include "game/state/level_catalogue.h"

// Reads the real catalogue through loadFile. The load is an ASSERT because the checks below index
// levels()[3], which needs a filled list. Index 3 shows both numberings: the template name keeps
// the zero-based index (level03), while displayTitle(3) adds one and gives "Level 4: " before the
// stored title.
TEST(LevelCatalogue, ReadsTheGamesCatalogue) {
    game::LevelCatalogue c;
    std::string err;
    ASSERT_TRUE(c.loadFile(std::string(SKY_ASSETS_DIR) + "/levels/catalogue.json", err)) << err;
    EXPECT_EQ(c.count(), 20);
    EXPECT_EQ(c.levels()[3].templateName, "template:levels/level03");
    EXPECT_EQ(c.displayTitle(3), "Level 4: " + c.levels()[3].title);
}

TEST(LevelCatalogue, IgnoresFieldsItDoesNotKnowAndNamesWhatIsWrong) {
    struct Case {
        const char* text;
        const char* error;  // "" = accepted
    };
    const Case cases[] = {
        {R"({"levels": [{"index": 0, "title": "A", "template": "template:levels/level00",
             "par": {"gold": 30, "silver": 40, "bronze": 50}}], "version": 2})", ""},
        {R"({"levels": []})", ""},
        {R"({"levels": [{"index": 1, "title": "A", "template": "t"}]})", "at /levels/0/index: expected 0"},
        {R"({"levels": [{"index": 0, "template": "t"}]})", "at /levels/0/title: expected a text"},
        {R"({"levels": [{"index": 0, "title": "A"}]})", "at /levels/0/template"},
        {R"({"stages": []})", "at /levels: expected a list of levels"},
        {"{not json", "not valid JSON"},
        {R"({"levels": [{"index": 0, "title": "A", "template": "t", "par": {"gold": 1e300, "silver": 40, "bronze": 50}}]})",
         "at /levels/0/par/gold: a par time is a finite number of seconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        game::LevelCatalogue cat;
        std::string err;
        EXPECT_EQ(cat.parse(c.text, err), std::string(c.error).empty());
        // rfind with position 0 matches only at the start of err, so each row gives a prefix: "at
        // /levels/0/template" fixes the path and leaves the rest of the message free.
        EXPECT_EQ(err.rfind(c.error, 0), 0u) << err;
    }
    // A catalogue longer than any menu can show.
    std::string many = R"({"levels": [)";
    // The loop includes 1000, so it writes 1001 entries, one above the limit. Every index matches
    // its place, which leaves the length as the only thing to refuse.
    for (int i = 0; i <= 1000; ++i) many += (i ? "," : "") + std::string(R"({"index": )") + std::to_string(i) + R"(, "title": "A", "template": "t"})";
    game::LevelCatalogue cat;
    std::string err;
    EXPECT_FALSE(cat.parse(many + "]}", err));
    EXPECT_EQ(err, "at /levels: 1001 levels; a catalogue may list at most 1000");
}
