// The preference store (pref_store.h): one SQLite table of typed values, mirrored in memory. Sections:
//   SQL and file helpers   the statements, which errors mean "not a store", moving a damaged file aside,
//                          the check of the write-ahead log for damage
//   Opening                open, load, and the file / file-or-memory / memory forms
//   Reading and writing    reads from the mirror; each set or delete-all committed before it returns, a
//                          refused write kept and written again with the next one; the entries
//   The default path       where the game keeps its store

#include "engine/store/pref_store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace sky {

// SQL and file helpers --------------------------------------------------------------------------------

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

// A free name "<path>.corrupt-<unix seconds>" (".2", ".3", ... when taken), free for its "-wal" too.
std::string asideName(const std::string& path) {
    namespace fs = std::filesystem;
    const std::string base = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string aside = base;
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n) aside = base + "." + std::to_string(n);
    return aside;
}

uint32_t word(const unsigned char* p, bool bigEndian) {
    return bigEndian ? (uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3])
                     : (uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]);
}

// SQLite's write-ahead log checksum: over pairs of 32-bit words, carried on from (s0, s1).
void walChecksum(const unsigned char* p, size_t n, bool bigEndian, uint32_t& s0, uint32_t& s1) {
    for (size_t i = 0; i + 8 <= n; i += 8) {
        s0 += word(p + i, bigEndian) + s1;
        s1 += word(p + i + 4, bigEndian) + s0;
    }
}

enum class LogState { Fine, BadHeader, BadFrames };

// SQLite uses a log up to its first frame that fails its checksum and quietly drops the rest, which is
// right for a torn last write. Damage is a log whose header is bad (SQLite would use none of it) or one
// with a valid frame of the same generation after a failing one (the middle was overwritten). Frames
// of an older generation (other salts) after the end are normal leftovers once the log is reused.
LogState checkLog(const std::string& walPath) {
    std::ifstream in(walPath, std::ios::binary);
    if (!in) return LogState::Fine;
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.empty()) return LogState::Fine;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    constexpr size_t kHeader = 32, kFrameHeader = 24;
    if (bytes.size() < kHeader) return LogState::BadHeader;
    const uint32_t magic = word(b, true);
    if (magic != 0x377f0682 && magic != 0x377f0683) return LogState::BadHeader;
    const bool big = (magic & 1) != 0;
    const uint32_t version = word(b + 4, true), page = word(b + 8, true);
    if (version != 3007000 || page < 512 || page > 65536 || (page & (page - 1)) != 0) return LogState::BadHeader;
    uint32_t s0 = 0, s1 = 0;
    walChecksum(b, 24, big, s0, s1);
    if (s0 != word(b + 24, true) || s1 != word(b + 28, true)) return LogState::BadHeader;
    const uint32_t salt1 = word(b + 16, true), salt2 = word(b + 20, true);
    const size_t frame = kFrameHeader + page;
    bool broken = false;
    for (size_t at = kHeader; at + frame <= bytes.size(); at += frame) {
        const unsigned char* f = b + at;
        if (word(f + 8, true) != salt1 || word(f + 12, true) != salt2) continue;  // another generation
        if (broken) return LogState::BadFrames;  // this generation goes on past a break
        uint32_t c0 = s0, c1 = s1;
        walChecksum(f, 8, big, c0, c1);
        walChecksum(f + kFrameHeader, page, big, c0, c1);
        if (c0 != word(f + 16, true) || c1 != word(f + 20, true)) {
            broken = true;
            continue;
        }
        s0 = c0;
        s1 = c1;
    }
    return LogState::Fine;
}

}  // namespace

// Opening ---------------------------------------------------------------------------------------------

PrefStore::PrefStore(std::string path, StoreLogFn log) : path_(std::move(path)), log_(std::move(log)) {}

PrefStore::~PrefStore() {
    if (db_ && (failing_ || clearPending_ || !pending_.empty()) && !flushPending())
        logLine("Preferences file '" + path_ + "': " + std::to_string(pending_.size() + (clearPending_ ? 1 : 0)) +
                " changes could not be saved before the game quit; free some disk space.");
    close();
}

void PrefStore::close() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(clear_);
    upsert_ = clear_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    mirror_.clear();
    pending_.clear();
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

    if (!memory) {
        // SQLite would block reading a FIFO and fail late on a folder; neither can hold a store.
        struct stat st {};
        if (::stat(filename, &st) == 0 && !S_ISREG(st.st_mode)) {
            why = S_ISDIR(st.st_mode) ? "it is a folder, not a file" : "it is not a regular file";
            return Verdict::CannotOpen;
        }
    }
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
    // A row of the wrong shape (written by hand or by another program) is skipped, not a reason to give
    // up the whole store; it stays in the file untouched until the game writes that key again.
    std::vector<std::string> skipped;
    int rc = eachRow(db_, kLoadSql, [&](sqlite3_stmt* st) {
        // Types first: reading a column as text converts it in place.
        const int kt = sqlite3_column_type(st, 0), vt = sqlite3_column_type(st, 2);
        std::string key = columnText(st, 0);
        const std::string type = columnText(st, 1);
        Value v{false, 0, 0.0f};
        if (kt != SQLITE_TEXT) {
            skipped.push_back("a row whose key is not text");
            return;
        }
        if (type == "int" && vt == SQLITE_INTEGER) {
            const sqlite3_int64 x = sqlite3_column_int64(st, 2);
            if (x < std::numeric_limits<int32_t>::min() || x > std::numeric_limits<int32_t>::max()) {
                skipped.push_back("int '" + key + "' (" + std::to_string(x) + " does not fit in 32 bits)");
                return;
            }
            v.i = static_cast<int32_t>(x);
        } else if (type == "float" && (vt == SQLITE_FLOAT || vt == SQLITE_NULL)) {
            // SQLite turns a bound NaN into NULL; that is the only way a float row holds NULL.
            v.isFloat = true;
            v.f = vt == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                    : static_cast<float>(sqlite3_column_double(st, 2));
        } else {
            skipped.push_back("'" + key + "' (type '" + type + "' with a value of another kind)");
            return;
        }
        mirror_.emplace(std::move(key), v);
    });
    if (rc != SQLITE_OK) {
        why = std::string("cannot read the values: ") + sqlite3_errmsg(db_);
        close();
        return meansNotAStore(rc) ? Verdict::NotAStore : Verdict::CannotOpen;
    }
    for (const std::string& row : skipped)
        logLine("Preferences file '" + path_ + "': skipped " + oneLine(row) + "; it reads as absent.");
    return Verdict::Ok;
}

std::unique_ptr<PrefStore> PrefStore::openFile(const std::string& path, StoreLogFn log) {
    namespace fs = std::filesystem;
    std::unique_ptr<PrefStore> store(new PrefStore(path, std::move(log)));
    std::error_code ec;
    const bool existed = fs::exists(fs::symlink_status(path, ec)) || fs::exists(path + "-wal", ec);

    // SQLite would quietly drop a damaged log (and overwrite it with the next write), so it is set aside
    // before SQLite reads it: moved when SQLite could use none of it, copied when the frames before the
    // damage still count.
    const std::string wal = path + "-wal";
    const LogState logState = checkLog(wal);
    std::string logAside;
    if (logState != LogState::Fine) {
        logAside = asideName(path);
        if (logState == LogState::BadHeader) {
            fs::rename(wal, logAside + "-wal", ec);
            if (!ec) fs::remove(path + "-shm", ec);
        } else {
            fs::copy_file(wal, logAside + "-wal", ec);
        }
        if (ec)
            throw std::runtime_error("Preferences log '" + wal + "' is damaged and could not be set aside (" +
                                     ec.message() + "); move or delete it, then start the game again.");
    }

    std::string why;
    Verdict v = store->open(path.c_str(), false, why);
    if (v == Verdict::NotAStore) {
        // A log set aside above already took the name; the bad file joins it.
        const std::string aside = logAside.empty() ? asideName(path) : logAside;
        fs::rename(path, aside, ec);
        if (ec)
            throw std::runtime_error("Preferences file '" + path + "' is not a valid store (" + oneLine(why) +
                                     ") and could not be moved aside (" + ec.message() +
                                     "); move or delete it, then start the game again.");
        // The log and journal belong to the bad file: keep them with it (over a copy made above). The
        // shared-memory index is rebuilt from the log whenever needed, so it just goes.
        if (fs::exists(wal, ec)) fs::remove(aside + "-wal", ec);
        moveOrRemove(wal, aside + "-wal");
        moveOrRemove(path + "-journal", aside + "-journal");
        fs::remove(path + "-shm", ec);
        store->logLine("Preferences file '" + path + "' was not a valid store (" + oneLine(why) +
                       "); moved it to '" + aside + "' and started a fresh one.");
        v = store->open(path.c_str(), false, why);
    } else if (v == Verdict::Ok && logState != LogState::Fine) {
        if (logState == LogState::BadFrames) {
            // Fold the good frames into the main file so the damaged tail is not found again next time.
            sqlite3_wal_checkpoint_v2(store->db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        }
        store->logLine("Preferences log '" + wal + "' was damaged; " +
                       (logState == LogState::BadHeader
                            ? "moved it to '" + logAside + "-wal' (none of it could be read)."
                            : "copied it to '" + logAside + "-wal' and kept the writes before the damage."));
    }
    if (v != Verdict::Ok) {
        // Leave the folder as it was: a store that could not be made must not leave an empty file behind.
        if (!existed) {
            for (const char* side : {"", "-wal", "-shm", "-journal"}) fs::remove(path + side, ec);
        }
        throw std::runtime_error("Cannot open the preferences file '" + path + "' (" + oneLine(why) +
                                 "). Check that its folder exists and is writable and that no other copy "
                                 "of the game holds it, or name another file with --prefs FILE.");
    }
    return store;
}

std::unique_ptr<PrefStore> PrefStore::openFileOrMemory(const std::string& path, StoreLogFn log) {
    try {
        return openFile(path, log);
    } catch (const std::exception& e) {
        std::unique_ptr<PrefStore> store = openMemory();
        store->log_ = std::move(log);
        store->unsaved_ = true;
        store->logLine(std::string("Progress will not be saved in this run. ") + e.what());
        return store;
    }
}

std::unique_ptr<PrefStore> PrefStore::openMemory() {
    std::unique_ptr<PrefStore> store(new PrefStore("", {}));
    std::string why;
    if (store->open(":memory:", true, why) != Verdict::Ok)
        throw std::runtime_error("Cannot create an in-memory preference store (" + why +
                                 "); SQLite is likely out of memory.");
    return store;
}

// Reading and writing ---------------------------------------------------------------------------------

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

bool PrefStore::write(std::string_view key, const Value& v) {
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
    return rc == SQLITE_DONE;
}

void PrefStore::failed() {
    if (failing_) return;  // one line per outage, not one per write
    failing_ = true;
    logLine("Could not save preferences to '" + path_ + "': " + sqlite3_errmsg(db_) +
            ". The game keeps them and saves them as soon as it can; free some disk space or check the "
            "file's permissions.");
}

bool PrefStore::flushPending() {
    if (clearPending_) {
        const int rc = sqlite3_step(clear_);
        sqlite3_reset(clear_);
        if (rc != SQLITE_DONE) return false;
        clearPending_ = false;
    }
    while (!pending_.empty()) {
        auto key = pending_.begin();
        auto it = mirror_.find(*key);
        if (it != mirror_.end() && !write(*key, it->second)) return false;
        pending_.erase(key);
    }
    return true;
}

void PrefStore::settle() {
    if (!flushPending()) {
        failed();
        return;
    }
    if (failing_) {
        failing_ = false;
        logLine("Preferences are saved to '" + path_ + "' again; nothing that waited was lost.");
    }
}

void PrefStore::put(std::string_view key, Value v) {
    // The mirror takes the value first: the game behaves the same while the file cannot be written, and a
    // write that failed is written again with the next one that goes through.
    auto it = mirror_.find(key);
    if (it != mirror_.end())
        it->second = v;
    else
        it = mirror_.emplace(std::string(key), v).first;
    if (!failing_ && write(key, v)) return;
    pending_.insert(it->first);
    settle();
}

void PrefStore::deleteAll() {
    mirror_.clear();
    pending_.clear();
    clearPending_ = true;
    settle();
}

std::vector<PrefStore::Entry> PrefStore::entries() const {
    std::vector<Entry> out;
    out.reserve(mirror_.size());
    for (const auto& [key, v] : mirror_) out.push_back(Entry{key, v.isFloat, v.i, v.f});
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return out;
}

const std::string& PrefStore::path() const { return path_; }

// The default path ------------------------------------------------------------------------------------

std::string defaultPrefsPath(const std::string& dataDir) {
    if (dataDir.empty()) return "prefs.sqlite";
    const char last = dataDir.back();
    return dataDir + (last == '/' || last == '\\' ? "" : "/") + "prefs.sqlite";
}

}  // namespace sky
