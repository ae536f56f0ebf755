#include "engine/store/pref_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace sky {

namespace {

// `value` has no declared type on purpose: without column affinity SQLite keeps an int as INTEGER and a
// float as REAL exactly as bound. WITHOUT ROWID keeps each write to one b-tree page.
constexpr const char* kCreateSql =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, "
    "type TEXT NOT NULL CHECK(type IN ('int','float')), "
    "value) WITHOUT ROWID";
constexpr const char* kUpsertSql =
    "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kClearSql = "DELETE FROM prefs";
constexpr const char* kLoadSql = "SELECT key, type, value FROM prefs";

bool meansNotAStore(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string oneLine(std::string s) {
    std::replace(s.begin(), s.end(), '\n', ' ');
    return s;
}

// Runs `sql` and hands each row to `row`; returns the SQLite result code of the first failure or SQLITE_OK.
template <typename RowFn>
int eachRow(sqlite3* db, const char* sql, RowFn&& row) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) row(st);
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string columnText(sqlite3_stmt* st, int col) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(st, col))) : std::string();
}

// Renames `from` to `to` if `from` exists; falls back to deleting it so a stale sidecar never pairs up
// with the fresh store.
void moveOrRemove(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code ec;
    if (!std::filesystem::exists(from, ec)) return;
    std::filesystem::rename(from, to, ec);
    if (ec) std::filesystem::remove(from, ec);
}

}  // namespace

PrefStore::PrefStore(std::string path, StoreLogFn log) : path_(std::move(path)), log_(std::move(log)) {}

PrefStore::~PrefStore() { close(); }

void PrefStore::close() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(clear_);
    upsert_ = clear_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    mirror_.clear();
}

void PrefStore::logLine(const std::string& line) const {
    if (log_)
        log_(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

PrefStore::Verdict PrefStore::open(const char* filename, bool memory, std::string& why) {
    auto fail = [&](int rc, const std::string& what) {
        why = what + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        close();
        return meansNotAStore(rc) ? Verdict::NotAStore : Verdict::CannotOpen;
    };
    auto notAStore = [&](const std::string& what) {
        why = what;
        close();
        return Verdict::NotAStore;
    };

    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (memory) flags |= SQLITE_OPEN_MEMORY;
    int rc = sqlite3_open_v2(filename, &db_, flags, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "cannot open the file");
    // Until the file has passed the checks, closing must not fold a log into it or delete the log.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Another copy of the game may hold the write lock for a moment (e.g. while checkpointing).
    sqlite3_busy_timeout(db_, 2000);
    if (sqlite3_db_readonly(db_, "main") == 1) {
        why = "the file is read-only";
        close();
        return Verdict::CannotOpen;
    }
    // A foreign file must not get to run functions from its schema.
    sqlite3_exec(db_, "PRAGMA trusted_schema = OFF", nullptr, nullptr, nullptr);

    std::string check;
    rc = eachRow(db_, "PRAGMA quick_check", [&](sqlite3_stmt* st) {
        if (check.empty()) check = columnText(st, 0);
    });
    if (rc != SQLITE_OK) return fail(rc, "integrity check failed");
    if (check != "ok") return notAStore("integrity check: " + check);

    // The only objects allowed are our table and SQLite's own indexes on it; anything else (another
    // program's tables, triggers, views) means this is not our file.
    bool hasTable = false;
    std::string stranger;
    rc = eachRow(db_, "SELECT type, name, tbl_name FROM sqlite_master", [&](sqlite3_stmt* st) {
        const std::string type = columnText(st, 0), name = columnText(st, 1), table = columnText(st, 2);
        if (type == "table" && name == "prefs")
            hasTable = true;
        else if (!(type == "index" && table == "prefs" && name.rfind("sqlite_autoindex_", 0) == 0) &&
                 stranger.empty())
            stranger = type + " '" + name + "'";
    });
    if (rc != SQLITE_OK) return fail(rc, "cannot read the schema");
    if (!stranger.empty()) return notAStore("unexpected " + stranger);
    if (hasTable) {
        struct Col {
            const char* name;
            const char* type;
            int pk;
        };
        static constexpr Col kCols[] = {{"key", "TEXT", 1}, {"type", "TEXT", 0}, {"value", "", 0}};
        size_t n = 0;
        bool match = true;
        rc = eachRow(db_, "PRAGMA table_info(prefs)", [&](sqlite3_stmt* st) {
            if (n < std::size(kCols)) {
                const Col& c = kCols[n];
                match = match && columnText(st, 1) == c.name && columnText(st, 2) == c.type &&
                        sqlite3_column_int(st, 5) == c.pk;
            }
            ++n;
        });
        if (rc != SQLITE_OK) return fail(rc, "cannot read the schema");
        if (!match || n != std::size(kCols)) return notAStore("table 'prefs' has the wrong columns");
        // Rows are read before anything is written, so a file found bad here is moved aside untouched.
        const Verdict v = loadRows(why);
        if (v != Verdict::Ok) return v;
    }
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    // WAL with synchronous=NORMAL: a commit is written to the log (in the OS cache) before step returns,
    // so it survives the process being killed; only a power cut can drop the newest commits, and even then
    // the file stays consistent. FULL would add an fsync to every write.
    std::string mode;
    rc = eachRow(db_, "PRAGMA journal_mode = WAL", [&](sqlite3_stmt* st) { mode = columnText(st, 0); });
    if (rc != SQLITE_OK) return fail(rc, "cannot switch to WAL mode");
    if (mode != "wal" && !(memory && mode == "memory")) {
        why = "the file system does not support WAL mode (journal_mode is " + mode + ")";
        close();
        return Verdict::CannotOpen;
    }
    rc = sqlite3_exec(db_, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "cannot set synchronous mode");
    if (!hasTable) {
        rc = sqlite3_exec(db_, kCreateSql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc, "cannot create the table");
    }

    rc = sqlite3_prepare_v3(db_, kUpsertSql, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v3(db_, kClearSql, -1, SQLITE_PREPARE_PERSISTENT, &clear_, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "cannot prepare statements");
    return Verdict::Ok;
}

PrefStore::Verdict PrefStore::loadRows(std::string& why) {
    std::string bad;
    int rc = eachRow(db_, kLoadSql, [&](sqlite3_stmt* st) {
        if (!bad.empty()) return;
        std::string key = columnText(st, 0);
        const std::string type = columnText(st, 1);
        const int vt = sqlite3_column_type(st, 2);
        Value v{false, 0, 0.0f};
        if (sqlite3_column_type(st, 0) != SQLITE_TEXT) {
            bad = "a key that is not text";
        } else if (type == "int" && vt == SQLITE_INTEGER) {
            const sqlite3_int64 x = sqlite3_column_int64(st, 2);
            if (x < std::numeric_limits<int32_t>::min() || x > std::numeric_limits<int32_t>::max())
                bad = "int '" + key + "' out of range";
            v.i = static_cast<int32_t>(x);
        } else if (type == "float" && (vt == SQLITE_FLOAT || vt == SQLITE_NULL)) {
            // SQLite turns a bound NaN into NULL; that is the only way a float row holds NULL.
            v.isFloat = true;
            v.f = vt == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                    : static_cast<float>(sqlite3_column_double(st, 2));
        } else {
            bad = "key '" + key + "' has a bad type or value";
        }
        mirror_.emplace(std::move(key), v);
    });
    if (rc != SQLITE_OK) {
        why = std::string("cannot read the values: ") + sqlite3_errmsg(db_);
        close();
        return meansNotAStore(rc) ? Verdict::NotAStore : Verdict::CannotOpen;
    }
    if (!bad.empty()) {
        why = "row with " + bad;
        close();
        return Verdict::NotAStore;
    }
    return Verdict::Ok;
}

std::unique_ptr<PrefStore> PrefStore::openFile(const std::string& path, StoreLogFn log) {
    std::unique_ptr<PrefStore> store(new PrefStore(path, std::move(log)));
    std::string why;
    Verdict v = store->open(path.c_str(), false, why);
    if (v == Verdict::NotAStore) {
        namespace fs = std::filesystem;
        const std::string base = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
        std::string aside = base;
        std::error_code ec;
        for (int n = 2; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n)
            aside = base + "." + std::to_string(n);
        fs::rename(path, aside, ec);
        if (ec)
            throw std::runtime_error("Preferences file '" + path + "' is not a valid store (" + oneLine(why) +
                                     ") and could not be moved aside (" + ec.message() +
                                     "); move or delete it, then start the game again.");
        // The log and journal belong to the bad file: keep them with it. The shared-memory index is
        // rebuilt from the log whenever needed, so it just goes.
        moveOrRemove(path + "-wal", aside + "-wal");
        moveOrRemove(path + "-journal", aside + "-journal");
        fs::remove(path + "-shm", ec);
        store->logLine("Preferences file '" + path + "' was not a valid store (" + oneLine(why) +
                       "); moved it to '" + aside + "' and started a fresh one.");
        v = store->open(path.c_str(), false, why);
    }
    if (v != Verdict::Ok)
        throw std::runtime_error("Cannot open the preferences file '" + path + "' (" + oneLine(why) +
                                 "). Check that its folder exists and is writable and that no other copy "
                                 "of the game holds it, or name another file with --prefs FILE.");
    return store;
}

std::unique_ptr<PrefStore> PrefStore::openMemory() {
    std::unique_ptr<PrefStore> store(new PrefStore("", {}));
    std::string why;
    if (store->open(":memory:", true, why) != Verdict::Ok)
        throw std::runtime_error("Cannot create an in-memory preference store (" + why +
                                 "); SQLite is likely out of memory.");
    return store;
}

int32_t PrefStore::getInt(std::string_view key) const {
    auto it = mirror_.find(key);
    return it != mirror_.end() && !it->second.isFloat ? it->second.i : 0;
}

float PrefStore::getFloat(std::string_view key) const {
    auto it = mirror_.find(key);
    return it != mirror_.end() && it->second.isFloat ? it->second.f : 0.0f;
}

bool PrefStore::hasKey(std::string_view key) const { return mirror_.find(key) != mirror_.end(); }

void PrefStore::setInt(std::string_view key, int32_t v) { put(key, Value{false, v, 0.0f}); }

void PrefStore::setFloat(std::string_view key, float v) { put(key, Value{true, 0, v}); }

void PrefStore::put(std::string_view key, Value v) {
    // An empty string_view may carry a null pointer, which SQLite would bind as NULL.
    sqlite3_bind_text(upsert_, 1, key.data() ? key.data() : "", static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(upsert_, 2, v.isFloat ? "float" : "int", -1, SQLITE_STATIC);
    if (v.isFloat)
        sqlite3_bind_double(upsert_, 3, static_cast<double>(v.f));  // widening is exact, so is the way back
    else
        sqlite3_bind_int(upsert_, 3, v.i);
    // Autocommit: the statement is its own transaction, committed when step returns.
    const int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    if (rc != SQLITE_DONE)
        logLine("Could not save preference '" + std::string(key) + "' to '" + path_ + "': " + sqlite3_errmsg(db_) +
                ". It holds until the game quits; free some disk space or check the file's permissions.");
    // The mirror takes the value either way so the game behaves the same for the rest of the session.
    auto it = mirror_.find(key);
    if (it != mirror_.end())
        it->second = v;
    else
        mirror_.emplace(std::string(key), v);
}

void PrefStore::deleteAll() {
    const int rc = sqlite3_step(clear_);
    sqlite3_reset(clear_);
    if (rc != SQLITE_DONE)
        logLine("Could not clear the preferences in '" + path_ + "': " + sqlite3_errmsg(db_) +
                ". They read as empty until the game quits; free some disk space or check the file's permissions.");
    mirror_.clear();
}

std::vector<PrefStore::Entry> PrefStore::entries() const {
    std::vector<Entry> out;
    out.reserve(mirror_.size());
    for (const auto& [key, v] : mirror_) out.push_back(Entry{key, v.isFloat, v.i, v.f});
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return out;
}

const std::string& PrefStore::path() const { return path_; }

std::string defaultPrefsPath(const std::string& dataDir) {
    if (dataDir.empty()) return "prefs.sqlite";
    const char last = dataDir.back();
    return dataDir + (last == '/' || last == '\\' ? "" : "/") + "prefs.sqlite";
}

}  // namespace sky
