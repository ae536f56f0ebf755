// The game's preference store: named int and float values kept in one SQLite file (WAL mode, one row per key).
// PrefStore owns its SQLite connection and an in-memory mirror; reads come from the mirror, every set or
// deleteAll is committed to the file before it returns, so a crash never loses a write that returned. A
// write the file refuses (disk full) is kept: the log is folded into the file and truncated, and every
// waiting value is written again in one transaction, at once and then with a growing pause.
// Checkpoints (folding the log into the file) run on a worker connection, not in a write.
// One thread uses it (the main thread); do not carry a store across fork(). Open it once at start-up.
// Several processes may share one file (two copies of the game): each reads it at start, and the last
// write to a key wins.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace sky {

using StoreLogFn = std::function<void(const std::string& line)>;

class PrefStore {
public:
    struct Entry {
        std::string key;
        bool isFloat;
        int32_t i;  // 0 for a float entry
        float f;    // 0.0f for an int entry
    };

    // Opens or creates the store at `path`. A file that is not a valid store (not SQLite, damaged, or some
    // other database) is renamed to "<path>.corrupt-<unix seconds>" (made unique), `log` gets one line
    // saying where it went, and a fresh store starts at `path`. Throws std::runtime_error only when no store
    // can be opened there at all (missing or read-only folder, file locked by another copy of the game, a
    // bad file another program has open, a named file that is not a store); the message says what to fix. Without `log`, the line goes to stderr.
    // A damaged write-ahead log ("<path>-wal") is set aside the same way, with one line, before SQLite
    // reads it; a row whose key or value has the wrong type is skipped with one line and left in the file.
    // The log is checked only when no other connection has the file open (SQLite's own lock on the file
    // tells); a log another copy of the game is writing is never taken for damage. At most kKeptAsides
    // set-aside copies are kept beside the store; older ones are deleted.
    // With Origin::Named (the player named the file, --prefs) a file that is not a store at all (no
    // SQLite header, or another program's database) is refused and left as it is instead.
    enum class Origin { GameData, Named };
    static std::unique_ptr<PrefStore> openFile(const std::string& path, StoreLogFn log = {},
                                               Origin origin = Origin::GameData);
    // openFile, or, when no store can be opened at `path`, an in-memory store that says so once on `log`
    // ("Progress will not be saved in this run. ...") and reports unsaved(). The file is left untouched.
    static std::unique_ptr<PrefStore> openFileOrMemory(const std::string& path, StoreLogFn log = {},
                                                       Origin origin = Origin::GameData);
    // Same behaviour with nothing on disk; for tests and as a fallback when no file can be opened.
    static std::unique_ptr<PrefStore> openMemory();

    int32_t getInt(std::string_view key) const;  // absent, or stored as float -> 0
    float getFloat(std::string_view key) const;  // absent, or stored as int -> 0.0f
    void setInt(std::string_view key, int32_t v);  // committed before returning; replaces a float under key
    void setFloat(std::string_view key, float v);  // committed before returning; replaces an int under key
    void deleteAll();                              // empties the store (committed)
    std::vector<Entry> entries() const;            // sorted by key, byte order
    bool hasKey(std::string_view key) const;
    const std::string& path() const;  // "" for the in-memory form
    bool unsaved() const { return unsaved_; }  // true for openFileOrMemory's fallback: nothing reaches a file
    // Values (and a delete-all) the file refused so far and still waiting to be written.
    size_t waitingChanges() const { return pending_.size() + (clearPending_ ? 1 : 0); }
    // Once a frame, at its end: writes what waits when its pause is over; at a quiet moment (`quiet`: a
    // scene switch) folds into the file what the log still holds beyond it (on the worker; in a build
    // without worker threads on this thread, which then also does it when the log has grown far).
    void maintain(bool quiet);

    static constexpr int kKeptAsides = 3;        // set-aside copies of damaged files kept per store
    static constexpr int kCheckpointFrames = 1000;  // log pages (4 KiB each) that start a checkpoint

    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

private:
    struct Value {
        bool isFloat;
        int32_t i;
        float f;
    };
    // Transparent hash so lookups by string_view do not build a std::string.
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };

    enum class Verdict { Ok, NotAStore, Foreign, CannotOpen };
    using Clock = std::chrono::steady_clock;

    PrefStore(std::string path, StoreLogFn log);
    // Leaves the store closed unless Ok. `whileAlone` runs before SQLite reads the file, while this
    // connection holds it exclusively, and only when no other connection has it open.
    Verdict open(const char* filename, bool memory, Origin origin, std::string& why,
                 const std::function<void()>& whileAlone = {});
    Verdict loadRows(std::string& why);
    void close();
    void put(std::string_view key, Value v);
    bool write(std::string_view key, const Value& v);  // one upsert; false when the file refused it
    bool flushPending();                                // writes what waits, one transaction; false if refused
    void retry();  // folds the log in and truncates it, then flushPending; logs an outage's start and end once
    void afterCommit();                                 // starts a checkpoint when the log has grown
    void startCheckpoint();
    void checkpointHere();                              // a PASSIVE checkpoint on the main connection
    void finishCheckpoint();                            // waits for a running checkpoint
    void failed();
    void logLine(const std::string& line) const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* clear_ = nullptr;
    std::string path_;
    StoreLogFn log_;
    std::unordered_map<std::string, Value, KeyHash, std::equal_to<>> mirror_;
    // Changes the file refused, written again (clear first) with the next write that goes through.
    std::set<std::string, std::less<>> pending_;
    bool clearPending_ = false;
    bool failing_ = false;  // inside an outage: its first line is logged, the next success logs its end
    bool unsaved_ = false;
    bool alone_ = false;    // no other connection had the file open when it was opened
    Clock::time_point retryAt_{};
    Clock::duration retryPause_{};
    // Checkpoints: the log's length after the last commit, the length that starts the next one, and the
    // worker's own connection (opened by the first job) and job.
    int logFrames_ = 0;
    int backfilled_ = 0;  // how far into the log the file holds, as the last checkpoint left it
    int checkpointAt_ = kCheckpointFrames;
    bool noThreads_ = false;  // set when startJob cannot start a thread (the web build)
    sqlite3* worker_ = nullptr;
    std::future<int> checkpoint_;
    static int onCommit(void* self, sqlite3*, const char*, int frames);
};

// Where the store lives by default: `dataDir` is the platform data folder (SDL_GetPrefPath on desktop,
// the app's files dir on Android); a missing trailing separator is added.
std::string defaultPrefsPath(const std::string& dataDir);

}  // namespace sky
