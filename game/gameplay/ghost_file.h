// Ghost files: the poses of one level run, one per fixed step, in a small binary file in the data folder
// ("ghosts/ghost_mode<m>_level<ll>.bin" beside the preference store). Layout: a 48-byte header (magic
// "SKGH", version, level, mode, car, sample count, step, run time, the first position, sizes, a CRC-32 of
// header and payload) and a deflated payload of quantised poses, each channel stored as second
// differences. Readers check everything and say why a file is refused; writers replace the old file
// only once the new one is complete (temporary file, fsync, rename). Any thread, no engine calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace game {

struct GhostPose {
    sky::Vec3 position;
    sky::Quat rotation;
};

struct GhostRun {
    int level = 0;
    int mode = 0;
    int car = 0;
    float stepSeconds = 0.01f;  // game time between two poses (the fixed step)
    float runSeconds = 0.0f;    // the run's time at the finish
    std::vector<GhostPose> poses;
};

inline constexpr uint16_t kGhostVersion = 1;
inline constexpr size_t kGhostHeaderSize = 48;
inline constexpr float kGhostPositionStep = 1.0f / 256.0f;  // metres: a position is within 2 mm
inline constexpr float kGhostRotationStep = 1.0f / 16384.0f;  // per quaternion component
inline constexpr float kGhostMaxDistance = 2000.0f;  // metres from the level's origin; further is absurd
inline constexpr size_t kGhostMaxPoses = 60000;      // ten minutes at 100 steps a second

// A pose the format can hold: finite and within kGhostMaxDistance of the origin.
bool ghostPoseSane(const GhostPose& pose);

// The file's bytes for a run; empty (with `why`) when a pose is not sane or there are too many.
std::vector<uint8_t> encodeGhost(const GhostRun& run, std::string* why = nullptr);
// Checks and decodes a file's bytes. Refuses (false, with a reason for the log) a truncated or damaged
// file, a newer version, one of another level or mode, and absurd poses.
bool decodeGhost(const uint8_t* data, size_t size, int level, int mode, GhostRun& out, std::string& why);

// "ghost_mode0_level03.bin"
std::string ghostFileName(int mode, int level);
// A player's track's ghost, by the track's id: "ghost_track_<id>.bin".
inline std::string trackGhostFileName(const std::string& id) { return "ghost_track_" + id + ".bin"; }

// Writes `bytes` to `path` through "<path>.tmp": written in chunks, flushed to disk, then renamed over
// the old file, so a crash at any point leaves the old file or the new one, never half of one.
// `afterChunk` (tests) is called with the bytes written so far after each chunk.
bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& why,
                         const std::function<void(size_t)>& afterChunk = {});
// The whole file; false (with why) when it cannot be read. A missing file sets `missing`.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& why, bool* missing = nullptr);

}  // namespace game
