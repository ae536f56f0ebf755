// The preference store (pref_store.h): one SQLite table of typed values, mirrored in memory. Sections:
//   SQL and file helpers   the statements, which errors mean "not a store", moving a damaged file aside
//                          and keeping only the newest set-aside copies, the check of the write-ahead log
//                          for damage, whether another connection has the file open
//   Opening                open, load, and the file / file-or-memory / memory forms
//   Reading and writing    reads from the mirror; each set or delete-all committed before it returns, a
//                          refused write kept and written again, with what else waits, in one batch
//   Checkpoints            folding the log into the file on a worker connection, off the frame
//   The default path       where the game keeps its store

#include "engine/store/pref_store.h"

#include "engine/io/read_file.h"

#include <sqlite3.h>
#include <fcntl.h>
#include <unistd.h>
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

#include "engine/core/jobs.h"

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

// The set-aside copies of `path` in its folder: "<name>.corrupt-<unix seconds>[.N]" (with or without a
// "-wal" or "-journal"), each once, newest first: by the time in the name, then by N (1 when absent).
struct Aside {
    long long seconds;
    long n;
    std::string stem;
};
std::vector<Aside> asidesOf(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path p(path);
    const std::string prefix = p.filename().string() + ".corrupt-";
    std::vector<Aside> found;
    std::error_code ec;
    for (fs::directory_iterator it(p.parent_path().empty() ? "." : p.parent_path(), ec), end; !ec && it != end;
         it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        for (const char* side : {"-wal", "-journal"})
            if (name.ends_with(side)) name.resize(name.size() - std::strlen(side));
        const char* at = name.c_str() + prefix.size();
        char* stop = nullptr;
        const long long seconds = std::strtoll(at, &stop, 10);
        long n = 1;
        if (stop != at && *stop == '.') n = std::strtol(stop + 1, &stop, 10);
        if (stop == at || *stop != '\0') continue;  // not a name this store gave
        if (std::none_of(found.begin(), found.end(), [&](const Aside& a) { return a.stem == name; }))
            found.push_back(Aside{seconds, n, name});
    }
    std::sort(found.begin(), found.end(), [](const Aside& a, const Aside& b) {
        return a.seconds != b.seconds ? a.seconds > b.seconds : a.n > b.n;
    });
    return found;
}

// A free name "<path>.corrupt-<unix seconds>", or ".2", ".3", ... past every copy of the same second, so
// the newest copy always sorts first (a name pruneAsides freed is not given again).
std::string asideName(const std::string& path) {
    const long long now = static_cast<long long>(std::time(nullptr));
    const std::string base = path + ".corrupt-" + std::to_string(now);
    long n = 0;
    for (const Aside& a : asidesOf(path))
        if (a.seconds == now) n = std::max(n, a.n);
    return n == 0 ? base : base + "." + std::to_string(n + 1);
}

// Deletes all but the newest PrefStore::kKeptAsides set-aside copies of `path` (with their "-wal" and
// "-journal"), so a folder where damage keeps coming back does not fill up.
void pruneAsides(const std::string& path) {
    namespace fs = std::filesystem;
    const std::vector<Aside> found = asidesOf(path);
    const fs::path folder = fs::path(path).parent_path();
    std::error_code ec;
    for (size_t i = PrefStore::kKeptAsides; i < found.size(); ++i)
        for (const char* side : {"", "-wal", "-journal"}) fs::remove(folder / (found[i].stem + side), ec);
}

// Whether the first bytes of an existing, non-empty file are SQLite's header. An empty file is a store
// SQLite has not written yet.
bool hasSqliteHeader(const char* filename) {
    static constexpr char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    const int fd = ::open(filename, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return true;  // nothing there (yet): SQLite makes the store
    char head[sizeof kMagic];
    const ssize_t n = ::read(fd, head, sizeof head);
    ::close(fd);
    return n == 0 || (n == ssize_t(sizeof head) && std::memcmp(head, kMagic, sizeof head) == 0);
}

// Holds the database file exclusively while it lives, if it can: SQLite's connections keep a shared lock
// on a WAL database as long as they are open (that is how the last one to close knows to fold the log
// in), so the exclusive lock is granted only when no other connection, in this process or another, has
// the file open. Taken through SQLite's own file object, before SQLite has locked it, and released
// before SQLite reads anything.
class SoleUser {
public:
    explicit SoleUser(sqlite3* db) {
        if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file_) != SQLITE_OK || !file_ ||
            !file_->pMethods)
            return;
        held_ = file_->pMethods->xLock(file_, SQLITE_LOCK_SHARED) == SQLITE_OK &&
                file_->pMethods->xLock(file_, SQLITE_LOCK_EXCLUSIVE) == SQLITE_OK;
        locked_ = true;
    }
    ~SoleUser() {
        if (locked_) file_->pMethods->xUnlock(file_, SQLITE_LOCK_NONE);
    }
    SoleUser(const SoleUser&) = delete;
    SoleUser& operator=(const SoleUser&) = delete;
    bool alone() const { return held_; }

private:
    sqlite3_file* file_ = nullptr;
    bool locked_ = false;
    bool held_ = false;
};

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
// Reads exactly `n` bytes unless the file ends first: the count read.
size_t readFull(sky::RegularFile& in, unsigned char* to, size_t n) {
    size_t got = 0;
    std::string why;
    while (got < n) {
        const long r = in.read(to + got, n - got, why);
        if (r <= 0) break;
        got += size_t(r);
    }
    return got;
}

// The log is read one frame at a time (a log may be large), through the reader that never blocks on a
// file that is not a regular one (openFile refuses those before this runs).
LogState checkLog(const std::string& walPath) {
    sky::RegularFile in;
    std::string why;
    if (!in.open(walPath, why)) return LogState::Fine;
    constexpr size_t kHeader = 32, kFrameHeader = 24;
    unsigned char b[kHeader];
    const size_t headerBytes = readFull(in, b, kHeader);
    if (headerBytes == 0) return LogState::Fine;
    if (headerBytes < kHeader) return LogState::BadHeader;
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
    std::vector<unsigned char> buffer(frame);
    bool broken = false;
    while (readFull(in, buffer.data(), frame) == frame) {
        const unsigned char* f = buffer.data();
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

PrefStore::PrefStore(std::string path, StoreLogFn log)
    : path_(std::move(path)), log_(std::move(log)), noThreads_(!kHaveThreads) {}

PrefStore::~PrefStore() {
    finishCheckpoint();
    if (db_ && waitingChanges() > 0) {
        retry();  // one last try, the log folded in first
        if (waitingChanges() > 0)
            logLine("Preferences file '" + path_ + "': " + std::to_string(waitingChanges()) + " of the changes " +
                    "made while it could not be written were not saved before the game quit; free some disk space.");
    }
    close();
}

void PrefStore::close() {
    finishCheckpoint();
    if (worker_) sqlite3_close_v2(worker_);
    worker_ = nullptr;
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

PrefStore::Verdict PrefStore::open(const char* filename, bool memory, Origin origin, std::string& why,
                                   const std::function<void()>& whileAlone) {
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
        // A file the player named that is plainly something else (notes, a picture) is theirs, not a
        // damaged store of ours: it is left as it is.
        if (origin == Origin::Named && !hasSqliteHeader(filename)) {
            why = "it is not a preferences store: it does not start with SQLite's header";
            return Verdict::Foreign;
        }
    }
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (memory) flags |= SQLITE_OPEN_MEMORY;
    int rc = sqlite3_open_v2(filename, &db_, flags, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "cannot open the file");
    // Until the file has passed the checks, closing must not fold a log into it or delete the log.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (!memory) {
        const SoleUser sole(db_);
        alone_ = sole.alone();
        if (alone_ && whileAlone) whileAlone();
    }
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
    if (!stranger.empty() && origin == Origin::Named) {
        why = "it is another program's database (it holds " + stranger + ")";
        close();
        return Verdict::Foreign;
    }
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
    // SQLite's automatic checkpoint would run inside a write, on the main thread, every thousand pages
    // or so (a 3-15 ms stall for the frame that wrote); the commit hook below starts one on a worker
    // connection instead (Checkpoints). Setting a commit hook replaces the automatic one.
    sqlite3_wal_hook(db_, &PrefStore::onCommit, this);
    // A log that grew past twice its usual size (writes without a pause) is cut back when it starts over.
    sqlite3_exec(db_, "PRAGMA journal_size_limit = 8388608", nullptr, nullptr, nullptr);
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

std::unique_ptr<PrefStore> PrefStore::openFile(const std::string& path, StoreLogFn log, Origin origin) {
    namespace fs = std::filesystem;
    std::unique_ptr<PrefStore> store(new PrefStore(path, std::move(log)));
    std::error_code ec;
    const bool existed = fs::exists(fs::symlink_status(path, ec)) || fs::exists(path + "-wal", ec);

    // SQLite would quietly drop a damaged log (and overwrite it with the next write), so it is set aside
    // before SQLite reads it: moved when SQLite could use none of it, copied when the frames before the
    // damage still count. Only while no one else has the store open: a log another copy of the game is
    // writing can look torn in the middle for a moment, and it is that copy's to use.
    const std::string wal = path + "-wal";
    // A store or log that is not a regular file (a FIFO, a device, a folder) would block or feed SQLite
    // without end: it is refused, and the game plays in memory with the notice.
    for (const std::string& file : {path, wal, path + "-shm"}) {
        const std::string kind = sky::fileKindOf(file);
        if (!kind.empty()) throw std::runtime_error("'" + file + "' is not a regular file (" + kind + "); it is left as it is.");
    }
    LogState logState = LogState::Fine;
    std::string logAside, logError;
    auto checkTheLog = [&] {
        logState = checkLog(wal);
        if (logState == LogState::Fine) return;
        logAside = asideName(path);
        if (logState == LogState::BadHeader) {
            fs::rename(wal, logAside + "-wal", ec);
            if (!ec) fs::remove(path + "-shm", ec);
        } else {
            fs::copy_file(wal, logAside + "-wal", ec);
        }
        if (ec) logError = ec.message();
    };

    std::string why;
    Verdict v = store->open(path.c_str(), false, origin, why, checkTheLog);
    if (!logError.empty())
        throw std::runtime_error("Preferences log '" + wal + "' is damaged and could not be set aside (" +
                                 logError + "); move or delete it, then start the game again.");
    if (v == Verdict::NotAStore && !store->alone_) {
        // Another program has it open: it is not ours to move, and this run does without it.
        why += "; another program has it open, so it was left as it is";
        v = Verdict::CannotOpen;
    }
    if (v == Verdict::Foreign)
        throw std::runtime_error("The preferences file '" + path + "' was left as it is (" + oneLine(why) +
                                 "). Name another file with --prefs FILE.");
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
        pruneAsides(path);
        store->logLine("Preferences file '" + path + "' was not a valid store (" + oneLine(why) +
                       "); moved it to '" + aside + "' and started a fresh one.");
        v = store->open(path.c_str(), false, origin, why);
    } else if (v == Verdict::Ok && logState != LogState::Fine) {
        if (logState == LogState::BadFrames) {
            // Fold the good frames into the main file so the damaged tail is not found again next time.
            sqlite3_wal_checkpoint_v2(store->db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        }
        pruneAsides(path);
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

std::unique_ptr<PrefStore> PrefStore::openFileOrMemory(const std::string& path, StoreLogFn log, Origin origin) {
    try {
        return openFile(path, log, origin);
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
    if (store->open(":memory:", true, Origin::GameData, why) != Verdict::Ok)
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
    if (waitingChanges() == 0) return true;
    // One transaction for everything that waits: the keys share a page or two, so it costs the log a
    // frame or two, however many values waited; a refusal leaves all of them waiting.
    bool ok = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (ok && clearPending_) {
        ok = sqlite3_step(clear_) == SQLITE_DONE;
        sqlite3_reset(clear_);
    }
    for (auto key = pending_.begin(); ok && key != pending_.end(); ++key) {
        auto it = mirror_.find(*key);
        ok = it == mirror_.end() || write(*key, it->second);
    }
    if (ok) ok = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    pending_.clear();
    clearPending_ = false;
    afterCommit();
    return true;
}

void PrefStore::retry() {
    // A full disk is most often the log's own doing: each attempt would add its frames to a log that has
    // just filled the space. Folding the log into the file and cutting it to nothing gives the batch its
    // room. No waiting for another copy of the game here: the retry comes again.
    finishCheckpoint();
    sqlite3_busy_timeout(db_, 0);
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_busy_timeout(db_, 2000);
    logFrames_ = backfilled_ = 0;
    checkpointAt_ = kCheckpointFrames;
    if (!flushPending()) {
        failed();
        // The next try after 50 ms, then twice as long each time up to 2 s; writes in between only join
        // the batch.
        using namespace std::chrono_literals;
        retryPause_ = std::clamp<Clock::duration>(retryPause_ * 2, 50ms, 2s);
        retryAt_ = Clock::now() + retryPause_;
        return;
    }
    retryPause_ = {};
    if (failing_) {
        failing_ = false;
        logLine("Preferences are saved to '" + path_ + "' again; nothing that waited was lost.");
    }
}

void PrefStore::put(std::string_view key, Value v) {
    // The mirror takes the value first: the game behaves the same while the file cannot be written, and a
    // write that failed is written again, with everything else that waits, when the file takes it.
    auto it = mirror_.find(key);
    if (it != mirror_.end())
        it->second = v;
    else
        it = mirror_.emplace(std::string(key), v).first;
    if (!failing_) {
        if (write(key, v)) {
            afterCommit();
            return;
        }
        pending_.insert(it->first);
        retry();
        return;
    }
    pending_.insert(it->first);
    if (Clock::now() >= retryAt_) retry();
}

void PrefStore::deleteAll() {
    mirror_.clear();
    pending_.clear();
    clearPending_ = true;
    if (failing_ ? Clock::now() >= retryAt_ : !flushPending()) retry();
}

void PrefStore::maintain(bool quiet) {
    if (!db_ || path_.empty()) return;
    if (failing_ && Clock::now() >= retryAt_) retry();
    if (checkpoint_.valid()) {
        if (checkpoint_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
        backfilled_ = std::max(backfilled_, checkpoint_.get());
    }
    // A quiet moment (a scene switch) folds in what the last checkpoint left: nobody writes then, so it
    // reaches the log's end and the next write starts the log over. Without worker threads the frame
    // pays for it, so it waits for such a moment, unless the log has grown to four times its size.
    const bool behind = logFrames_ > backfilled_;
    if (quiet && behind && !noThreads_) {
        startCheckpoint();
    } else if (noThreads_ && behind && (quiet || logFrames_ >= 4 * kCheckpointFrames)) {
        checkpointHere();
    }
}

// Checkpoints ---------------------------------------------------------------------------------------------

int PrefStore::onCommit(void* self, sqlite3*, const char*, int frames) {
    auto* store = static_cast<PrefStore*>(self);
    if (frames < store->logFrames_) {
        // A shorter log than last time: it was folded in and started again from its beginning.
        store->checkpointAt_ = kCheckpointFrames;
        store->backfilled_ = 0;
    }
    store->logFrames_ = frames;
    return SQLITE_OK;
}

void PrefStore::afterCommit() {
    if (noThreads_ || logFrames_ < checkpointAt_) return;
    // Writes without a pause keep every checkpoint a frame or two short of the log's end (the write
    // under way), and the log can start over only once one reaches it: past eight times its size the
    // write folds it in itself, once.
    if (logFrames_ >= 8 * kCheckpointFrames)
        checkpointHere();
    else
        startCheckpoint();
}

void PrefStore::checkpointHere() {
    finishCheckpoint();
    int done = 0;
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, &done);
    backfilled_ = std::max(backfilled_, done);
    checkpointAt_ = logFrames_ + kCheckpointFrames;
}

void PrefStore::startCheckpoint() {
    if (checkpoint_.valid()) {
        if (checkpoint_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;  // one at a time
        backfilled_ = std::max(backfilled_, checkpoint_.get());
    }
    try {
        // A PASSIVE checkpoint copies the log's pages into the file and syncs it without taking the
        // write lock, so the main thread's writes go on meanwhile. The worker's connection is its own
        // (opened by the first job, closed with the store) and used by one job at a time. The job gives
        // back how far into the log the file now holds.
        checkpoint_ = startJob([this]() -> int {
            if (!worker_) {
                if (sqlite3_open_v2(path_.c_str(), &worker_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
                    SQLITE_OK) {
                    sqlite3_close_v2(worker_);
                    worker_ = nullptr;
                    return 0;
                }
                // Never the connection that folds the log in at close: the main one does that.
                sqlite3_db_config(worker_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
                sqlite3_exec(worker_, "PRAGMA schema_version", nullptr, nullptr, nullptr);  // opens the log
            }
            int done = 0;
            sqlite3_wal_checkpoint_v2(worker_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, &done);
            return done;
        });
        // The next one when the log has grown by as much again (a reader of another copy of the game can
        // keep a checkpoint from reaching the log's end, and the log from starting over).
        checkpointAt_ = logFrames_ + kCheckpointFrames;
    } catch (const std::system_error&) {
        noThreads_ = true;  // maintain() does it at quiet moments instead
    }
}

void PrefStore::finishCheckpoint() {
    if (checkpoint_.valid()) backfilled_ = std::max(backfilled_, checkpoint_.get());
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
