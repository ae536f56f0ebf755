// Preference store against real SQLite files in a temporary folder: typed reads, delete-all, persistence
// across processes, durability when the writer is SIGKILLed, and recovery from files that are not a store.
#include "engine/store/pref_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>

namespace fs = std::filesystem;
using sky::PrefStore;

namespace {

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs one statement on a file with plain SQLite and returns the first column of every row, '|'-joined.
std::string rawQuery(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
        sqlite3_exec(
            db, sql.c_str(),
            [](void* o, int n, char** v, char**) {
                auto& s = *static_cast<std::string*>(o);
                for (int c = 0; c < n; ++c) s += (s.empty() ? "" : "|") + std::string(v[c] ? v[c] : "NULL");
                return 0;
            },
            &out, nullptr);
    }
    sqlite3_close(db);
    return out;
}

class StoreFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "sky_store_XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        file = dir / "prefs.sqlite";
    }
    void TearDown() override { fs::remove_all(dir); }

    std::unique_ptr<PrefStore> open() {
        return PrefStore::openFile(file.string(), [this](const std::string& l) { log.push_back(l); });
    }
    std::vector<fs::path> asides() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find(".corrupt-") != std::string::npos &&
                !e.path().string().ends_with("-wal"))
                out.push_back(e.path());
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path dir, file;
    std::vector<std::string> log;
};

// ---- typed reads and delete-all, on both the file and the in-memory form ----

class StoreBackends : public StoreFiles, public ::testing::WithParamInterface<bool> {
protected:
    std::unique_ptr<PrefStore> make() { return GetParam() ? open() : PrefStore::openMemory(); }
};

TEST_P(StoreBackends, ReadsAreTypedAndDeleteAllEmpties) {
    auto s = make();
    EXPECT_EQ(s->path(), GetParam() ? file.string() : "");
    EXPECT_FALSE(s->hasKey("speed"));
    EXPECT_EQ(s->getInt("speed"), 0);
    EXPECT_EQ(s->getFloat("speed"), 0.0f);

    s->setInt("speed", 7);
    EXPECT_EQ(s->getInt("speed"), 7);
    EXPECT_EQ(s->getFloat("speed"), 0.0f);  // stored as int
    s->setFloat("speed", 2.5f);             // overwriting changes the type
    EXPECT_EQ(s->getFloat("speed"), 2.5f);
    EXPECT_EQ(s->getInt("speed"), 0);
    EXPECT_TRUE(s->hasKey("speed"));

    // Byte order: uppercase before lowercase, UTF-8 after ASCII, the empty key first.
    s->setInt("b", 1);
    s->setInt("B", 2);
    s->setInt("\xc3\xa9t\xc3\xa9", 3);
    s->setInt("", 4);
    s->setInt("it's; DROP TABLE prefs", 5);  // keys are data, never SQL
    std::vector<std::string> keys;
    for (const auto& e : s->entries()) keys.push_back(e.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"", "B", "b", "it's; DROP TABLE prefs", "speed", "\xc3\xa9t\xc3\xa9"}));
    const auto speed = s->entries()[4];
    EXPECT_TRUE(speed.isFloat);
    EXPECT_EQ(speed.f, 2.5f);
    EXPECT_EQ(speed.i, 0);

    s->deleteAll();
    EXPECT_TRUE(s->entries().empty());
    EXPECT_FALSE(s->hasKey("b"));
    s->setInt("after", 9);  // still usable after clearing
    EXPECT_EQ(s->getInt("after"), 9);
    if (GetParam()) {
        s.reset();
        s = open();
        ASSERT_EQ(s->entries().size(), 1u);
        EXPECT_EQ(s->getInt("after"), 9);
    }
    EXPECT_TRUE(log.empty());
}

INSTANTIATE_TEST_SUITE_P(, StoreBackends, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "File" : "Memory"; });

// ---- persistence across processes ----

struct Written {
    const char* key;
    bool isFloat;
    int32_t i;
    float f;
};
const Written kWritten[] = {
    {"min", false, std::numeric_limits<int32_t>::min(), 0},
    {"max", false, std::numeric_limits<int32_t>::max(), 0},
    {"neg", false, -1, 0},
    {"third", true, 0, 1.0f / 3.0f},
    {"tenth", true, 0, 0.1f},
    {"negzero", true, 0, -0.0f},
    {"denorm", true, 0, std::numeric_limits<float>::denorm_min()},
    {"fmax", true, 0, std::numeric_limits<float>::max()},
    {"ninf", true, 0, -std::numeric_limits<float>::infinity()},
    {"whole", true, 0, 3.0f},  // an integral float must not come back as an int
    {"nan", true, 0, std::numeric_limits<float>::quiet_NaN()},
};

TEST_F(StoreFiles, ValuesPersistAcrossProcessesWithTheirTypes) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        try {
            auto s = PrefStore::openFile(file.string());
            s->setInt("stale", 1);
            s->deleteAll();
            for (const auto& w : kWritten) {
                s->setFloat(w.key, 99.0f);  // replaced below, possibly by the other type
                w.isFloat ? s->setFloat(w.key, w.f) : s->setInt(w.key, w.i);
            }
        } catch (...) {
            _exit(2);
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    auto s = open();
    ASSERT_EQ(s->entries().size(), std::size(kWritten));
    EXPECT_FALSE(s->hasKey("stale"));
    for (const auto& w : kWritten) {
        SCOPED_TRACE(w.key);
        if (!w.isFloat) {
            EXPECT_EQ(s->getInt(w.key), w.i);
        } else if (std::isnan(w.f)) {
            EXPECT_TRUE(std::isnan(s->getFloat(w.key)));
        } else {
            EXPECT_EQ(std::bit_cast<uint32_t>(s->getFloat(w.key)), std::bit_cast<uint32_t>(w.f));
        }
        const std::string onDisk =
            rawQuery(file, "SELECT type, typeof(value) FROM prefs WHERE key = '" + std::string(w.key) + "'");
        EXPECT_EQ(onDisk, !w.isFloat ? "int|integer" : std::isnan(w.f) ? "float|null" : "float|real");
    }
    EXPECT_TRUE(log.empty());
}

// ---- durability when the writer is killed ----

TEST_F(StoreFiles, EveryReturnedWriteSurvivesSigkill) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        try {
            auto s = PrefStore::openFile(file.string());
            for (int32_t i = 0; i < 1000000; ++i) {
                s->setInt("k" + std::to_string(i), i);
                if (write(fds[1], &i, sizeof i) != sizeof i) _exit(3);
            }
        } catch (...) {
            _exit(2);
        }
        _exit(0);
    }
    close(fds[1]);
    int32_t reported = -1, got = 0;
    while (reported < 300 && read(fds[0], &got, sizeof got) == sizeof got) reported = got;
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer ended before it was killed";
    while (read(fds[0], &got, sizeof got) == sizeof got) reported = got;  // reports sent before it died
    close(fds[0]);

    EXPECT_EQ(rawQuery(file, "PRAGMA quick_check"), "ok");
    auto s = open();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(asides().empty());
    for (int32_t i = 0; i <= reported; ++i) ASSERT_EQ(s->getInt("k" + std::to_string(i)), i) << "lost write " << i;
}

// ---- files that are not a store ----

void makeGarbage(const fs::path& p) {
    std::mt19937 rng(7);
    std::string bytes(16384, '\0');
    for (auto& c : bytes) c = static_cast<char>(rng());
    writeFile(p, bytes);
}

void makeTruncatedStore(const fs::path& p) {
    {
        auto s = PrefStore::openFile(p.string());
        for (int i = 0; i < 400; ++i) s->setInt("a fairly long key name to fill pages " + std::to_string(i), i);
    }  // closing folds the log into the main file
    fs::resize_file(p, fs::file_size(p) / 2);
}

void makeOtherDatabase(const fs::path& p) {
    rawQuery(p, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('ann', 3)");
}

void makeWrongColumns(const fs::path& p) {
    rawQuery(p, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT); INSERT INTO prefs VALUES('a', 'b')");
}

void makeBadRow(const fs::path& p) {
    rawQuery(p, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value);"
                "INSERT INTO prefs VALUES('volume', 'int', 'loud')");
}

void makeGarbageWithLog(const fs::path& p) {
    makeGarbage(p);
    writeFile(p.string() + "-wal", "left over from the damaged file");
}

struct BadFile {
    const char* name;
    void (*make)(const fs::path&);
};
void PrintTo(const BadFile& b, std::ostream* os) { *os << b.name; }

class BadFiles : public StoreFiles, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadFiles, AreMovedAsideAndAFreshStoreStarts) {
    GetParam().make(file);
    const std::string original = readFile(file);
    const bool hadLog = fs::exists(file.string() + "-wal");
    const std::string originalLog = hadLog ? readFile(file.string() + "-wal") : "";

    auto s = open();
    ASSERT_EQ(log.size(), 1u);
    const auto moved = asides();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_NE(log[0].find(moved[0].string()), std::string::npos) << log[0];
    EXPECT_TRUE(readFile(moved[0]) == original) << "the bad file must be moved untouched";
    if (hadLog) {
        EXPECT_TRUE(readFile(moved[0].string() + "-wal") == originalLog) << "its log must go with it";
    }

    EXPECT_TRUE(s->entries().empty());
    s->setFloat("volume", 0.5f);
    s.reset();
    s = open();
    EXPECT_EQ(s->getFloat("volume"), 0.5f);
    EXPECT_EQ(log.size(), 1u);  // the fresh store opens cleanly
}

INSTANTIATE_TEST_SUITE_P(, BadFiles,
                         ::testing::Values(BadFile{"Garbage", makeGarbage}, BadFile{"Truncated", makeTruncatedStore},
                                           BadFile{"OtherDatabase", makeOtherDatabase},
                                           BadFile{"WrongColumns", makeWrongColumns},
                                           BadFile{"BadRow", makeBadRow},
                                           BadFile{"GarbageWithLog", makeGarbageWithLog}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreFiles, RepeatedBadFilesGetDistinctNames) {
    for (int round = 0; round < 3; ++round) {
        makeGarbage(file);
        open();
    }
    EXPECT_EQ(asides().size(), 3u);
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(StoreFiles, MissingFolderThrowsSayingWhatToFix) {
    try {
        PrefStore::openFile((dir / "no such folder" / "prefs.sqlite").string());
        FAIL() << "expected an exception";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("folder exists"), std::string::npos) << e.what();
    }
    EXPECT_EQ(sky::defaultPrefsPath("/data/skyway"), "/data/skyway/prefs.sqlite");
    EXPECT_EQ(sky::defaultPrefsPath("/data/skyway/"), "/data/skyway/prefs.sqlite");
}

}  // namespace
