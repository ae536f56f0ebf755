// Preference store against real SQLite files in a temporary folder: typed reads, delete-all, persistence
// across processes, durability when the writer is SIGKILLed at random moments, recovery from files that
// are not a store, files the player named that are not a store, rows of the wrong shape, damaged logs
// (and logs another connection is using), stores that cannot be opened, a log that fills the space left,
// a real small disk that fills and frees up again, and checkpoints on the worker connection.
#include "engine/store/pref_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <thread>

namespace fs = std::filesystem;
using sky::PrefStore;

namespace {

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string, the
// same as an empty file.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, so it is flushed and closed when the statement ends and the bytes can
// be read back at once.
void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs one statement on a file with plain SQLite and returns the first column of every row, '|'-joined.
std::string rawQuery(const fs::path& file, const std::string& sql) {
    // The SQL may hold several statements, which is how the tests below build whole tables in one
    // call. If the open or a statement fails, the result is whatever was collected until then,
    // possibly nothing.
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
        sqlite3_exec(
            db, sql.c_str(),
            [](void* o, int n, char** v, char**) {
                auto& s = *static_cast<std::string*>(o);
                // Columns are joined as well as rows, so a row of int and integer becomes
                // "int|integer". An SQL NULL has no text and is written as the word NULL.
                for (int c = 0; c < n; ++c) s += (s.empty() ? "" : "|") + std::string(v[c] ? v[c] : "NULL");
                return 0;
            },
            &out, nullptr);
    }
    // SQLite wants the handle closed even when the open failed.
    sqlite3_close(db);
    return out;
}

// Gives each test its own empty folder and a store path in it. Messages from the store gather in
// log over all opens of one test, so a count that stays the same after a reopen means the reopen
// said nothing.
class StoreFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "sky_store_XXXXXX").string();
        // mkdtemp writes the chosen name over the X's, which is why it gets a mutable string and
        // dir is set after it.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        file = dir / "prefs.sqlite";
    }
    void TearDown() override { fs::remove_all(dir); }

    // The callback holds this fixture's address, so a store opened here must be gone before the
    // fixture is.
    std::unique_ptr<PrefStore> open() {
        return PrefStore::openFile(file.string(), [this](const std::string& l) { log.push_back(l); });
    }
    // Lists the main files that were moved aside. A "-wal" file moved along with one is left out,
    // so a bad file and its log count as one. Folder order is unspecified, hence the sort.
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
    // The parameter true means a store on disk and false one in memory.
    std::unique_ptr<PrefStore> make() { return GetParam() ? open() : PrefStore::openMemory(); }
};

// A read of the wrong type gives 0 just as a missing key does, so hasKey() is what tells them
// apart.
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
    // In byte order "speed" comes fifth, after "", "B", "b" and the key with the quote. The number
    // of the type it does not have must read 0.
    const auto speed = s->entries()[4];
    EXPECT_TRUE(speed.isFloat);
    EXPECT_EQ(speed.f, 2.5f);
    EXPECT_EQ(speed.i, 0);

    s->deleteAll();
    EXPECT_TRUE(s->entries().empty());
    EXPECT_FALSE(s->hasKey("b"));
    s->setInt("after", 9);  // still usable after clearing
    EXPECT_EQ(s->getInt("after"), 9);
    // The first store is closed before the file is opened again. Finding one entry shows that the
    // clearing reached the disk and not just the copy in use.
    if (GetParam()) {
        s.reset();
        s = open();
        ASSERT_EQ(s->entries().size(), 1u);
        EXPECT_EQ(s->getInt("after"), 9);
    }
    EXPECT_TRUE(log.empty());
}

// The generator turns the parameter into the test name, so the two variants end in Memory and
// File.
INSTANTIATE_TEST_SUITE_P(, StoreBackends, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "File" : "Memory"; });

// ---- persistence across processes ----

struct Written {
    // isFloat selects which of i and f is the expected value; the other one is left at 0.
    const char* key;
    bool isFloat;
    int32_t i;
    float f;
};
// Limits and odd values that a detour through text, or through the wrong SQLite type, could
// change.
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
    // The writing is done in a child, so nothing kept in this process's memory can answer the
    // reads below. The child leaves by _exit so that it does not run the test program's own
    // shutdown.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        try {
            auto s = PrefStore::openFile(file.string());
            s->setInt("stale", 1);
            s->deleteAll();
            for (const auto& w : kWritten) {
                // Every key first holds a float, so for "min", "max" and "neg" the second write
                // must also change the stored type.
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
            // Comparing bits tells -0.0 from 0.0, which == treats as equal. NaN is handled before
            // this because it is not equal even to itself.
            EXPECT_EQ(std::bit_cast<uint32_t>(s->getFloat(w.key)), std::bit_cast<uint32_t>(w.f));
        }
        // Looks past the store at the row itself. The float 3.0 must be kept as a real, and SQLite
        // stores a NaN as NULL, so there the type column alone still says that it is a float.
        const std::string onDisk =
            rawQuery(file, "SELECT type, typeof(value) FROM prefs WHERE key = '" + std::string(w.key) + "'");
        EXPECT_EQ(onDisk, !w.isFloat ? "int|integer" : std::isnan(w.f) ? "float|null" : "float|real");
    }
    EXPECT_TRUE(log.empty());
}

// ---- durability when the writer is killed ----

// Three kills at random moments, each after a random number of acknowledged writes (0 to 1500) into the
// same file, which must come back whole every time. The seed is printed; SKY_KILL_SEED=N repeats a run.
TEST_F(StoreFiles, EveryReturnedWriteSurvivesSigkillAtRandomMoments) {
    const char* given = std::getenv("SKY_KILL_SEED");
    const unsigned seed = given ? unsigned(std::strtoul(given, nullptr, 10)) : std::random_device{}();
    std::printf("kill points from seed %u (SKY_KILL_SEED=%u repeats them)\n", seed, seed);
    SCOPED_TRACE("SKY_KILL_SEED=" + std::to_string(seed));
    std::mt19937 rng(seed);
    for (int round = 0; round < 3; ++round) {
        const int32_t killAfter = std::uniform_int_distribution<int32_t>(0, 1500)(rng);
        SCOPED_TRACE("round " + std::to_string(round) + ", killed after write " + std::to_string(killAfter));
        const std::string prefix = "r" + std::to_string(round) + "k";
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            try {
                auto s = PrefStore::openFile(file.string());
                for (int32_t i = 0; i < 1000000; ++i) {
                    s->setInt(prefix + std::to_string(i), i);
                    if (write(fds[1], &i, sizeof i) != sizeof i) _exit(3);
                }
            } catch (...) {
                _exit(2);
            }
            _exit(0);
        }
        close(fds[1]);
        int32_t reported = -1, got = 0;
        while (reported < killAfter && read(fds[0], &got, sizeof got) == sizeof got) reported = got;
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
        for (int32_t i = 0; i <= reported; ++i)
            ASSERT_EQ(s->getInt(prefix + std::to_string(i)), i) << "lost write " << i;
    }
}

// ---- files that are not a store ----

void makeGarbage(const fs::path& p) {
    // The fixed seed gives the same bytes in every run.
    std::mt19937 rng(7);
    std::string bytes(16384, '\0');
    for (auto& c : bytes) c = static_cast<char>(rng());
    writeFile(p, bytes);
}

void makeTruncatedStore(const fs::path& p) {
    {
        // The inner block closes the store before the file is cut. The 400 long keys spread over
        // many pages, so the remaining half still starts like a database but lacks pages.
        auto s = PrefStore::openFile(p.string());
        for (int i = 0; i < 400; ++i) s->setInt("a fairly long key name to fill pages " + std::to_string(i), i);
    }  // closing folds the log into the main file
    fs::resize_file(p, fs::file_size(p) / 2);
}

// A sound SQLite file without a prefs table: being readable is not enough to be taken as a store.
void makeOtherDatabase(const fs::path& p) {
    rawQuery(p, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('ann', 3)");
}

// The table has the right name but no type column, so the columns have to be looked at too.
void makeWrongColumns(const fs::path& p) {
    rawQuery(p, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT); INSERT INTO prefs VALUES('a', 'b')");
}

// Puts a log beside the garbage. If it stayed behind, it would lie next to the fresh store under
// the name of that store's log.
void makeGarbageWithLog(const fs::path& p) {
    makeGarbage(p);
    writeFile(p.string() + "-wal", "left over from the damaged file");
}

// Pairs a test name with the function that puts the bad file in place.
struct BadFile {
    const char* name;
    void (*make)(const fs::path&);
};
// Without this GoogleTest would print the struct as raw bytes, which hold addresses.
void PrintTo(const BadFile& b, std::ostream* os) { *os << b.name; }

class BadFiles : public StoreFiles, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadFiles, AreMovedAsideAndAFreshStoreStarts) {
    GetParam().make(file);
    // The bytes are taken before the open, since the open moves the file away.
    const std::string original = readFile(file);
    const bool hadLog = fs::exists(file.string() + "-wal");
    const std::string originalLog = hadLog ? readFile(file.string() + "-wal") : "";

    auto s = open();
    ASSERT_EQ(log.size(), 1u);
    const auto moved = asides();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_NE(log[0].find(moved[0].string()), std::string::npos) << log[0];
    // Compares inside EXPECT_TRUE so that a failure prints the message and not kilobytes of binary
    // data.
    EXPECT_TRUE(readFile(moved[0]) == original) << "the bad file must be moved untouched";
    if (hadLog) {
        EXPECT_TRUE(readFile(moved[0].string() + "-wal") == originalLog) << "its log must go with it";
    }

    EXPECT_TRUE(s->entries().empty());
    s->setFloat("volume", 0.5f);
    // Closes the fresh store first, so the value read next comes from the file.
    s.reset();
    s = open();
    EXPECT_EQ(s->getFloat("volume"), 0.5f);
    EXPECT_EQ(log.size(), 1u);  // the fresh store opens cleanly
}

INSTANTIATE_TEST_SUITE_P(, BadFiles,
                         ::testing::Values(BadFile{"Garbage", makeGarbage}, BadFile{"Truncated", makeTruncatedStore},
                                           BadFile{"OtherDatabase", makeOtherDatabase},
                                           BadFile{"WrongColumns", makeWrongColumns},
                                           BadFile{"GarbageWithLog", makeGarbageWithLog}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each bad file gets a name of its own, and only the newest few are kept, with their logs.
TEST_F(StoreFiles, RepeatedBadFilesKeepOnlyTheNewestCopies) {
    std::vector<std::string> named;
    for (int round = 0; round < PrefStore::kKeptAsides + 2; ++round) {
        makeGarbageWithLog(file);
        open();
        ASSERT_EQ(log.size(), size_t(round + 1));
        const size_t at = log.back().find("moved it to '") + 13;
        named.push_back(log.back().substr(at, log.back().find('\'', at) - at));
    }
    std::vector<fs::path> kept = asides();
    ASSERT_EQ(kept.size(), size_t(PrefStore::kKeptAsides));
    std::vector<std::string> newest(named.end() - PrefStore::kKeptAsides, named.end());
    std::sort(newest.begin(), newest.end());
    for (size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i].string(), newest[i]);
        EXPECT_TRUE(fs::exists(kept[i].string() + "-wal")) << "its log stays with it";
    }
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(dir)) files += e.path().string().find(".corrupt-") != std::string::npos;
    EXPECT_EQ(files, 2u * PrefStore::kKeptAsides) << "the older copies and their logs are gone";
}

// ---- files the player named (--prefs) that are not a store ----

struct NamedFile {
    const char* name;
    void (*make)(const fs::path&);
    bool refused;  // left as it is and the run plays in memory; else it opens (a damaged store is set aside)
};
void PrintTo(const NamedFile& c, std::ostream* os) { *os << c.name; }

class NamedFiles : public StoreFiles, public ::testing::WithParamInterface<NamedFile> {};

TEST_P(NamedFiles, ThatAreNotAStoreAreLeftAsTheyAre) {
    GetParam().make(file);
    const std::string before = readFile(file);
    auto s = PrefStore::openFileOrMemory(file.string(), [this](const std::string& l) { log.push_back(l); },
                                         PrefStore::Origin::Named);
    s->setInt("Coins", 3);
    if (GetParam().refused) {
        EXPECT_TRUE(s->unsaved());
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].rfind("Progress will not be saved in this run.", 0), 0u) << log[0];
        EXPECT_NE(log[0].find("left as it is"), std::string::npos) << log[0];
        s.reset();
        EXPECT_TRUE(readFile(file) == before) << "the file must stay untouched";
        EXPECT_TRUE(asides().empty());
        EXPECT_FALSE(fs::exists(file.string() + "-wal"));
        return;
    }
    EXPECT_FALSE(s->unsaved());
    EXPECT_EQ(asides().size(), GetParam().make == makeTruncatedStore ? 1u : 0u);
    s.reset();
    EXPECT_EQ(open()->getInt("Coins"), 3);
}

INSTANTIATE_TEST_SUITE_P(
    , NamedFiles,
    ::testing::Values(NamedFile{"Notes", [](const fs::path& p) { writeFile(p, "shopping: milk, eggs\n"); }, true},
                      NamedFile{"Garbage", makeGarbage, true},
                      NamedFile{"OtherDatabase", makeOtherDatabase, true},
                      NamedFile{"Empty", [](const fs::path& p) { writeFile(p, ""); }, false},
                      NamedFile{"Missing", [](const fs::path&) {}, false},
                      NamedFile{"DamagedStore", makeTruncatedStore, false}),
    [](const auto& info) { return std::string(info.param.name); });

// openFile() throws when it cannot open the path, while openFileOrMemory(), tested further down,
// goes on in memory.
TEST_F(StoreFiles, MissingFolderThrowsSayingWhatToFix) {
    try {
        PrefStore::openFile((dir / "no such folder" / "prefs.sqlite").string());
        FAIL() << "expected an exception";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("folder exists"), std::string::npos) << e.what();
    }
    // A slash at the end of the folder must not be doubled in the path.
    EXPECT_EQ(sky::defaultPrefsPath("/data/skyway"), "/data/skyway/prefs.sqlite");
    EXPECT_EQ(sky::defaultPrefsPath("/data/skyway/"), "/data/skyway/prefs.sqlite");
}

// ---- rows of the wrong shape ----

TEST_F(StoreFiles, WrongTypedRowsAreSkippedWithOneLineEach) {
    // The value column has no declared type, so SQLite keeps what it is given. The first four rows
    // are each wrong in one way: text as an int, a blob as the key, 2^40 which does not fit 32
    // bits, and a blob as a float. The Coins row is good.
    rawQuery(file, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value);"
                   "INSERT INTO prefs VALUES('volume', 'int', 'loud');"
                   "INSERT INTO prefs VALUES(x'6b6579', 'int', 3);"
                   "INSERT INTO prefs VALUES('big', 'int', 1099511627776);"
                   "INSERT INTO prefs VALUES('speed', 'float', x'00');"
                   "INSERT INTO prefs VALUES('Coins', 'int', 70)");
    auto s = open();
    EXPECT_EQ(log.size(), 4u);
    // The row with the blob key has no readable name to quote, so its line is recognised by its
    // wording.
    for (const char* named : {"'volume'", "not text", "'big'", "'speed'"})
        EXPECT_EQ(std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.find(named) != l.npos; }), 1)
            << named;
    EXPECT_EQ(s->entries().size(), 1u);
    EXPECT_EQ(s->getInt("Coins"), 70);
    EXPECT_FALSE(s->hasKey("volume"));
    EXPECT_TRUE(asides().empty());
    s->setInt("volume", 1);  // the game's own write replaces the bad row
    s.reset();
    // Still five rows: the skipped ones were left in the file, and the new "volume" took the place
    // of the old one and was not added beside it.
    EXPECT_EQ(rawQuery(file, "SELECT count(*) FROM prefs"), "5");
    EXPECT_EQ(open()->getInt("volume"), 1);
}

// ---- stores that cannot be opened ----

constexpr int kCannotDropRoot = 90;

// Runs `fn` in a child process that cannot override file permissions (root drops to nobody), and
// returns its exit code.
int asUnprivileged(const std::function<int()>& fn) {
    // Root ignores permission bits, so a read-only file would open normally for it. The change of
    // user is made in a child because it cannot be undone for the test program.
    const pid_t child = fork();
    if (child == 0) {
        // The group goes first, since after setuid() the process would no longer have the right to
        // change it.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(kCannotDropRoot);
        // Stays 91 if fn throws. The callback's own codes are small, so they do not collide with
        // 90, 91 or the 99 returned when a signal ended the child.
        int rc = 91;
        try {
            rc = fn();
        } catch (...) {
        }
        _exit(rc);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

// Collects names, not contents, to show that no extra file such as a log was left behind. With the
// error code, a folder that cannot be opened at the start gives an empty list and no exception.
std::vector<std::string> listing(const fs::path& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(dir, ec)) out.push_back(e.path().string());
    std::sort(out.begin(), out.end());
    return out;
}

struct OpenFailure {
    const char* name;
    // Prepares `dir` and returns the store path to open.
    fs::path (*make)(const fs::path& dir);
    bool fullDisk = false;  // the opening process may write nothing (its file size limit is 0)
};
void PrintTo(const OpenFailure& c, std::ostream* os) { *os << c.name; }

// The store closes on return, so the file on disk is complete and holds 500 Coins before a case
// changes its permissions.
fs::path savedStore(const fs::path& dir) {
    auto s = PrefStore::openFile((dir / "prefs.sqlite").string());
    s->setInt("Coins", 500);
    return dir / "prefs.sqlite";
}

const OpenFailure kOpenFailures[] = {
    {"ReadOnlyFile", [](const fs::path& d) {
         auto p = savedStore(d);
         fs::permissions(p, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         return p;
     }},
    {"ReadOnlyFolder", [](const fs::path& d) {
         fs::create_directory(d / "locked");
         fs::permissions(d / "locked", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
         return d / "locked" / "prefs.sqlite";
     }},
    {"MissingFolder", [](const fs::path& d) { return d / "no such folder" / "prefs.sqlite"; }},
    {"Folder", [](const fs::path& d) {
         fs::create_directory(d / "prefs.sqlite");
         return d / "prefs.sqlite";
     }},
    {"Fifo", [](const fs::path& d) {
         mkfifo((d / "prefs.sqlite").c_str(), 0666);
         return d / "prefs.sqlite";
     }},
    {"FifoLog", [](const fs::path& d) {  // a store whose write-ahead log is a FIFO: no hang, no read
         auto p = savedStore(d);
         mkfifo((d / "prefs.sqlite-wal").c_str(), 0666);
         return p;
     }},
    {"FullDiskAtStart", [](const fs::path& d) { return d / "prefs.sqlite"; }, true},
};

class OpenFailures : public StoreFiles, public ::testing::WithParamInterface<OpenFailure> {};

TEST_P(OpenFailures, GoOnInMemorySayingSoOnceAndLeaveTheFileAlone) {
    fs::permissions(dir, fs::perms::all);  // the unprivileged child may work in the folder itself
    const fs::path path = GetParam().make(dir);
    const std::vector<std::string> before = listing(dir);
    // Only a regular file is read: reading the FIFO would wait for a writer that never comes. For
    // the other cases bytes stays empty and the last comparison is skipped.
    const std::string bytes = fs::is_regular_file(path) ? readFile(path) : "";

    const int rc = asUnprivileged([&] {
        if (GetParam().fullDisk) {
            // Passing the size limit raises SIGXFSZ, which ends the process by default. When it is
            // ignored, the write fails with an error, as on a full disk.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit none{0, RLIM_INFINITY};
            if (setrlimit(RLIMIT_FSIZE, &none) != 0) return 4;
        }
        std::vector<std::string> seen;
        auto s = PrefStore::openFileOrMemory(path.string(), [&](const std::string& l) { seen.push_back(l); });
        // 700 differs from the 500 in the saved file, so the value read back must be the one just
        // set in memory.
        s->setInt("Coins", 700);
        const bool works = s->getInt("Coins") == 700 && s->path().empty();
        // Exit code 2 means the message was wrong or not given exactly once, 3 that the store did
        // not behave as an unsaved one in memory, and 4 that the limit could not be set.
        if (seen.size() != 1 || seen[0].rfind("Progress will not be saved in this run.", 0) != 0) return 2;
        return s->unsaved() && works ? 0 : 3;
    });
    if (rc == kCannotDropRoot) GTEST_SKIP() << "this machine lets root not drop to an unprivileged user";
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(listing(dir), before);
    if (!bytes.empty()) {
        EXPECT_TRUE(readFile(path) == bytes) << "the file must stay untouched";
    }
}

INSTANTIATE_TEST_SUITE_P(, OpenFailures, ::testing::ValuesIn(kOpenFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// The counterpart of the failures above: a usable path gives a store on that file, with no
// message.
TEST_F(StoreFiles, AStoreThatOpensIsSaved) {
    auto s = PrefStore::openFileOrMemory(file.string(), [this](const std::string& l) { log.push_back(l); });
    EXPECT_FALSE(s->unsaved());
    EXPECT_EQ(s->path(), file.string());
    EXPECT_TRUE(log.empty());
}

// ---- a disk that fills during play ----

// The child's file size limit stands in for a disk with room for the log it has: a write that would
// grow the log past it fails, the log is folded into the file and cut to nothing, and the write goes
// through at once, again and again: no outage, nothing lost.
TEST_F(StoreFiles, ALogThatFillsTheSpaceLeftIsFoldedInWithoutAnOutage) {
    const fs::path lines = dir / "lines.txt";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        std::ofstream out(lines);
        auto s = PrefStore::openFile(file.string(), [&](const std::string& l) { out << l << '\n' << std::flush; });
        s->setInt("wiped", 1);
        const auto wal = static_cast<rlim_t>(fs::file_size(file.string() + "-wal"));
        rlimit full{wal + 4096, RLIM_INFINITY};
        if (setrlimit(RLIMIT_FSIZE, &full) != 0) _exit(3);
        for (int i = 0; i < 40; ++i) s->setInt("k" + std::to_string(i), i);
        s->deleteAll();
        for (int i = 0; i < 40; ++i) s->setInt("k" + std::to_string(i), i * 2);
        s->setFloat("volume", 0.25f);
        _exit(s->waitingChanges() == 0 ? 0 : 5);  // no close: only what was committed counts
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(readFile(lines), "");

    auto s = open();
    EXPECT_FALSE(s->hasKey("wiped"));
    for (int i = 0; i < 40; ++i) ASSERT_EQ(s->getInt("k" + std::to_string(i)), i * 2) << i;
    EXPECT_EQ(s->getFloat("volume"), 0.25f);
}

// A real small disk (a 512 KiB tmpfs, mounted here; root only, skipped elsewhere) filled to the last
// byte by another file: the store keeps every value, says so once, and when the other file goes, all
// of them reach the disk in one batch. Full again at quit, it says how many were not saved.
class SmallDisk : public StoreFiles {
protected:
    void SetUp() override {
        StoreFiles::SetUp();
        disk = dir / "disk";
        fs::create_directory(disk);
        if (mount("tmpfs", disk.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=512k") != 0) {
            const int err = errno;
            fs::remove(disk);
            GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(err) << "); needs root";
        }
        mounted = true;
        file = disk / "prefs.sqlite";
    }
    void TearDown() override {
        if (mounted) umount2(disk.c_str(), MNT_DETACH);
        StoreFiles::TearDown();
    }
    // Fills the disk with another file; returns how many bytes it took.
    size_t fill() {
        std::ofstream out(disk / "ballast", std::ios::binary | std::ios::app);
        const std::string chunk(4096, 'x');
        size_t n = 0;
        while (out.write(chunk.data(), chunk.size()) && out.flush()) n += chunk.size();
        return n;
    }
    // Runs the store's end-of-frame step until nothing waits (or 10 s pass: the test then fails).
    static void settle(PrefStore& s) {
        for (int i = 0; i < 1000 && s.waitingChanges() > 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            s.maintain(false);
        }
    }
    fs::path disk;
    bool mounted = false;
};

TEST_F(SmallDisk, FreedSpaceBringsEveryWaitingValueBack) {
    auto s = open();
    for (int i = 0; i < 40; ++i) s->setInt("k" + std::to_string(i), -1);
    s.reset();  // closing folds the log in: what the disk holds is the file alone
    s = open();
    ASSERT_GT(fill(), 0u);
    for (int round = 0; round < 50; ++round)  // 2,000 acknowledged writes, 40 keys, the disk full throughout
        for (int i = 0; i < 40; ++i) s->setInt("k" + std::to_string(i), round * 40 + i);
    s->setFloat("volume", 0.5f);
    ASSERT_GT(s->waitingChanges(), 0u) << "the disk was not full";
    EXPECT_EQ(s->getInt("k7"), 49 * 40 + 7);  // the game plays on the values it has
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("Could not save preferences"), std::string::npos) << log[0];

    fs::remove(disk / "ballast");
    settle(*s);
    EXPECT_EQ(s->waitingChanges(), 0u);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[1].find("saved to '" + file.string() + "' again"), std::string::npos) << log[1];
    s.reset();
    s = open();
    for (int i = 0; i < 40; ++i) ASSERT_EQ(s->getInt("k" + std::to_string(i)), 49 * 40 + i) << i;
    EXPECT_EQ(s->getFloat("volume"), 0.5f);
    log.clear();

    // Full again, and still full at quit: nothing that waits is lost silently.
    fill();
    s->deleteAll();
    for (int i = 0; i < 25; ++i) s->setInt("late" + std::to_string(i), i);
    ASSERT_EQ(s->waitingChanges(), 26u);  // the delete-all and 25 values
    s.reset();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[1].find("26 of the changes"), std::string::npos) << log[1];
    EXPECT_NE(log[1].find("were not saved"), std::string::npos) << log[1];
}

// ---- a damaged write-ahead log ----

enum class LogDamage { None, Header, MiddleFrame };

// Names a case and the part of the log in which one byte is changed.
struct LogCase {
    const char* name;
    LogDamage damage;
};
void PrintTo(const LogCase& c, std::ostream* os) { *os << c.name; }

class DamagedLogs : public StoreFiles, public ::testing::WithParamInterface<LogCase> {};

// Builds the files a crash would leave, changes one byte of the log, and checks what the next open
// keeps, sets aside and reports.
TEST_P(DamagedLogs, AreSetAsideWithOneLineAndTheStoreOpens) {
    constexpr int kWrites = 20;
    const std::string wal = file.string() + "-wal";
    const fs::path image = dir / "image.sqlite";
    {
        // A crash image: the files as they are while the writer still runs, log not folded in.
        auto s = open();
        for (int i = 0; i < kWrites; ++i) s->setInt("k" + std::to_string(i), i);
        // Copied while the store is open, because closing it would fold the log into the main file
        // and leave no log to damage.
        fs::copy_file(file, image);
        fs::copy_file(wal, image.string() + "-wal");
    }
    // The copies take the place of the closed store's files, both under their usual names, so that
    // SQLite finds the log beside its database.
    fs::remove(file);
    fs::rename(image, file);
    fs::rename(image.string() + "-wal", wal);
    std::string bytes = readFile(wal);
    // A log is a 32-byte header followed by frames, each a 24-byte header and one page of 4096
    // bytes. With 20 frames it would be 32 + 20 * 4120 = 82432 bytes long.
    const size_t frame = 24 + 4096, frames = (bytes.size() - 32) / frame;
    ASSERT_GE(frames, size_t{kWrites});
    // An XOR with a value other than 0 always changes the byte, whatever it was. Index 9 lies
    // inside the 32-byte header.
    if (GetParam().damage == LogDamage::Header) bytes[9] ^= 0x5a;
    // Hits the fourth frame from the end, past its header and inside the page. With 20 frames the
    // index is 32 + 16 * 4120 + 124 = 66076. SQLite stops at the first frame whose checksum fails,
    // so that frame and the three after it are lost.
    if (GetParam().damage == LogDamage::MiddleFrame) bytes[32 + (frames - 4) * frame + 24 + 100] ^= 0x5a;
    writeFile(wal, bytes);

    auto s = open();
    // The undamaged copy must open silently with all its values, which shows that the messages in
    // the other cases come from the changed byte and not from the copying.
    if (GetParam().damage == LogDamage::None) {
        EXPECT_TRUE(log.empty());
        for (int i = 0; i < kWrites; ++i) EXPECT_EQ(s->getInt("k" + std::to_string(i)), i);
        return;
    }
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("was damaged"), std::string::npos) << log[0];
    std::vector<fs::path> setAside;
    // Searches the folder itself because asides() leaves out the "-wal" files, and here the log
    // alone is expected to be moved.
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().string().ends_with("-wal") && e.path().string().find(".corrupt-") != std::string::npos)
            setAside.push_back(e.path());
    ASSERT_EQ(setAside.size(), 1u);
    EXPECT_NE(log[0].find(setAside[0].string()), std::string::npos) << log[0];
    EXPECT_TRUE(readFile(setAside[0]) == bytes) << "the damaged log must be kept as it was";
    if (GetParam().damage == LogDamage::MiddleFrame) {
        // "k0" holds 0, which is also what a missing key reads as, so the hasKey() check is the
        // one that proves it was kept.
        EXPECT_EQ(s->getInt("k0"), 0);
        EXPECT_TRUE(s->hasKey("k0")) << "the writes before the damage are kept";
        EXPECT_FALSE(s->hasKey("k" + std::to_string(kWrites - 1)));
    }
    // A write and a reopen show that the store works with a new log after the damaged one was
    // moved.
    s->setInt("later", 1);
    s.reset();
    s = open();
    EXPECT_EQ(log.size(), 1u) << "set aside once, not found again";
    EXPECT_EQ(s->getInt("later"), 1);
}

// A log another connection has open (a second copy of the game) is not checked at all, let alone set
// aside, even where it would read as damaged: it is that connection's to use. Here a checksum in the
// middle is wrong; the store opens on it as SQLite reads it, through the other connection's index.
TEST_F(StoreFiles, ALogInUseIsNeverTakenForDamage) {
    auto first = open();
    for (int i = 0; i < 20; ++i) first->setInt("k" + std::to_string(i), i);
    const std::string wal = file.string() + "-wal";
    std::string bytes = readFile(wal);
    const size_t frame = 24 + 4096, frames = (bytes.size() - 32) / frame;
    ASSERT_GE(frames, 8u);
    bytes[32 + (frames - 4) * frame + 16] ^= 0x5a;  // a frame's checksum, in the middle of the log
    writeFile(wal, bytes);

    auto second = open();
    EXPECT_TRUE(log.empty()) << log.front();
    EXPECT_EQ(second->getInt("k19"), 19);
    second->setInt("second", 2);
    EXPECT_EQ(std::count_if(fs::directory_iterator(dir), fs::directory_iterator(),
                            [](const auto& e) { return e.path().string().find(".corrupt-") != std::string::npos; }),
              0);
    second.reset();
    first.reset();
    EXPECT_EQ(open()->getInt("second"), 2);
}

// ---- checkpoints ----

// The automatic checkpoint is off (it would stall a write). The worker connection folds the log into
// the file while the store stays open and writing, and a quiet moment (a scene switch) folds in what
// that left, so the next write starts the log over instead of growing it.
TEST_F(StoreFiles, TheLogIsFoldedInWhileTheStoreIsOpen) {
    auto s = open();
    const std::string wal = file.string() + "-wal";
    const fs::path copy = dir / "file-alone.sqlite";
    auto inFileAlone = [&](const std::string& key) {
        fs::remove(copy);
        fs::copy_file(file, copy);  // the file without its log: only what a checkpoint copied in
        return rawQuery(copy, "SELECT value FROM prefs WHERE key = '" + key + "'");
    };
    for (int n = 0; n < PrefStore::kCheckpointFrames + 40; ++n) s->setInt("k" + std::to_string(n % 40), n);
    const std::string last = std::to_string(PrefStore::kCheckpointFrames + 39);
    std::string got;
    for (int i = 0; i < 1000 && (got = inFileAlone("k39")) != last; ++i) {  // a scene switch a frame
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        s->maintain(true);
    }
    EXPECT_EQ(got, last);
    // As many writes again, a frame's worth (40) at a time with a scene switch after each: the log
    // starts over once a checkpoint reaches its end, instead of growing to twice its size.
    const auto grown = fs::file_size(wal);
    for (int n = 0; n < PrefStore::kCheckpointFrames + 40; ++n) {
        s->setInt("k" + std::to_string(n % 40), n);
        if (n % 40 == 39) {
            s->maintain(true);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    EXPECT_LT(fs::file_size(wal), grown * 3 / 2) << "the log never started over";
}

INSTANTIATE_TEST_SUITE_P(, DamagedLogs,
                         ::testing::Values(LogCase{"Intact", LogDamage::None}, LogCase{"Header", LogDamage::Header},
                                           LogCase{"MiddleFrame", LogDamage::MiddleFrame}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
