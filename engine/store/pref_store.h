// The game's preference store: named int and float values kept in one SQLite file (WAL mode, one row per key).
// PrefStore owns its SQLite connection and an in-memory mirror; reads come from the mirror, every set or
// deleteAll is committed to the file before it returns, so a crash never loses a write that returned. A
// write the file refuses (disk full) is kept and written again with the next one that goes through.
// One thread only (the main thread); do not carry a store across fork(). Open it once at start-up.
#pragma once

#include <cstdint>
#include <functional>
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
    // can be opened there at all (missing or read-only folder, file locked by another copy of the game);
    // the message says what to fix. Without `log`, the line goes to stderr.
    // A damaged write-ahead log ("<path>-wal") is set aside the same way, with one line, before SQLite
    // reads it; a row whose key or value has the wrong type is skipped with one line and left in the file.
    static std::unique_ptr<PrefStore> openFile(const std::string& path, StoreLogFn log = {});
    // openFile, or, when no store can be opened at `path`, an in-memory store that says so once on `log`
    // ("Progress will not be saved in this run. ...") and reports unsaved(). The file is left untouched.
    static std::unique_ptr<PrefStore> openFileOrMemory(const std::string& path, StoreLogFn log = {});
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

    enum class Verdict { Ok, NotAStore, CannotOpen };

    PrefStore(std::string path, StoreLogFn log);
    Verdict open(const char* filename, bool memory, std::string& why);  // leaves the store closed unless Ok
    Verdict loadRows(std::string& why);
    void close();
    void put(std::string_view key, Value v);
    bool write(std::string_view key, const Value& v);  // one upsert; false when the file refused it
    bool flushPending();                                // writes what waited; false at the first refusal
    void settle();                                      // flushPending, logging an outage's start and end once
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
};

// Where the store lives by default: `dataDir` is the platform data folder (SDL_GetPrefPath on desktop,
// the app's files dir on Android); a missing trailing separator is added.
std::string defaultPrefsPath(const std::string& dataDir);

}  // namespace sky
