// The store file: the bytes as a preference store on disk, opened the way the game opens one (a file
// that is not a valid store is moved aside), every row read back, one write committed, then closed.
// Whatever the file held, what the store reads must have its type.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "engine/store/pref_store.h"
#include "tests/fuzz/fuzz_game.h"
#include "tests/fuzz/fuzz_target.h"

namespace fs = std::filesystem;

SKY_FUZZ_TARGET(store) {
    auto& g = sky::fuzz::game();
    fs::path dir = fs::path(g.scratch) / "store";
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    std::string path = (dir / "prefs.db").string();
    sky::fuzz::writeFile(path, data, size);
    try {
        auto store = sky::PrefStore::openFile(path, [](const std::string&) {});
        for (const auto& entry : store->entries()) {
            // An entry is an int or a float, and reads back as what it is.
            if (entry.isFloat ? store->getInt(entry.key) != 0 : store->getFloat(entry.key) != 0.0f) {
                std::fprintf(stderr, "fuzz store: key '%s' reads as both types\n", entry.key.c_str());
                std::abort();
            }
            if (!store->hasKey(entry.key)) std::abort();
        }
        store->setInt("Coins", store->getInt("Coins"));
    } catch (const std::runtime_error&) {
        // No store can be opened there at all: the caller falls back to the in-memory store.
    }
    return 0;
}
