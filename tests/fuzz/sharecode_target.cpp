// Share codes (game/track/share_code.h): any text read as a code; a code that reads is encoded again and
// must read back to the same track.
#include <string>

#include "game/track/share_code.h"
#include "tests/fuzz/fuzz_target.h"

SKY_FUZZ_TARGET(sharecode) {
    game::track::TrackFileData d;
    std::string why;
    if (!game::track::decodeShareCode(std::string(reinterpret_cast<const char*>(data), size), d, why)) return 0;
    const std::string code = game::track::encodeShareCode(d, why);
    game::track::TrackFileData back;
    if (code.empty()) return 0;  // written again it may be a few bytes longer than the limit
    if (!game::track::decodeShareCode(code, back, why) || back.track != d.track) __builtin_trap();
    return 0;
}
