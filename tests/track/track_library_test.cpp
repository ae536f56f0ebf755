// The track library on a real folder: the publish rule (an unproven track is never in "My tracks"), ids
// that follow the content (an edit is a fresh record, a rename is not), duplicate / rename / remove, import
// that never overwrites unasked, files it cannot read left out and named; and the medal times by the rule
// of the built-in levels' par times.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/track/share_code.h"
#include "game/track/track_library.h"

namespace {

namespace fs = std::filesystem;
using game::track::CustomTrack;
using game::track::TrackLibrary;

std::string freshFolder(const std::string& name) {
    const fs::path dir = fs::path(SKY_TEST_OUTPUT) / ("track_library_" + name);
    fs::remove_all(dir);
    return (dir / "tracks").string();
}

CustomTrack newTrack(const std::string& title, double length = 40) {
    CustomTrack t;
    t.title = title;
    t.author = "Sam";
    t.track = {{"width", 12},
               {"pieces", {{{"type", "start"}}, {{"type", "straight"}, {"length", length}}, {{"type", "finish"}}}}};
    return t;
}

std::vector<std::string> titles(const TrackLibrary& lib, TrackLibrary::Filter f) {
    std::vector<std::string> out;
    for (const auto& t : lib.list(f)) out.push_back(t.track.title);
    return out;
}

TEST(TrackLibrary, OnlyProvenTracksArePublished) {
    TrackLibrary lib(freshFolder("publish"));
    CustomTrack draft = newTrack("Draft"), proven = newTrack("Proven", 60);
    ASSERT_TRUE(lib.saveDraft(draft)) << lib.lastError();
    EXPECT_TRUE(TrackLibrary::validId(draft.id));
    EXPECT_FALSE(lib.publish(proven, 0));
    EXPECT_NE(lib.lastError().find("Finish the track"), std::string::npos);
    EXPECT_TRUE(lib.list().size() == 1);  // the refused publish wrote nothing
    ASSERT_TRUE(lib.publish(proven, 23456)) << lib.lastError();
    EXPECT_EQ(titles(lib, TrackLibrary::Filter::Published), std::vector<std::string>{"Proven"});
    EXPECT_EQ(titles(lib, TrackLibrary::Filter::Drafts), std::vector<std::string>{"Draft"});
    EXPECT_EQ(titles(lib, TrackLibrary::Filter::All), (std::vector<std::string>{"Draft", "Proven"}));
    const auto found = lib.find(proven.id);
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->published);
    EXPECT_EQ(found->track.authorTimeMs, 23456);
    EXPECT_EQ(found->track.track, proven.track);
    // Saving the same published track as a draft keeps it published, with its author time.
    CustomTrack again = proven;
    ASSERT_TRUE(lib.saveDraft(again));
    EXPECT_TRUE(lib.isPublished(proven.id));
    EXPECT_EQ(again.authorTimeMs, 23456);
}

TEST(TrackLibrary, AnEditIsAFreshRecordARenameIsNot) {
    TrackLibrary lib(freshFolder("ids"));
    CustomTrack t = newTrack("Loop Lane");
    ASSERT_TRUE(lib.publish(t, 30000));
    const std::string published = t.id;
    // Renamed: the same id, the new title, still published.
    ASSERT_TRUE(lib.rename(published, "Loop Road"));
    EXPECT_EQ(lib.find(published)->track.title, "Loop Road");
    EXPECT_TRUE(lib.isPublished(published));
    // Edited: a new id, unproven again; the published track stays with its records.
    t.track["pieces"][1]["length"] = 55;
    ASSERT_TRUE(lib.saveDraft(t));
    EXPECT_NE(t.id, published);
    EXPECT_EQ(t.authorTimeMs, 0);
    EXPECT_TRUE(lib.isPublished(published));
    // Edited again: the draft it came from is superseded, not kept beside it.
    const std::string firstDraft = t.id;
    t.track["pieces"][1]["length"] = 65;
    ASSERT_TRUE(lib.saveDraft(t));
    EXPECT_FALSE(lib.find(firstDraft));
    EXPECT_EQ(lib.list().size(), 2u);
}

TEST(TrackLibrary, DuplicateRenameRemove) {
    TrackLibrary lib(freshFolder("manage"));
    CustomTrack t = newTrack("Hill");
    ASSERT_TRUE(lib.publish(t, 20000));
    const auto copy = lib.duplicate(t.id);
    ASSERT_TRUE(copy) << lib.lastError();
    EXPECT_EQ(copy->track.title, "Hill copy");
    EXPECT_NE(copy->track.id, t.id);
    EXPECT_TRUE(copy->published);
    const auto second = lib.duplicate(t.id);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->track.title, "Hill copy 2");
    EXPECT_FALSE(lib.rename(t.id, std::string(80, 'x')));
    EXPECT_NE(lib.lastError().find("too long"), std::string::npos);
    EXPECT_EQ(lib.find(t.id)->track.title, "Hill");
    ASSERT_TRUE(lib.remove(copy->track.id));
    EXPECT_FALSE(lib.find(copy->track.id));
    EXPECT_FALSE(lib.remove(copy->track.id));
    // Ids that are not ids never reach a path.
    for (const char* id : {"", "../prefs", "0123456789abcdef0123456789abcdeF", "0123456789abcdef0123456789abcde/"}) {
        EXPECT_FALSE(lib.find(id));
        EXPECT_FALSE(lib.remove(id));
        EXPECT_EQ(lib.pathOf(id), "");
    }
}

TEST(TrackLibrary, ImportNeverOverwritesUnasked) {
    TrackLibrary mine(freshFolder("import_mine")), theirs(freshFolder("import_theirs"));
    CustomTrack t = newTrack("Shared");
    ASSERT_TRUE(theirs.publish(t, 25000));
    std::string why;
    const auto data = theirs.readFile(theirs.pathOf(t.id));
    ASSERT_TRUE(data);
    const std::string code = game::track::encodeShareCode(*data, why);
    game::track::TrackFileData read;
    ASSERT_TRUE(game::track::decodeShareCode(code, read, why)) << why;
    std::string id;
    EXPECT_EQ(mine.importTrack(read, false, &id), game::track::ImportResult::Added);
    EXPECT_EQ(id, t.id);  // the same track has the same id (and so the same records) everywhere
    ASSERT_TRUE(mine.rename(id, "Mine now"));
    EXPECT_EQ(mine.importTrack(read, false), game::track::ImportResult::Exists);
    EXPECT_NE(mine.lastError().find("already have this track"), std::string::npos);
    EXPECT_EQ(mine.find(id)->track.title, "Mine now");
    EXPECT_EQ(mine.importTrack(read, true), game::track::ImportResult::Added);
    EXPECT_EQ(mine.find(id)->track.title, "Shared");
}

TEST(TrackLibrary, UnreadableFilesAreLeftOutAndNamed) {
    const std::string folder = freshFolder("damaged");
    TrackLibrary lib(folder);
    CustomTrack t = newTrack("Good");
    ASSERT_TRUE(lib.publish(t, 20000));
    std::ofstream(fs::path(folder) / "0123456789abcdef0123456789abcdef.track.json") << "{\"header\": ";
    std::ofstream(fs::path(folder) / "notes.txt") << "not a track";
    EXPECT_EQ(titles(lib, TrackLibrary::Filter::All), std::vector<std::string>{"Good"});
    ASSERT_EQ(lib.skipped().size(), 1u);
    EXPECT_NE(lib.skipped()[0].find("0123456789abcdef0123456789abcdef.track.json"), std::string::npos);
    EXPECT_TRUE(fs::exists(fs::path(folder) / "notes.txt"));  // a list changes nothing
}

TEST(TrackLibrary, MedalTimesFollowTheParTimeRule) {
    struct Case {
        int64_t author, gold, silver, bronze;
    };
    // gold = author x 1.03 up to the half second; silver = gold x 1.2, bronze = gold x 1.45, each up.
    const Case cases[] = {{20000, 21000, 25500, 30500}, {41230, 42500, 51000, 62000},
                          {9708, 10000, 12000, 14500}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.author);
        const auto m = game::track::medalTimes(c.author);
        EXPECT_EQ(m.goldMs, c.gold);
        EXPECT_EQ(m.silverMs, c.silver);
        EXPECT_EQ(m.bronzeMs, c.bronze);
    }
    const auto m = game::track::medalTimes(20000);
    EXPECT_EQ(game::track::medalFor(m, 21000), 3);
    EXPECT_EQ(game::track::medalFor(m, 21010), 2);
    EXPECT_EQ(game::track::medalFor(m, 30500), 1);
    EXPECT_EQ(game::track::medalFor(m, 30510), 0);
}

}  // namespace
