/*
 * Packs a track's text into one line of plain characters and unpacks it again, and moves text to
 * and from the clipboard. Encoding puts a checksum and a length in front of the deflated text and
 * spells the whole in base64url. Decoding undoes those steps in reverse, each one working on what
 * the step before accepted: nothing is inflated before the claimed length is checked, and nothing
 * is parsed before the checksum matches.
 */
#include "game/track/share_code.h"

#include <SDL.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/platform.h"
#include "game/track/track_params.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace game::track {

namespace {

constexpr char kPrefix[] = "SKT";  // then the version digit and '-'
constexpr size_t kHeadBytes = 8;   // CRC-32 and length
// A character's position is its 6-bit value, so sextet() has to follow the same order.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Three bytes become four characters; a tail of one byte becomes two and a tail of two becomes
// three, with no padding. The single byte 0xFF gives the values 63 and 48, so "_w".
std::string base64url(const std::vector<uint8_t>& in) {
    std::string out;
    out.reserve((in.size() + 2) / 3 * 4);
    size_t i = 0;
    // Written as i + 2 < size because size() - 2 would wrap round to a huge number for inputs
    // under two bytes.
    for (; i + 2 < in.size(); i += 3) {
        const uint32_t v = uint32_t(in[i]) << 16 | uint32_t(in[i + 1]) << 8 | in[i + 2];
        for (int k = 18; k >= 0; k -= 6) out += kAlphabet[(v >> k) & 63];
    }
    if (const size_t rest = in.size() - i; rest > 0) {
        const uint32_t v = uint32_t(in[i]) << 16 | (rest > 1 ? uint32_t(in[i + 1]) << 8 : 0);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        if (rest > 1) out += kAlphabet[(v >> 6) & 63];
    }
    return out;
}

int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

// False for a character outside the alphabet or a length no encoder writes (one character left over),
// and for bits left over that are not zero (a code that was changed by hand).
bool unbase64url(const std::string& in, std::vector<uint8_t>& out) {
    if (in.size() % 4 == 1) return false;
    out.clear();
    out.reserve(in.size() / 4 * 3 + 2);
    uint32_t acc = 0;
    int bits = 0;
    for (char c : in) {
        const int v = sextet(c);
        if (v < 0) return false;
        // At most 6 bits wait here between characters, so acc never outgrows 12 bits. Over a group
        // of four the count after each character runs 6, 4, 2, 0, with a byte written at the last
        // three.
        acc = (acc << 6) | uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(uint8_t(acc >> bits));
            acc &= (1u << bits) - 1;
        }
    }
    return acc == 0;
}

// Shifting fixes the low byte first on every machine, which a plain memory copy would not.
void put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(uint8_t(v >> (8 * k)));
}

uint32_t get32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// Inflates exactly `length` bytes: false for a damaged stream, one that ends early or one that holds more.
bool inflateExactly(const uint8_t* data, size_t size, size_t length, std::string& out) {
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return false;
    // The output gets its full size before inflating, and avail_out is that same size, so a stream
    // that holds more cannot write past it.
    out.assign(length, '\0');
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = uInt(size);
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(length);
    // One call has to finish the whole stream. Too much output or a cut stream gives something
    // other than Z_STREAM_END, and bytes after the end show up in avail_in.
    const int r = inflate(&zs, Z_FINISH);
    const bool ok = r == Z_STREAM_END && zs.total_out == length && zs.avail_in == 0;
    inflateEnd(&zs);
    return ok;
}

}  // namespace

bool looksLikeShareCode(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    // The npos test comes first, as compare() throws when its start lies past the end.
    return first != std::string::npos && text.compare(first, 3, kPrefix) == 0;
}

std::string encodeShareCode(const TrackFileData& data, std::string& why) {
    const std::string text = encodeTrackFile(data, why, true);
    if (text.empty()) return {};
    // compress2 reads packed as the room it has and writes back the size it used, so the buffer is
    // sized for the worst case here and cut to the real size afterwards.
    uLongf packed = compressBound(uLong(text.size()));
    std::vector<uint8_t> bytes;
    bytes.reserve(kHeadBytes + packed);
    // The checksum covers the text before packing, so decoding can test it only after inflating.
    put32(bytes, uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(text.data()), uInt(text.size()))));
    put32(bytes, uint32_t(text.size()));
    bytes.resize(kHeadBytes + packed);
    if (compress2(bytes.data() + kHeadBytes, &packed, reinterpret_cast<const Bytef*>(text.data()), uLong(text.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        why = "The track could not be packed into a code";
        return {};
    }
    bytes.resize(kHeadBytes + packed);
    // The version takes one character, so it has to stay within 0 to 9.
    return std::string(kPrefix) + char('0' + kShareCodeVersion) + "-" + base64url(bytes);
}

bool decodeShareCode(const std::string& code, TrackFileData& out, std::string& why) {
    constexpr const char* kDamaged = "This code is damaged or incomplete: copy the whole code again";
    if (code.size() > kMaxShareCodeChars + 1024) {  // blanks allowed around and inside, not megabytes of them
        why = "This code is too long to be a track";
        return false;
    }
    std::string body;
    body.reserve(code.size());
    for (char c : code)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') body += c;
    // Five characters are needed before body[3] and body[4] may be read.
    if (body.compare(0, 3, kPrefix) != 0 || body.size() < 5) {
        why = "This is not a track code (a track code starts with \"SKT\")";
        return false;
    }
    if (body[3] < '0' || body[3] > '9' || body[4] != '-') {
        why = kDamaged;
        return false;
    }
    if (body[3] - '0' != kShareCodeVersion) {
        why = format("This code was made by a newer version of the game (code version %c); update the game to "
                     "import it", body[3]);
        return false;
    }
    // The first limit counted blanks too; this one holds the code itself to its size.
    if (body.size() > kMaxShareCodeChars) {
        why = "This code is too long to be a track";
        return false;
    }
    std::vector<uint8_t> bytes;
    // More than the 8 head bytes are needed, so at least one deflated byte follows.
    if (!unbase64url(body.substr(5), bytes) || bytes.size() <= kHeadBytes) {
        why = kDamaged;
        return false;
    }
    const uint32_t sum = get32(bytes.data()), length = get32(bytes.data() + 4);
    // Tested before inflating because inflateExactly allocates this many bytes, and the number
    // comes from the pasted text.
    if (length > kMaxTrackFileBytes) {
        why = "This code holds a track too big to import";
        return false;
    }
    std::string text;
    if (length == 0 || !inflateExactly(bytes.data() + kHeadBytes, bytes.size() - kHeadBytes, length, text)
        || uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(text.data()), uInt(text.size()))) != sum) {
        why = kDamaged;
        return false;
    }
    std::string problem;
    // The first step that is handed `out`; the refusals above leave it untouched.
    if (!decodeTrackFile(text, "code", out, problem)) {
        why = "This code does not hold a track this game can read (" + problem + ")";
        return false;
    }
    return true;
}

#ifdef __EMSCRIPTEN__
namespace {
constexpr int kMaxPastedBytes = 256 * 1024;  // well over the longest code a 64 KiB track makes
// The page's text for a paste into `buf` (UTF-8, terminated); its length in bytes, 0 when it has none.
EM_JS(int, webPastedText, (char* buf, int size), {
    var t = typeof SkywayShell !== 'undefined' ? SkywayShell.pasteText() : '';
    if (!t) return 0;
    stringToUTF8(t, buf, size);
    return lengthBytesUTF8(t);
});
EM_JS(int, webPasteBoxShown, (), {
    return typeof SkywayShell !== 'undefined' && SkywayShell.pasteBoxShown() ? 1 : 0;
});
}  // namespace

bool pasteBoxShown() { return webPasteBoxShown() != 0; }
#else
bool pasteBoxShown() { return false; }
#endif

bool putOnClipboard(const std::string& text) { return sky::engine().platform().setClipboardText(text); }

std::string clipboardText() {
    if (auto* test = dynamic_cast<sky::TestPlatform*>(&sky::engine().platform()))
        return test->clipboard.empty() ? std::string() : test->clipboard.back();
#ifdef __EMSCRIPTEN__
    // A page cannot read the clipboard without asking: the page keeps what the game copied and what the
    // player pasted into it, and opens its paste box when it holds nothing (web/shell.js).
    std::vector<char> buf(kMaxPastedBytes + 1);
    // The returned length is that of the whole text, even when the copy into buf was cut to fit. A
    // length over the limit therefore means a cut text, which is dropped and not passed on in
    // part.
    const int n = webPastedText(buf.data(), int(buf.size()));
    return n > 0 && n <= kMaxPastedBytes ? std::string(buf.data(), size_t(n)) : std::string();
#endif
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || !SDL_HasClipboardText()) return {};
    char* raw = SDL_GetClipboardText();
    if (!raw) return {};
    std::string text(raw);
    // SDL hands over ownership of raw, so it is freed here, after the copy.
    SDL_free(raw);
    return text;
}

}  // namespace game::track
