// Track files: a player's track in the data folder. The body is a track document of the built-in levels'
// format (assets/levels/levelNN.track.json: "title", "width", "pieces", ...) and one more key, "header":
//   {"version": 1, "title": "Loop Lane", "author": "Sam", "authorTimeMs": 41230, "state": "published"}
// A file is at most kMaxTrackFileBytes; a bigger one is refused at write and at read (the read stops at
// the limit + 1 byte, it never reads a whole file first). Only regular files are read. A write replaces
// the old file only once the new one is complete on disk (a temporary file in the same folder, fsync,
// rename, then the folder synced), so a crash at any point leaves the old file or the new one. A damaged,
// truncated or hostile file gives one line naming the file and the problem, and the caller's data is
// left as it was. Any thread, no engine calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace game::track {

inline constexpr size_t kMaxTrackFileBytes = 64 * 1024;
inline constexpr int kTrackFileVersion = 1;
inline constexpr size_t kMaxTitleBytes = 64;   // a title or an author name, in UTF-8 bytes
inline constexpr int64_t kMaxAuthorTimeMs = 60LL * 60 * 1000;  // an hour: a longer proving run is absurd

// What a track file holds.
struct TrackFileData {
    std::string title, author;
    int64_t authorTimeMs = 0;  // 0 while unproven
    bool published = false;    // in "My tracks" (only with an author time)
    nlohmann::json track;      // the track document, without the header
};

// The file's text for `data`; empty (with `why`) when a header field is out of range or the text would be
// bigger than kMaxTrackFileBytes. `compact`: no line breaks (share codes).
std::string encodeTrackFile(const TrackFileData& data, std::string& why, bool compact = false);
// Checks and reads a file's text (`name` is the file the message names): the JSON, the header's fields and
// ranges, a track document with a "pieces" list. False with one line in `why`; `out` untouched then.
bool decodeTrackFile(const std::string& text, const std::string& name, TrackFileData& out, std::string& why);

// At most `limit` bytes of a regular file: false with `why` for a missing file, a folder, a device or a
// link to one, or a file longer than `limit` (found by reading limit + 1 bytes, no more).
bool readBoundedFile(const std::string& path, size_t limit, std::string& bytes, std::string& why);
// Writes `bytes` to `path` atomically (above). `afterChunk` (tests) is called with the bytes written so far.
bool writeFileAtomic(const std::string& path, const std::string& bytes, std::string& why,
                     const std::function<void(size_t)>& afterChunk = {});

bool writeTrackFile(const std::string& path, const TrackFileData& data, std::string& why);
bool readTrackFile(const std::string& path, TrackFileData& out, std::string& why);

// Checks a title or author name: not empty after trimming, at most kMaxTitleBytes, valid UTF-8, no control
// characters. The reason in words a player reads ("The title is too long (at most 64 characters)").
bool checkName(const std::string& text, const char* what, std::string& why);

}  // namespace game::track
