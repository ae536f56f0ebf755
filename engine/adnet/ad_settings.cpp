/*
 * Turns the JSON settings document into an AdNetSettings value and stops at the first error.
 * loadFile parses the file and hands the document to fromJson, which checks the keys of an object
 * before reading it, so a misspelt key is an error and not a silently kept default. Timing fields
 * at the top level apply to both networks; the "first" and "second" objects then override them
 * field by field. Everything gathers in a local value whose ranges are checked last, so the
 * caller's settings change only on success.
 */
#include "engine/adnet/ad_settings.h"

#include <cstdint>
#include <fstream>
#include <limits>
#include <set>

#include "engine/io/field_types.h"
#include "engine/io/load_limits.h"

namespace sky::adnet {
namespace {

using json = nlohmann::json;

// Reads `key` of `obj` into `out` when present; false with an error on a wrong type. Numbers go through
// the checked readers of scene files, so none wraps or overflows on its way in.
template <class T>
bool read(const json& obj, const char* key, T& out, const std::string& where, std::string& error) {
    // An absent key counts as success and leaves `out` as it was; the struct defaults and the
    // shared timing survive this way.
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    std::string why;
    bool ok = true;
    if constexpr (std::is_same_v<T, std::string>) {
        if (!it->is_string()) { error = where + key + ": expected a string"; return false; }
        out = it->get<std::string>();
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!it->is_boolean()) { error = where + key + ": expected true or false"; return false; }
        out = it->get<bool>();
    } else if constexpr (std::is_same_v<T, float>) {
        ok = readFloat(*it, out, why);
    } else if constexpr (std::is_same_v<T, double>) {
        ok = readDouble(*it, out, why);
    } else {
        // Stops a field of a new type at compile time instead of letting it be read as an integer.
        static_assert(std::is_same_v<T, uint64_t>, "ad settings hold texts, switches, floats, doubles and the seed");
        long long n = 0;
        // The upper limit is that of the signed type, so the cast below cannot change the value.
        ok = readInteger(*it, 0, std::numeric_limits<long long>::max(), n, why);
        if (ok) out = static_cast<T>(n);
    }
    if (!ok) error = where + key + ": " + why;
    return ok;
}

// Has to run before read() on the same object: read() finds no key in a non-object and would
// report success.
bool checkKeys(const json& obj, const std::set<std::string>& allowed, const std::string& where, std::string& error) {
    if (!obj.is_object()) { error = (where.empty() ? std::string("settings") : where) + ": expected an object"; return false; }
    for (auto& [k, v] : obj.items())
        if (!allowed.count(k)) { error = where + "unknown field '" + k + "'"; return false; }
    return true;
}

const std::set<std::string> kTimingKeys = {"loadSeconds", "fillRate", "closeDelay", "videoSeconds", "retrySeconds"};

bool readTiming(const json& obj, NetworkTiming& t, const std::string& where, std::string& error) {
    // The chain stops at the first bad field, so `error` still names that one.
    return read(obj, "loadSeconds", t.loadSeconds, where, error) && read(obj, "fillRate", t.fillRate, where, error) &&
           read(obj, "closeDelay", t.closeDelay, where, error) &&
           read(obj, "videoSeconds", t.videoSeconds, where, error) &&
           read(obj, "retrySeconds", t.retrySeconds, where, error);
}

// Takes the set by value, so the shared kTimingKeys stays unchanged.
std::set<std::string> with(std::set<std::string> a, std::initializer_list<const char*> more) {
    for (auto* m : more) a.insert(m);
    return a;
}

}  // namespace

bool AdNetSettings::fromJson(const json& doc, AdNetSettings& out, std::string& error) {
    AdNetSettings s;
    if (!checkKeys(doc, with(kTimingKeys, {"seed", "testLabel", "first", "second"}), "", error)) return false;
    NetworkTiming shared;
    if (!readTiming(doc, shared, "", error)) return false;
    if (!read(doc, "seed", s.seed, "", error) || !read(doc, "testLabel", s.testLabel, "", error)) return false;
    // Must come before the two nested objects are read. With closeDelay 3 at the top and 1 inside
    // "second", the first network gets 3 and the second 1.
    s.first = s.second = shared;

    if (auto it = doc.find("first"); it != doc.end()) {
        const std::string w = "first.";
        if (!checkKeys(*it, with(kTimingKeys, {"testAppId", "testBannerId", "testInterstitialId", "testRewardedId",
                                               "rewardType", "rewardAmount"}),
                       w, error))
            return false;
        if (!readTiming(*it, s.first, w, error) || !read(*it, "testAppId", s.testAppId, w, error) ||
            !read(*it, "testBannerId", s.testBannerId, w, error) ||
            !read(*it, "testInterstitialId", s.testInterstitialId, w, error) ||
            !read(*it, "testRewardedId", s.testRewardedId, w, error) ||
            !read(*it, "rewardType", s.rewardType, w, error) || !read(*it, "rewardAmount", s.rewardAmount, w, error))
            return false;
    }
    if (auto it = doc.find("second"); it != doc.end()) {
        const std::string w = "second.";
        if (!checkKeys(*it, with(kTimingKeys, {"testGameId", "defaultPlacement", "placements"}), w, error)) return false;
        if (!readTiming(*it, s.second, w, error) || !read(*it, "testGameId", s.testGameId, w, error) ||
            !read(*it, "defaultPlacement", s.defaultPlacement, w, error))
            return false;
        if (auto p = it->find("placements"); p != it->end()) {
            if (!p->is_array()) { error = w + "placements: expected a list"; return false; }
            for (size_t i = 0; i < p->size(); ++i) {
                // Positions count from zero, so an error in the first entry starts with
                // "second.placements.0.".
                const std::string pw = w + "placements." + std::to_string(i) + ".";
                VideoPlacement vp;
                if (!checkKeys((*p)[i], {"id", "rewarded"}, pw, error) || !read((*p)[i], "id", vp.id, pw, error) ||
                    !read((*p)[i], "rewarded", vp.rewarded, pw, error))
                    return false;
                // Catches a missing id as well as an empty one, since vp.id starts out empty.
                if (vp.id.empty()) { error = pw + "id: a placement needs an id"; return false; }
                s.placements.push_back(vp);
            }
        }
    }
    // Runs on the merged values: a top-level fillRate of 2 passes if both networks override it
    // with 0.5. Zero is allowed for the times.
    for (const NetworkTiming* t : {&s.first, &s.second}) {
        if (t->fillRate < 0 || t->fillRate > 1) { error = "fillRate: must lie between 0 and 1"; return false; }
        if (t->loadSeconds < 0 || t->closeDelay < 0 || t->videoSeconds < 0 || t->retrySeconds < 0) {
            error = "loadSeconds, closeDelay, videoSeconds and retrySeconds must not be negative";
            return false;
        }
    }
    out = std::move(s);
    return true;
}

bool AdNetSettings::loadFile(const std::string& path, AdNetSettings& out, std::string& error) {
    json doc;
    ReadProblem problem = ReadProblem::None;
    if (!parseJsonFile(path, path, doc, error, nullptr, &problem)) {  // the checked reader of scene files
        // Only these two problems get the hint about the file's place; for others the reader's own
        // message stays.
        if (problem == ReadProblem::Missing || problem == ReadProblem::Unreadable)
            error = path + ": cannot open the ad settings file (it belongs in assets/settings/ads.json)";
        return false;
    }
    std::string e;
    if (!fromJson(doc, out, e)) { error = path + ": " + e; return false; }
    return true;
}

}  // namespace sky::adnet
