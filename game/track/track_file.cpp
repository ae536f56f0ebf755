/*
 * Turns a track and its header fields into JSON text and back, and moves that text to and from
 * disk. Saving goes through encodeTrackFile, which checks the fields before it builds the text,
 * and then writeFileAtomic; loading goes through readBoundedFile and then decodeTrackFile. Both
 * directions use checkName and the same size and time limits. The functions share no state: each
 * reports a failure through its return value and one line in `why`, and hands over its result only
 * when all its checks have passed.
 */
#include "game/track/track_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <tuple>
#include <vector>

#include "engine/io/load_limits.h"
#include "game/track/track_params.h"

namespace game::track {

namespace {

// Reads errno, so it must be called straight after the failed call, before a close or unlink can
// change the value.
std::string ioError(const char* what, const std::string& path) {
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

// Valid UTF-8 without control characters (a title is one line of text).
bool plainUtf8(const std::string& s) {
    // Each round takes one character: the lead byte gives its length n and its top bits, and the
    // continuation bytes add six bits each.
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t n = 0;
        uint32_t cp = 0;
        if (c < 0x80) n = 1, cp = c;
        else if ((c & 0xE0) == 0xC0) n = 2, cp = c & 0x1F;
        else if ((c & 0xF0) == 0xE0) n = 3, cp = c & 0x0F;
        else if ((c & 0xF8) == 0xF0) n = 4, cp = c & 0x07;
        else return false;
        // Checked before the continuation bytes are read, so a character cut off at the end of the
        // text is refused and s[i + k] stays inside the string.
        if (i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // The least code point that needs n bytes. A longer spelling of a smaller one is refused:
        // C1 81 decodes to 0x41, which is below 0x80. Surrogates and values past 0x10FFFF are not
        // valid UTF-8 either.
        static constexpr uint32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        // Three control ranges: below 0x20 (line breaks and tabs among them), DEL, and 0x80 to
        // 0x9F, which take two bytes and so can only be recognised after decoding.
        if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) return false;
        i += n;
    }
    return true;
}

}  // namespace

bool checkName(const std::string& text, const char* what, std::string& why) {
    // Only spaces count as blank here. The text is not trimmed: spaces around a name are kept and
    // count towards the length.
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        why = std::string("The ") + what + " is empty";
        return false;
    }
    if (text.size() > kMaxTitleBytes) {
        why = format("The %s is too long (at most %zu characters)", what, kMaxTitleBytes);
        return false;
    }
    if (!plainUtf8(text)) {
        why = std::string("The ") + what + " holds characters that cannot be shown";
        return false;
    }
    return true;
}

std::string encodeTrackFile(const TrackFileData& data, std::string& why, bool compact) {
    if (!checkName(data.title, "title", why) || !checkName(data.author, "author name", why)) return {};
    if (data.authorTimeMs < 0 || data.authorTimeMs > kMaxAuthorTimeMs) {
        why = format("The author time %lld ms is out of range", (long long)data.authorTimeMs);
        return {};
    }
    // Zero means unproven, so a published track needs a time of at least 1 ms. decodeTrackFile
    // holds files to the same rule.
    if (data.published && data.authorTimeMs <= 0) {
        why = "An unproven track cannot be published: finish it first";
        return {};
    }
    if (!data.track.is_object() || !data.track.contains("pieces") || !data.track["pieces"].is_array()) {
        why = "The track has no piece list";
        return {};
    }
    // Works on a copy, so the caller's document stays without a header; a "header" key it already
    // had is replaced.
    nlohmann::json doc = data.track;
    doc["header"] = {{"version", kTrackFileVersion},
                     {"title", data.title},
                     {"author", data.author},
                     {"authorTimeMs", data.authorTimeMs},
                     {"state", data.published ? "published" : "draft"}};
    std::string text;
    // dump throws on a string that is not valid UTF-8. The title and author have passed checkName
    // by now, so the bad text sits in the track document itself.
    try {
        text = compact ? doc.dump() : doc.dump(1);
    } catch (const nlohmann::json::exception&) {
        why = "The track holds text that is not UTF-8";
        return {};
    }
    if (!compact) text += '\n';
    // Measured after the line break is added, so the number compared is the exact size of the file
    // and agrees with the limit used when reading.
    if (text.size() > kMaxTrackFileBytes) {
        why = format("The track is too big to save (%zu bytes; at most %zu)", text.size(), kMaxTrackFileBytes);
        return {};
    }
    return text;
}

bool decodeTrackFile(const std::string& text, const std::string& name, TrackFileData& out, std::string& why) {
    auto bad = [&](const std::string& problem) {
        why = name + ": " + problem;
        return false;
    };
    if (text.size() > kMaxTrackFileBytes)
        return bad(format("%zu bytes; a track file is at most %zu", text.size(), kMaxTrackFileBytes));
    // The engine's reader: nesting depth bounded, no exception escapes.
    nlohmann::json doc;
    std::string parseError;
    if (!sky::parseJsonText(text, name, doc, parseError))
        return bad("not a track file (damaged or cut short: the text is not valid JSON)");
    if (!doc.is_object()) return bad("not a track file (no track in it)");
    const auto h = doc.find("header");
    if (h == doc.end() || !h->is_object()) return bad("not a track file (it has no header)");
    const nlohmann::json& header = *h;
    // Gives a pointer into doc, or null for a missing key. These pointers, like `header`, are good
    // only until the header is erased below.
    const auto field = [&](const char* key) -> const nlohmann::json* {
        const auto it = header.find(key);
        return it == header.end() ? nullptr : &*it;
    };
    const nlohmann::json* version = field("version");
    if (!version || !version->is_number_integer()) return bad("the header has no version");
    if (version->get<int64_t>() != kTrackFileVersion)
        return bad(format("made by a newer version of the game (format %lld; this one reads %d)",
                          (long long)version->get<int64_t>(), kTrackFileVersion));
    TrackFileData data;
    // `dest` points at the field of `data` to fill, so one loop body reads both names. `what` is
    // the wording for the player, which differs from the key for the author.
    for (auto [key, dest, what] : {std::tuple{"title", &data.title, "title"}, {"author", &data.author, "author name"}}) {
        const nlohmann::json* v = field(key);
        if (!v || !v->is_string()) return bad(std::string("the header has no ") + what);
        *dest = v->get<std::string>();
        std::string problem;
        if (!checkName(*dest, what, problem)) return bad(problem);
    }
    const nlohmann::json* t = field("authorTimeMs");
    if (!t || !t->is_number_integer()) return bad("the header has no author time");
    data.authorTimeMs = t->get<int64_t>();
    if (data.authorTimeMs < 0 || data.authorTimeMs > kMaxAuthorTimeMs)
        return bad(format("the author time %lld ms is out of range", (long long)data.authorTimeMs));
    const nlohmann::json* state = field("state");
    // The type is tested before the comparison, and anything but the two exact words is refused,
    // so `published` below can be a plain equality test.
    if (!state || !state->is_string() || (*state != "draft" && *state != "published"))
        return bad("the header's state is neither \"draft\" nor \"published\"");
    data.published = *state == "published";
    // Negative times were refused above, so only zero is left to test.
    if (data.published && data.authorTimeMs == 0) return bad("published without an author time");
    const auto pieces = doc.find("pieces");
    if (pieces == doc.end() || !pieces->is_array() || pieces->empty()) return bad("the track has no pieces");
    // Has to follow the last use of `header` and `state`, which refer into the part removed here.
    // The document handed over then has the form TrackFileData asks for.
    doc.erase("header");
    data.track = std::move(doc);
    // The caller's data is first touched here, after the last check, which is what keeps `out`
    // unchanged on failure.
    out = std::move(data);
    return true;
}

bool readBoundedFile(const std::string& path, size_t limit, std::string& bytes, std::string& why) {
    // O_NONBLOCK: opening a FIFO put in the folder does not wait for a writer; the type check refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        why = ioError("cannot open", path);
        return false;
    }
    struct stat st {};
    // Asks about the open descriptor, not the path, so the answer concerns the very file that is
    // read even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = path + ": not a regular file";
        ::close(fd);
        return false;
    }
    // One byte more than allowed tells a full file from one too long. With a limit of 65536, a
    // file of that size ends with got = 65536, while a longer one fills the buffer to 65537 and is
    // refused. The size from fstat is not relied on, since a file can grow while it is read.
    std::string buf(limit + 1, '\0');
    size_t got = 0;
    // A read may return fewer bytes than asked, so the loop goes on until the end of the file or a
    // full buffer; a call interrupted by a signal is repeated.
    while (got < buf.size()) {
        const ssize_t n = ::read(fd, buf.data() + got, buf.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = ioError("cannot read", path);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        got += size_t(n);
    }
    ::close(fd);
    if (got > limit) {
        why = format("%s: bigger than %zu bytes", path.c_str(), limit);
        return false;
    }
    buf.resize(got);
    bytes = std::move(buf);
    return true;
}

bool writeFileAtomic(const std::string& path, const std::string& bytes, std::string& why,
                     const std::function<void(size_t)>& afterChunk) {
    const std::filesystem::path target(path);
    // A bare file name has no parent path, and its folder is the current one.
    const std::string dir = target.has_parent_path() ? target.parent_path().string() : std::string(".");
    // A fresh name per write in the same folder (so the rename stays on one file system and two writers
    // never share a temporary file).
    std::string tmp = dir + "/." + target.filename().string() + ".XXXXXX";
    // mkostemp replaces the X's in place, so it needs a writable buffer with a terminating zero.
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        why = ioError("cannot create a file in", dir);
        return false;
    }
    // Takes back the name really created, which the rename and each unlink below need. mkostemp
    // creates the file for its owner alone, hence the wider mode set next.
    tmp.assign(name.data());
    ::fchmod(fd, 0644);
    // For failures while fd is still open. The message is built first because close and unlink may
    // change errno.
    auto fail = [&](const char* what, const std::string& which) {
        why = ioError(what, which);
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    };
    constexpr size_t kChunk = 1024;
    size_t done = 0;
    // A write may take less than asked, so `done` advances by what was taken. With full writes,
    // 2500 bytes give afterChunk the values 1024, 2048 and 2500.
    while (done < bytes.size()) {
        const ssize_t w = ::write(fd, bytes.data() + done, std::min(kChunk, bytes.size() - done));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return fail("cannot write", tmp);
        done += size_t(w);
        if (afterChunk) afterChunk(done);
    }
    // On disk before the rename: the rename never exposes a file whose data is still in flight.
    if (::fsync(fd) != 0) return fail("cannot flush", tmp);
    // A failed close is handled without `fail`, which would close the same descriptor a second
    // time.
    if (::close(fd) != 0) {
        why = ioError("cannot flush", tmp);
        ::unlink(tmp.c_str());
        return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        why = ioError("cannot replace", path);
        ::unlink(tmp.c_str());
        return false;
    }
    // Failing to open or sync the folder does not change the result: the new file is already in
    // place under its name.
    if (const int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); d >= 0) {
        ::fsync(d);  // the rename itself made durable
        ::close(d);
    }
    return true;
}

bool writeTrackFile(const std::string& path, const TrackFileData& data, std::string& why) {
    // Empty text can stand for failure because a successful encoding contains at least the header.
    const std::string text = encodeTrackFile(data, why);
    return !text.empty() && writeFileAtomic(path, text, why);
}

bool readTrackFile(const std::string& path, TrackFileData& out, std::string& why) {
    std::string text;
    // Errors from reading name the whole path, those from decoding just the file name.
    if (!readBoundedFile(path, kMaxTrackFileBytes, text, why)) return false;
    return decodeTrackFile(text, std::filesystem::path(path).filename().string(), out, why);
}

}  // namespace game::track
