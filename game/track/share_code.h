// Share codes: a track as one line of text a player can paste into a chat and back. Layout:
//   "SKT" + version digit ("1") + "-" + base64url without padding of
//     [4 bytes: CRC-32 of the track text, little-endian][4 bytes: the text's length, little-endian]
//     [the text deflated (a zlib stream)]
// where the text is the track file's text (track_file.h: header and track document, compact). Reading
// a code trims blanks around it and line breaks inside it (chat programs wrap long lines), then checks
// the prefix, the version, the base64url, the lengths (a code is at most kMaxShareCodeChars; the text
// at most a track file's limit, and inflating stops there), the checksum and the track file itself. A
// refused code gives one line a player understands and changes nothing. Any thread, no engine calls
// except the clipboard helpers (main thread).
#pragma once

#include <cstddef>
#include <string>

#include "game/track/track_file.h"

namespace game::track {

inline constexpr int kShareCodeVersion = 1;
inline constexpr size_t kMaxShareCodeChars = 96 * 1024;

// The code of a track; empty (with `why`) when the track cannot be written as a file.
std::string encodeShareCode(const TrackFileData& data, std::string& why);
// False with one line in `why` for a code that is damaged, cut short, of a newer version, too large or
// not a track; `out` untouched then.
bool decodeShareCode(const std::string& code, TrackFileData& out, std::string& why);
// Whether a text looks like a share code at all (its prefix), for telling a code from a file's path.
bool looksLikeShareCode(const std::string& text);

// The clipboard: the system's through SDL when a window runs, else the headless platform's stand-in
// (the last text put on it; the scenario runner reads the same list). False / "" when there is none.
// In the browser the page keeps the text the game copied or the player pasted into it; with none, its
// paste box opens (pasteBoxShown), where the player pastes a code and imports it from there.
bool putOnClipboard(const std::string& text);
std::string clipboardText();
bool pasteBoxShown();

}  // namespace game::track
