/*
 * Keeps tracks as files in one folder and finds them by a hash of their document, reading the disk
 * again on each lookup instead of holding a cache. saveDraft and publish work on a copy: they
 * settle the document, hash it into the id, write the file, drop the draft it replaces and only
 * then update the caller's track. Import, duplicate and rename end in the same write step.
 * Failures leave their text in error_, which success does not clear and a lookup inside a
 * successful save may set, so it means something only right after a call that failed.
 */
#include "game/track/track_library.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "game/track/track_params.h"

namespace game::track {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSuffix = ".track.json";
constexpr size_t kIdDigits = 32;
constexpr size_t kMaxLibraryFiles = 2000;  // a folder holding more is read that far

// The 1e-9 keeps a product that rounding pushed a hair above a multiple of 500 from jumping a
// whole step. An exact 51500 stays 51500, while 10300 / 500 = 20.6 goes up to 21, giving 10500.
int64_t roundUpHalfMs(double ms) { return int64_t(std::ceil(ms / 500.0 - 1e-9)) * 500; }

// The start value is a parameter so that idOf can run the same text through twice and get two
// different halves. Bytes are taken unsigned, since a negative char would flip the upper bits of h
// as well.
uint64_t fnv1a(const std::string& s, uint64_t h) {
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string idFromFileName(const std::string& name) {
    const size_t n = std::char_traits<char>::length(kSuffix);
    // A name that is nothing but the suffix is refused too: there must be something before it.
    if (name.size() <= n || name.compare(name.size() - n, n, kSuffix) != 0) return {};
    std::string id = name.substr(0, name.size() - n);
    return TrackLibrary::validId(id) ? id : std::string();
}

}  // namespace

MedalTimes medalTimes(int64_t authorTimeMs) {
    // Zeros double as "no medals": medalFor gives 0 as soon as goldMs is not positive.
    if (authorTimeMs <= 0) return {};
    MedalTimes m;
    m.goldMs = roundUpHalfMs(double(authorTimeMs) * 1.03);
    // Silver and bronze start from the gold already rounded, not from the author time. An author
    // time of 10000 gives gold 10300, rounded to 10500; silver is then 12600, rounded to 13000,
    // and bronze 15225, rounded to 15500.
    m.silverMs = roundUpHalfMs(double(m.goldMs) * 1.20);
    m.bronzeMs = roundUpHalfMs(double(m.goldMs) * 1.45);
    return m;
}

int medalFor(const MedalTimes& times, int64_t runMs) {
    if (times.goldMs <= 0 || runMs <= 0) return 0;
    // Tested from the strictest time to the loosest, so the first match is the best medal; a run
    // equal to a limit still earns it.
    if (runMs <= times.goldMs) return 3;
    if (runMs <= times.silverMs) return 2;
    if (runMs <= times.bronzeMs) return 1;
    return 0;
}

TrackLibrary::TrackLibrary(std::string folder) : folder_(std::move(folder)) {}

std::string TrackLibrary::folderBeside(const std::string& prefsPath) {
    // Without this test an empty path would turn into a relative "tracks" folder in the working
    // directory.
    if (prefsPath.empty()) return {};
    return (fs::path(prefsPath).parent_path() / "tracks").string();
}

std::string TrackLibrary::idOf(const nlohmann::json& track) {
    const std::string text = track.dump();  // keys sorted: the same document gives the same text
    char out[kIdDigits + 1];
    // Zero padding keeps both halves at 16 digits whatever their value, so the result has the 32
    // lower-case digits validId asks for. The extra byte of the buffer holds the terminator.
    std::snprintf(out, sizeof out, "%016llx%016llx", (unsigned long long)fnv1a(text, 14695981039346656037ull),
                  (unsigned long long)fnv1a(text, 0x6c62272e07bb0142ull));
    return out;
}

bool TrackLibrary::validId(const std::string& id) {
    return id.size() == kIdDigits
           && std::all_of(id.begin(), id.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string TrackLibrary::pathOf(const std::string& id) const {
    // An empty result stands for "no such file" and has to be tested before use, as find and
    // remove do.
    if (folder_.empty() || !validId(id)) return {};
    return (fs::path(folder_) / (id + kSuffix)).string();
}

// Returns false so that a bool method can report and leave in one statement. The const lookups
// cannot call it and set the mutable error_ themselves.
bool TrackLibrary::fail(std::string why) {
    error_ = std::move(why);
    return false;
}

std::vector<LibraryTrack> TrackLibrary::list(Filter filter) const {
    std::vector<LibraryTrack> out;
    skipped_.clear();
    if (folder_.empty()) return out;
    std::error_code ec;
    // With an error code, a folder that does not exist yet gives an empty list instead of an
    // exception.
    fs::directory_iterator it(folder_, ec), end;
    size_t seen = 0;
    // The limit counts all entries, not only tracks, and directory order is unspecified, so in a
    // larger folder it is not defined which files are left out.
    for (; !ec && it != end && seen < kMaxLibraryFiles; it.increment(ec), ++seen) {
        const std::string id = idFromFileName(it->path().filename().string());
        if (id.empty()) continue;  // temporary files of a write, anything else put there
        TrackFileData data;
        std::string why;
        if (!readTrackFile(it->path().string(), data, why)) {
            skipped_.push_back(why);
            continue;
        }
        if ((filter == Filter::Published && !data.published) || (filter == Filter::Drafts && data.published)) continue;
        out.push_back({{id, data.title, data.author, data.authorTimeMs, std::move(data.track)}, data.published});
    }
    std::sort(out.begin(), out.end(), [](const LibraryTrack& a, const LibraryTrack& b) {
        // The id settles equal titles, which keeps the order the same from one call to the next.
        // Titles compare by bytes, so capitals come before small letters.
        return a.track.title != b.track.title ? a.track.title < b.track.title : a.track.id < b.track.id;
    });
    return out;
}

std::optional<LibraryTrack> TrackLibrary::find(const std::string& id) const {
    const std::string path = pathOf(id);
    if (path.empty()) {
        error_ = "No such track";
        return std::nullopt;
    }
    TrackFileData data;
    std::string why;
    std::error_code ec;
    // Asked first so that an absent file gets the plain message instead of the reader's. The link
    // itself is looked at, not its target, so a dangling link goes on to the reader and fails
    // there.
    if (!fs::exists(fs::symlink_status(path, ec))) {
        error_ = "No such track";
        return std::nullopt;
    }
    if (!readTrackFile(path, data, why)) {
        error_ = why;
        return std::nullopt;
    }
    return LibraryTrack{{id, data.title, data.author, data.authorTimeMs, std::move(data.track)}, data.published};
}

bool TrackLibrary::isPublished(const std::string& id) const {
    const auto t = find(id);
    return t && t->published;
}

bool TrackLibrary::write(const CustomTrack& t, bool published) {
    if (folder_.empty()) return fail("Tracks cannot be saved: the game keeps no data folder");
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) return fail("Tracks cannot be saved: the folder " + folder_ + " cannot be made (" + ec.message() + ")");
    TrackFileData data{t.title, t.author, t.authorTimeMs, published, t.track};
    std::string why;
    if (!writeTrackFile(pathOf(t.id), data, why)) return fail(why);
    // Temporary files of writes cut off by a crash (".<id>.track.json.XXXXXX"): this write is whole now.
    const std::string stale = "." + t.id + kSuffix + ".";
    // Clean-up errors are ignored because the track is already stored. A failed removal does not
    // end the loop either: increment sets ec anew before the condition looks at it.
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().rfind(stale, 0) == 0) fs::remove(it->path(), ec);
    return true;
}

bool TrackLibrary::saveDraft(CustomTrack& t) {
    // Changes go to a copy, so the caller's track stays as it was on any failure below.
    CustomTrack next = t;
    if (!next.track.is_object()) return fail("The track has no piece list");
    if (next.id.empty()) next.track["title"] = next.title;  // a new track: its document's title, once
    next.id = idOf(next.track);
    if (next.id != t.id) next.authorTimeMs = 0;  // an edited track is unproven again
    // The content may match a track already stored, for example after an edit is undone. If that
    // one is published, the save keeps it so, with its author time, instead of turning it back
    // into a draft.
    const auto existing = find(next.id);
    const bool published = existing && existing->published;
    if (published) next.authorTimeMs = existing->track.authorTimeMs;
    // The new file is written before the old draft goes, so a failed write costs the player
    // nothing.
    if (!write(next, published)) return false;
    // The draft this one was edited from is superseded.
    if (!t.id.empty() && t.id != next.id)
        if (const auto old = find(t.id); old && !old->published) {
            std::error_code ec;
            fs::remove(pathOf(t.id), ec);
        }
    t = std::move(next);
    return true;
}

bool TrackLibrary::publish(CustomTrack& t, int64_t authorTimeMs) {
    if (authorTimeMs <= 0) return fail("Finish the track once to publish it: its time becomes the author time");
    if (authorTimeMs > kMaxAuthorTimeMs) return fail("The run took too long to be an author time (at most an hour)");
    CustomTrack next = t;
    if (!next.track.is_object()) return fail("The track has no piece list");
    if (next.id.empty()) next.track["title"] = next.title;
    next.id = idOf(next.track);
    // Unlike saveDraft, the stored time is not consulted: publishing a published track again
    // replaces its author time.
    next.authorTimeMs = authorTimeMs;
    if (!write(next, true)) return false;
    // When the id is unchanged, the write has already turned the draft's own file into the
    // published one and nothing is left to remove.
    if (!t.id.empty() && t.id != next.id)
        if (const auto old = find(t.id); old && !old->published) {
            std::error_code ec;
            fs::remove(pathOf(t.id), ec);
        }
    t = std::move(next);
    return true;
}

std::optional<LibraryTrack> TrackLibrary::duplicate(const std::string& id, const std::string& title) {
    auto original = find(id);
    if (!original) return std::nullopt;
    LibraryTrack copy = *original;
    const std::string base = title.empty() ? original->track.title + " copy" : title;
    std::string why;
    // A copy's own document title gives it its own id; numbered when that one is taken too.
    for (int n = 1; n < 100; ++n) {
        // For a track called "Loop" the names tried are "Loop copy", "Loop copy 2" and so on up to
        // "Loop copy 99". A name over the size limit becomes "Copy 1", "Copy 2" instead, where the
        // number still tells them apart.
        std::string name = n == 1 ? base : format("%s %d", base.c_str(), n);
        if (name.size() > kMaxTitleBytes) name = format("Copy %d", n);
        if (!checkName(name, "title", why)) {
            fail(why);
            return std::nullopt;
        }
        copy.track.title = name;
        copy.track.track["title"] = name;
        copy.track.id = idOf(copy.track.track);
        if (!find(copy.track.id)) break;
    }
    // The loop ends either at a free id or after 99 taken ones, with the last id tried still in
    // the copy; looking it up again tells the two apart.
    if (find(copy.track.id)) {
        fail("Too many copies of this track");
        return std::nullopt;
    }
    if (!write(copy.track, copy.published)) return std::nullopt;
    return copy;
}

bool TrackLibrary::rename(const std::string& id, const std::string& title) {
    auto t = find(id);
    if (!t) return false;
    std::string why;
    if (!checkName(title, "title", why)) return fail(why);
    t->track.title = title;
    return write(t->track, t->published);
}

bool TrackLibrary::remove(const std::string& id) {
    const std::string path = pathOf(id);
    std::error_code ec;
    // remove returns false both for a missing file and for a real failure; only the failure sets
    // ec, which picks the message.
    if (path.empty() || !fs::remove(path, ec)) return fail(ec ? "The track cannot be deleted: " + ec.message() : "No such track");
    return true;
}

ImportResult TrackLibrary::importTrack(const TrackFileData& data, bool overwrite, std::string* idOut) {
    CustomTrack t{idOf(data.track), data.title, data.author, data.authorTimeMs, data.track};
    // Set before any outcome, so the caller also has the id when the answer is Exists or Failed.
    if (idOut) *idOut = t.id;
    if (!overwrite && find(t.id)) {
        error_ = "You already have this track (\"" + find(t.id)->track.title + "\")";
        return ImportResult::Exists;
    }
    // An equal id means an equal document, so overwriting in effect replaces the header: title,
    // author, author time and published state.
    return write(t, data.published) ? ImportResult::Added : ImportResult::Failed;
}

std::optional<TrackFileData> TrackLibrary::readFile(const std::string& path) {
    TrackFileData data;
    std::string why;
    if (!readTrackFile(path, data, why)) {
        fail(why);
        return std::nullopt;
    }
    return data;
}

}  // namespace game::track
