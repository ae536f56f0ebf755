// Latency of one committed preference write and one read, per operation (median and p99 as counters),
// next to a whole-file rewrite store holding the same ~40 keys (serialise all, write temp file, rename),
// and next to plain SQLite with synchronous=FULL to show what an fsync per write would cost. The two
// *Versus* cases compare like with like, turn by turn on the same disk: the store against the rewrite
// without fsync (neither waits for the disk), SQLite with a full sync against the rewrite with fsync.
// BM_WriteStalls/inline:0 and /inline:1 show where the log's checkpoints go: the store folds the log in on
// a worker connection; "inline" is the same upsert with SQLite's automatic checkpoint in the write, as
// the store had it before. Each prints the 99th percentile, the worst write and the writes over 1 ms.
// Files go to $SKY_BENCH_DIR if set, else the system temp folder.
#include "engine/store/pref_store.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kKeys = 40;

const std::vector<std::string>& keys() {
    static const std::vector<std::string> k = [] {
        const char* groups[] = {"audio", "video", "input", "progress", "camera"};
        std::vector<std::string> out;
        for (int i = 0; i < kKeys; ++i) out.push_back(std::string(groups[i % 5]) + ".setting" + std::to_string(i));
        return out;
    }();
    return k;
}

struct TempDir {
    TempDir() {
        const char* base = std::getenv("SKY_BENCH_DIR");
        std::string tmpl = ((base ? fs::path(base) : fs::temp_directory_path()) / "sky_store_bench_XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot create a temp folder; set SKY_BENCH_DIR");
        path = tmpl;
    }
    ~TempDir() { fs::remove_all(path); }
    fs::path path;
};

// Median and p99 of per-operation samples, in nanoseconds.
void reportPercentiles(benchmark::State& st, std::vector<double>& ns) {
    if (ns.empty()) return;
    std::sort(ns.begin(), ns.end());
    auto at = [&](double q) { return ns[std::min(ns.size() - 1, static_cast<size_t>(q * ns.size()))]; };
    st.counters["p50_ns"] = at(0.50);
    st.counters["p99_ns"] = at(0.99);
    st.counters["max_ns"] = ns.back();
}

// Times each call of `op(n)` on its own; fine for operations far above the clock's cost.
template <typename Op>
void timeEach(benchmark::State& st, Op&& op) {
    std::vector<double> ns;
    ns.reserve(static_cast<size_t>(st.max_iterations));
    int n = 0;
    for (auto _ : st) {
        const auto t0 = Clock::now();
        op(n++);
        ns.push_back(std::chrono::duration<double, std::nano>(Clock::now() - t0).count());
    }
    reportPercentiles(st, ns);
}

// Times batches of 64 calls and records the mean of each batch, so the clock does not swamp a read.
template <typename Op>
void timeBatches(benchmark::State& st, Op&& op) {
    std::vector<double> ns;
    ns.reserve(static_cast<size_t>(st.max_iterations / 64 + 1));
    int n = 0;
    auto prev = Clock::now();
    for (auto _ : st) {
        op(n);
        if ((++n & 63) == 0) {
            const auto now = Clock::now();
            ns.push_back(std::chrono::duration<double, std::nano>(now - prev).count() / 64.0);
            prev = now;
        }
    }
    reportPercentiles(st, ns);
}

// ---- the store ----

std::unique_ptr<sky::PrefStore> filledStore(const TempDir& d) {
    auto s = sky::PrefStore::openFile((d.path / "prefs.sqlite").string());
    for (int i = 0; i < kKeys; ++i)
        i % 2 ? s->setFloat(keys()[i], 0.5f * i) : s->setInt(keys()[i], i);
    return s;
}

void BM_StoreWrite(benchmark::State& st) {
    TempDir d;
    auto s = filledStore(d);
    timeEach(st, [&](int n) { s->setInt(keys()[n % kKeys], n); });
}

void BM_StoreRead(benchmark::State& st) {
    TempDir d;
    auto s = filledStore(d);
    timeBatches(st, [&](int n) { benchmark::DoNotOptimize(s->getInt(keys()[n % kKeys])); });
}

// ---- baseline: whole-file rewrite on every write ----

class RewriteStore {
public:
    RewriteStore(fs::path path, bool fsyncEach) : path_(std::move(path)), tmp_(path_.string() + ".tmp"), sync_(fsyncEach) {}
    void setInt(std::string_view key, int32_t v) {
        auto it = values_.find(key);
        if (it == values_.end()) it = values_.emplace(std::string(key), Value{}).first;
        it->second = Value{false, v, 0.0f};
        save();
    }
    void setFloat(std::string_view key, float v) {
        auto it = values_.find(key);
        if (it == values_.end()) it = values_.emplace(std::string(key), Value{}).first;
        it->second = Value{true, 0, v};
        save();
    }
    int32_t getInt(std::string_view key) const {
        auto it = values_.find(key);
        return it != values_.end() && !it->second.isFloat ? it->second.i : 0;
    }

private:
    struct Value {
        bool isFloat = false;
        int32_t i = 0;
        float f = 0.0f;
    };
    void save() {
        std::string text;
        char num[32];
        for (const auto& [k, v] : values_) {
            const auto r = v.isFloat ? std::to_chars(num, num + sizeof num, v.f) : std::to_chars(num, num + sizeof num, v.i);
            text.append(k).append(v.isFloat ? "=f:" : "=i:").append(num, r.ptr).push_back('\n');
        }
        const int fd = ::open(tmp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            throw std::runtime_error("baseline write failed");
        if (sync_) ::fsync(fd);
        ::close(fd);
        if (::rename(tmp_.c_str(), path_.c_str()) != 0) throw std::runtime_error("baseline rename failed");
    }

    fs::path path_;
    std::string tmp_;
    bool sync_;
    std::map<std::string, Value, std::less<>> values_;
};

void BM_RewriteWrite(benchmark::State& st) {
    TempDir d;
    RewriteStore s(d.path / "prefs.txt", st.range(0) != 0);
    for (int i = 0; i < kKeys; ++i) i % 2 ? s.setFloat(keys()[i], 0.5f * i) : s.setInt(keys()[i], i);
    timeEach(st, [&](int n) { s.setInt(keys()[n % kKeys], n); });
}

void BM_RewriteRead(benchmark::State& st) {
    TempDir d;
    RewriteStore s(d.path / "prefs.txt", false);
    for (int i = 0; i < kKeys; ++i) s.setInt(keys()[i], i);
    timeBatches(st, [&](int n) { benchmark::DoNotOptimize(s.getInt(keys()[n % kKeys])); });
}

// ---- reference: the same upsert with an fsync per commit ----

class FullSyncSqlite {
public:
    explicit FullSyncSqlite(const fs::path& file, const char* synchronous = "FULL") {
        sqlite3_open(file.c_str(), &db_);
        sqlite3_exec(db_,
                     ("PRAGMA journal_mode=WAL; PRAGMA synchronous=" + std::string(synchronous) +
                      "; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID")
                         .c_str(),
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db_,
                           "INSERT INTO prefs VALUES(?1,'int',?2) ON CONFLICT(key) DO UPDATE SET type=excluded.type, "
                           "value=excluded.value",
                           -1, &up_, nullptr);
        for (int i = 0; i < kKeys; ++i) put(i);
    }
    ~FullSyncSqlite() {
        sqlite3_finalize(up_);
        sqlite3_close(db_);
    }
    void put(int n) {
        const std::string& k = keys()[n % kKeys];
        sqlite3_bind_text(up_, 1, k.data(), static_cast<int>(k.size()), SQLITE_STATIC);
        sqlite3_bind_int(up_, 2, n);
        if (sqlite3_step(up_) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
        sqlite3_reset(up_);
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* up_ = nullptr;
};

void BM_SqliteFullSyncWrite(benchmark::State& st) {
    TempDir d;
    FullSyncSqlite db(d.path / "full.sqlite");
    timeEach(st, [&](int n) { db.put(n); });
}

// ---- where the checkpoints go ----

// 50,000 writes, about fifty checkpoints' worth: the store (checkpoints on its worker connection) or the
// same upsert, WAL and synchronous=NORMAL with SQLite's automatic checkpoint inside the write.
void BM_WriteStalls(benchmark::State& st) {
    TempDir d;
    const bool inlineCheckpoints = st.range(0) != 0;
    std::unique_ptr<sky::PrefStore> store;
    std::unique_ptr<FullSyncSqlite> plain;
    if (inlineCheckpoints)
        plain = std::make_unique<FullSyncSqlite>(d.path / "inline.sqlite", "NORMAL");
    else
        store = filledStore(d);
    std::vector<double> ns;
    ns.reserve(static_cast<size_t>(st.max_iterations));
    int n = 0;
    for (auto _ : st) {
        const auto t0 = Clock::now();
        if (plain)
            plain->put(n);
        else
            store->setInt(keys()[n % kKeys], n);
        ++n;
        ns.push_back(std::chrono::duration<double, std::nano>(Clock::now() - t0).count());
    }
    st.counters["over_1ms"] = double(std::count_if(ns.begin(), ns.end(), [](double x) { return x > 1e6; }));
    reportPercentiles(st, ns);
}

// ---- like with like, turn by turn ----

// Each iteration runs one write of `a` and one of `b`, each timed on its own; the counters are both
// medians and how many times longer the baseline's (b) takes.
template <typename A, typename B>
void timePair(benchmark::State& st, A&& a, B&& b) {
    std::vector<double> na, nb;
    na.reserve(static_cast<size_t>(st.max_iterations));
    nb.reserve(static_cast<size_t>(st.max_iterations));
    int n = 0;
    for (auto _ : st) {
        auto t0 = Clock::now();
        a(n);
        auto t1 = Clock::now();
        b(n++);
        auto t2 = Clock::now();
        na.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
        nb.push_back(std::chrono::duration<double, std::nano>(t2 - t1).count());
    }
    auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const double ma = median(na), mb = median(nb);
    st.counters["ours_p50_ns"] = ma;
    st.counters["rewrite_p50_ns"] = mb;
    st.counters["rewrite_over_ours"] = ma > 0 ? mb / ma : 0.0;
}

// Neither waits for the disk: the store (WAL, synchronous=NORMAL) against the rewrite without fsync.
void BM_StoreVersusRewriteNoFsync(benchmark::State& st) {
    TempDir d;
    auto s = filledStore(d);
    RewriteStore r(d.path / "prefs.txt", false);
    for (int i = 0; i < kKeys; ++i) r.setInt(keys()[i], i);
    timePair(st, [&](int n) { s->setInt(keys()[n % kKeys], n); }, [&](int n) { r.setInt(keys()[n % kKeys], n); });
}

// Both wait for the disk on every write: SQLite with synchronous=FULL against the rewrite with fsync.
void BM_FullSyncVersusRewriteFsync(benchmark::State& st) {
    TempDir d;
    FullSyncSqlite db(d.path / "full.sqlite");
    RewriteStore r(d.path / "prefs.txt", true);
    for (int i = 0; i < kKeys; ++i) r.setInt(keys()[i], i);
    timePair(st, [&](int n) { db.put(n); }, [&](int n) { r.setInt(keys()[n % kKeys], n); });
}

}  // namespace

BENCHMARK(BM_StoreWrite)->Iterations(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreRead)->Iterations(10000000)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_RewriteWrite)->ArgName("fsync")->Arg(1)->Arg(0)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RewriteRead)->Iterations(10000000)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_SqliteFullSyncWrite)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteStalls)->ArgName("inline")->Arg(1)->Arg(0)->Iterations(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreVersusRewriteNoFsync)->Iterations(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullSyncVersusRewriteFsync)->Iterations(1000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
