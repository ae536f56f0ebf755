// Reading a track file (docs/levels.md, "The track format") and the parameters of its pieces. Every
// number is range-checked as it is read; a bad file fails whole with one line naming the file and the
// piece, "level07.track.json: piece 7: unknown piece 'spiral'", the same lines tools/levels/build_levels.py
// prints.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

namespace game::track {

using Json = nlohmann::json;

// Biggest track file read (the built-in ones are about 2 KB).
inline constexpr size_t kMaxTrackBytes = 64 * 1024;

class TrackError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// printf-style text (the messages use %g, %.0f, ... as the Python builder does).
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The file's JSON. NaN, Infinity and -Infinity are read (as the Python builder reads them) so that they
// fail where they are used, naming the field: "'length' must be a finite number (got nan)".
Json parseTrackText(const std::string& text, const std::string& fileName);
// A value as the messages show it ('wide', nan, True, 12.5).
std::string repr(const Json& v);
// A number of the file (NaN and the infinities included); false for anything else, booleans too.
bool numberOf(const Json& v, double& out);

// Where the reading is: the file and the piece (-1 before and after the pieces).
struct Where {
    std::string file;
    int piece = -1;
    // Throws "FILE: piece N: TEXT" (without the piece part when piece < 0); `at` overrides the piece.
    [[noreturn]] void fail(const std::string& text, std::optional<int> at = std::nullopt) const;
};

// A piece's number `key` (or `def` when it is missing), which must lie in [lo, hi].
double num(const Where& w, const Json& piece, const char* key, std::optional<double> def, double lo, double hi);
// A piece's text `key`, one of `options`.
std::string choice(const Where& w, const Json& piece, const char* key, const char* def,
                   std::initializer_list<const char*> options);
// A piece's true/false `key`.
bool flag(const Where& w, const Json& piece, const char* key, bool def);
// A piece's material name (a name under assets/materials).
std::string materialName(const Where& w, const Json& piece, const std::string& def);
// Python's truth of a value (the file's "rails": 0, "" and [] are false).
bool truthy(const Json& v);

}  // namespace game::track
