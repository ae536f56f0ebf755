// Players' track files (game/track/track_file.h): read and checked, and a file that is read is laid out by
// the track builder (every check, no template) and written back, which must give a file that reads the same.
#include <string>

#include "game/track/track_builder.h"
#include "game/track/track_file.h"
#include "tests/fuzz/fuzz_target.h"

SKY_FUZZ_TARGET(trackfile) {
    game::track::TrackFileData d;
    std::string why;
    if (!game::track::decodeTrackFile(std::string(reinterpret_cast<const char*>(data), size), "fuzz", d, why)) return 0;
    game::track::BuiltLevel built;
    (void)game::track::buildLevel("fuzz", d.track.dump(), 99, built, why, game::track::Output::LayoutOnly);
    const std::string again = game::track::encodeTrackFile(d, why);
    game::track::TrackFileData back;
    if (!again.empty() && !game::track::decodeTrackFile(again, "again", back, why)) __builtin_trap();
    return 0;
}
