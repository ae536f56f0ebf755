/*
 * Reads a track's JSON text and hands out its values checked, with errors that show values in
 * Python's notation. JSON has no NaN or infinities, so parseTrackText turns them into marked texts
 * and numberOf turns them back; code that asks whether a value is a text must try numberOf first.
 * The getters look up one key of a piece and report through Where::fail, which throws TrackError,
 * so a value they return has passed its checks.
 */
#include "game/track/track_params.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>

#include "engine/io/load_limits.h"

namespace game::track {

namespace {

// The non-finite numbers of a file stand in the parsed JSON as these texts (no file text starts with \1).
constexpr const char* kNaN = "\x01nan";
constexpr const char* kInf = "\x01inf";
constexpr const char* kMinusInf = "\x01-inf";

std::string pyString(const std::string& s) {
    // Single quotes, unless the text holds a single quote and no double one: it's is shown as
    // "it's". Bytes from 0x80 up pass unchanged, which keeps UTF-8 readable.
    const char q = (s.find('\'') != std::string::npos && s.find('"') == std::string::npos) ? '"' : '\'';
    std::string out(1, q);
    for (unsigned char c : s) {
        if (c == '\\')
            out += "\\\\";
        else if (c == static_cast<unsigned char>(q))
            out += std::string("\\") + q;
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else if (c < 0x20 || c == 0x7f)
            out += format("\\x%02x", c);
        else
            out += static_cast<char>(c);
    }
    return out + q;
}

std::string pyFloat(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    std::string s;
    // Takes the fewest digits that read back as the same double: 0.25 fails with one digit (0.2)
    // and stops at two. Seventeen are enough for any double.
    for (int p = 1; p <= 17; ++p) {
        s = format("%.*g", p, v);
        if (std::strtod(s.c_str(), nullptr) == v) break;
    }
    // Keeps a whole value recognisable as a float: 2 becomes 2.0.
    if (s.find_first_of(".en") == std::string::npos) s += ".0";
    return s;
}

}  // namespace

std::string format(const char* fmt, ...) {
    va_list a;
    va_start(a, fmt);
    va_list b;
    // The first vsnprintf only measures and uses up its argument list, so the second needs a copy
    // taken beforehand.
    va_copy(b, a);
    const int n = std::vsnprintf(nullptr, 0, fmt, a);
    va_end(a);
    std::string out(n > 0 ? size_t(n) : 0, '\0');
    if (n > 0) std::vsnprintf(out.data(), out.size() + 1, fmt, b);
    va_end(b);
    return out;
}

Json parseTrackText(const std::string& text, const std::string& fileName) {
    if (text.size() > kMaxTrackBytes)
        throw TrackError(format("%s: the file is %zu bytes; a track file is at most %zu", fileName.c_str(), text.size(),
                                kMaxTrackBytes));
    // NaN, Infinity and -Infinity outside texts become marked texts.
    std::string plain;
    plain.reserve(text.size());
    bool inText = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inText) {
            plain += c;
            // The character after a backslash is copied along with it, so an escaped quote does
            // not end the text.
            if (c == '\\' && i + 1 < text.size())
                plain += text[++i];
            else if (c == '"')
                inText = false;
            continue;
        }
        auto word = [&](const char* w) { return text.compare(i, std::char_traits<char>::length(w), w) == 0; };
        if (c == '"') {
            inText = true;
            plain += c;
        } else if (word("NaN")) {
            // The mark is written as a JSON escape because a raw control character is not allowed
            // inside a JSON text; parsing turns it into the byte numberOf compares. The index
            // moves one less than the word's length, as the loop adds the last step.
            plain += "\"\\u0001nan\"";
            i += 2;
        } else if (word("-Infinity")) {
            // Matched at its minus sign, which would otherwise be copied and left standing before
            // a text.
            plain += "\"\\u0001-inf\"";
            i += 8;
        } else if (word("Infinity")) {
            plain += "\"\\u0001inf\"";
            i += 7;
        } else {
            plain += c;
        }
    }
    Json doc;
    std::string error;
    if (!sky::parseJsonText(plain, fileName, doc, error)) {
        // An error at the document's root carries an empty-looking place, ": at /: ". Its 8
        // characters and all before them are replaced by the file name.
        const auto at = error.find(": at /: ");
        throw TrackError(at == std::string::npos ? error : fileName + ": " + error.substr(at + 8));
    }
    return doc;
}

// On false, out is left untouched. On true it may be NaN or infinite, so a caller that needs a
// finite value has to test for it.
bool numberOf(const Json& v, double& out) {
    if (v.is_number()) {
        out = v.get<double>();
        return true;
    }
    if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        if (s == kNaN)
            out = std::numeric_limits<double>::quiet_NaN();
        else if (s == kInf)
            out = std::numeric_limits<double>::infinity();
        else if (s == kMinusInf)
            out = -std::numeric_limits<double>::infinity();
        else
            return false;
        return true;
    }
    return false;
}

std::string repr(const Json& v) {
    double d;
    // Before numberOf, so that 5 prints as 5 and not 5.0. numberOf in turn comes before the text
    // case, or a marked NaN would print as a quoted text.
    if (v.is_number_integer()) return v.dump();
    if (numberOf(v, d)) return pyFloat(d);
    if (v.is_string()) return pyString(v.get_ref<const std::string&>());
    if (v.is_boolean()) return v.get<bool>() ? "True" : "False";
    if (v.is_null()) return "None";
    std::string out;
    if (v.is_array()) {
        for (const auto& x : v) out += (out.empty() ? "" : ", ") + repr(x);
        return "[" + out + "]";
    }
    for (const auto& [k, x] : v.items()) out += (out.empty() ? "" : ", ") + pyString(k) + ": " + repr(x);
    return "{" + out + "}";
}

bool truthy(const Json& v) {
    double d;
    if (v.is_null()) return false;
    if (v.is_boolean()) return v.get<bool>();
    // A marked NaN counts as true, since it differs from 0.
    if (numberOf(v, d)) return d != 0.0;
    if (v.is_string()) return !v.get_ref<const std::string&>().empty();
    return !v.empty();  // lists and records
}

void Where::fail(const std::string& text, std::optional<int> at) const {
    // A negative number leaves out the "piece" part, for errors about the file as a whole.
    const int p = at ? *at : piece;
    throw TrackError(file + ": " + (p >= 0 ? format("piece %d: ", p) : std::string()) + text);
}

double num(const Where& w, const Json& piece, const char* key, std::optional<double> def, double lo, double hi) {
    const auto it = piece.find(key);
    const bool missing = it == piece.end();
    // A key given as null is refused even where a default exists; the default only stands in for
    // an absent key. The piece must already have a text under "type", which the message reads.
    if ((missing && !def) || (!missing && it->is_null()))
        w.fail(format("%s needs '%s'", piece["type"].get_ref<const std::string&>().c_str(), key));
    double v = missing ? *def : 0.0;
    if (!missing && !numberOf(*it, v)) w.fail(format("'%s' must be a number", key));
    // Must come before the range test: NaN is neither below lo nor above hi and would slip
    // through. Both limits themselves are allowed.
    if (!std::isfinite(v)) w.fail(format("'%s' must be a finite number (got %s)", key, repr(*it).c_str()));
    if (v < lo || v > hi) w.fail(format("'%s' is %g; it must be between %g and %g", key, v, lo, hi));
    return v;
}

std::string choice(const Where& w, const Json& piece, const char* key, const char* def,
                   std::initializer_list<const char*> options) {
    const auto it = piece.find(key);
    // The default goes through the same comparison, so it has to be one of the options or an
    // absent key fails.
    const Json v = it == piece.end() ? Json(def) : *it;
    std::string list;
    for (const char* o : options) {
        if (v.is_string() && v.get_ref<const std::string&>() == o) return o;
        list += (list.empty() ? "" : ", ") + std::string(o);
    }
    w.fail(format("'%s' must be one of %s (got %s)", key, list.c_str(), repr(v).c_str()));
}

bool flag(const Where& w, const Json& piece, const char* key, bool def) {
    const auto it = piece.find(key);
    if (it == piece.end()) return def;
    // Nothing is converted: 1 or "true" is an error, not true.
    if (!it->is_boolean()) w.fail(format("'%s' must be true or false", key));
    return it->get<bool>();
}

std::string materialName(const Where& w, const Json& piece, const std::string& def) {
    const auto it = piece.find("material");
    if (it == piece.end()) return def;
    double number;
    // numberOf catches a bare NaN or Infinity, which by now is a text and would pass for a name.
    if (!it->is_string() || it->get_ref<const std::string&>().empty() || numberOf(*it, number))
        w.fail(format("'material' must be the name of a material (got %s)", repr(*it).c_str()));
    return it->get<std::string>();
}

}  // namespace game::track
