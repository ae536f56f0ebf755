/*
 * Keeps the fuzz targets by name, filled during static initialisation and searched later.
 */
#include "tests/fuzz/fuzz_target.h"

#include <map>

namespace sky::fuzz {

namespace {
// Built on first call, so targets can register in any order across source files.
std::map<std::string, TargetFn>& table() {
    static std::map<std::string, TargetFn> t;
    return t;
}
}  // namespace

bool registerTarget(const char* name, TargetFn fn) {
    table()[name] = fn;
    return true;
}

TargetFn findTarget(const std::string& name) {
    auto& t = table();
    if (name.empty()) return t.size() == 1 ? t.begin()->second : nullptr;
    auto it = t.find(name);
    return it == t.end() ? nullptr : it->second;
}

}  // namespace sky::fuzz
