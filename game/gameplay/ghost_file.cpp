/*
 * Packs a recorded run into a compact block of bytes with a checksum, reads such a block back with
 * checks on its contents, and moves bytes to and from disk. encodeGhost rounds the poses to whole
 * steps, stores seven channels one after another as differences, and compresses them behind a
 * fixed header; decodeGhost undoes this in reverse and hands over the run only once the last check
 * has passed. Header offsets, channel order and the difference scheme are written out in both
 * functions, so a change in one must be matched in the other.
 */
#include "game/gameplay/ghost_file.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/io/read_file.h"

namespace game {

namespace {

constexpr uint8_t kMagic[4] = {'S', 'K', 'G', 'H'};
constexpr int kChannels = 7;  // x, y, z, then the quaternion's x, y, z, w
// Both the offset of the checksum field and the number of header bytes it covers: bytes 0 to 43
// are summed, then the packed payload, so the field never covers itself.
constexpr size_t kChecksumAt = 44;

// Little-endian fields ----------------------------------------------------------------------------

void put16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }
void put32(uint8_t* p, uint32_t v) { for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i)); }
// Stores the float's bit pattern, so a value comes back exactly, with no rounding.
void putF(uint8_t* p, float f) { uint32_t v; std::memcpy(&v, &f, 4); put32(p, v); }
uint16_t get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t get32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
float getF(const uint8_t* p) { uint32_t v = get32(p); float f; std::memcpy(&f, &v, 4); return f; }

uint32_t checksum(const uint8_t* header, const uint8_t* payload, size_t payloadSize) {
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, header, kChecksumAt);
    crc = crc32(crc, payload, static_cast<uInt>(payloadSize));
    return static_cast<uint32_t>(crc);
}

// Zigzag varints of second differences: a car's pose changes smoothly, so most are 0 or +-1.
void putVarint(std::vector<uint8_t>& out, int64_t v) {
    // Zigzag moves the sign into the lowest bit, so small negative values stay short: 0, -1, 1, -2
    // become 0, 1, 2, 3. For v = 100, z is 200 and goes out as the two bytes 0xC8, 0x01.
    uint64_t z = (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63);
    while (z >= 0x80) {
        out.push_back(uint8_t(z | 0x80));
        z >>= 7;
    }
    out.push_back(uint8_t(z));
}

bool getVarint(const uint8_t*& p, const uint8_t* end, int64_t& v) {
    uint64_t z = 0;
    // Ten groups of seven bits cover a 64-bit value, so a tenth byte that still announces another
    // is refused, as is input that ends mid-value. On failure v is left unset, though p may have
    // moved.
    for (int shift = 0; shift < 64; shift += 7) {
        if (p == end) return false;
        const uint8_t b = *p++;
        z |= uint64_t(b & 0x7f) << shift;
        if (!(b & 0x80)) {
            v = static_cast<int64_t>(z >> 1) ^ -static_cast<int64_t>(z & 1);
            return true;
        }
    }
    return false;
}

std::string ioError(const char* what, const std::string& path) {
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

}  // namespace

// Shared by both directions, so a run the encoder accepts is held to the same position bounds when
// read. The rotation only has to be finite here; its length is checked in decodeGhost.
bool ghostPoseSane(const GhostPose& pose) {
    const sky::Vec3& p = pose.position;
    const sky::Quat& q = pose.rotation;
    for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w})
        if (!std::isfinite(v)) return false;
    return std::fabs(p.x) <= kGhostMaxDistance && std::fabs(p.y) <= kGhostMaxDistance &&
           std::fabs(p.z) <= kGhostMaxDistance;
}

std::string ghostFileName(int mode, int level) {
    char name[64];
    // The level is padded to at least two digits: mode 1, level 7 gives ghost_mode1_level07.bin,
    // while level 120 keeps all three.
    std::snprintf(name, sizeof name, "ghost_mode%d_level%02d.bin", mode, level);
    return name;
}

// An empty result means failure, with the reason in why if the caller passed one; a successful
// result holds at least the header.
std::vector<uint8_t> encodeGhost(const GhostRun& run, std::string* why) {
    auto fail = [why](const std::string& reason) {
        if (why) *why = reason;
        return std::vector<uint8_t>{};
    };
    if (run.poses.empty()) return fail("no poses");
    if (run.poses.size() > kGhostMaxPoses) return fail("more than " + std::to_string(kGhostMaxPoses) + " poses");
    // The header keeps the level in 16 bits and the mode and car in 8 each; without this check the
    // casts below would silently cut larger values.
    if (run.level < 0 || run.level > 0xffff || run.mode < 0 || run.mode > 0xff || run.car < 0 || run.car > 0xff)
        return fail("level, mode or car out of range");
    for (const GhostPose& pose : run.poses)
        if (!ghostPoseSane(pose)) return fail("a pose is not finite or too far away");

    // Quantise: positions relative to the first one, quaternions kept on one hemisphere from step to
    // step so the components change smoothly.
    const size_t n = run.poses.size();
    const sky::Vec3 origin = run.poses[0].position;
    std::vector<int64_t> channel[kChannels];
    for (auto& c : channel) c.reserve(n);
    sky::Quat prev = run.poses[0].rotation;
    for (const GhostPose& pose : run.poses) {
        sky::Quat q = pose.rotation.normalized();
        // q and -q are the same rotation, so flipping the sign loses nothing, while an unflipped
        // jump would put large differences into the rotation channels.
        if (q.x * prev.x + q.y * prev.y + q.z * prev.z + q.w * prev.w < 0.0f) q = {-q.x, -q.y, -q.z, -q.w};
        prev = q;
        // Each offset is taken from the first pose, not the previous one, so rounding errors do
        // not add up along the run.
        const sky::Vec3 d = pose.position - origin;
        channel[0].push_back(std::llround(d.x / kGhostPositionStep));
        channel[1].push_back(std::llround(d.y / kGhostPositionStep));
        channel[2].push_back(std::llround(d.z / kGhostPositionStep));
        channel[3].push_back(std::llround(q.x / kGhostRotationStep));
        channel[4].push_back(std::llround(q.y / kGhostRotationStep));
        channel[5].push_back(std::llround(q.z / kGhostRotationStep));
        channel[6].push_back(std::llround(q.w / kGhostRotationStep));
    }
    std::vector<uint8_t> raw;
    raw.reserve(n * kChannels * 2);
    for (const auto& c : channel) {
        int64_t a = 0, b = 0;  // the two values before
        for (int64_t v : c) {
            // Steady motion leaves values near zero: 0, 10, 21, 33 is stored as 0, 10, 1, 1. The
            // history restarts at zero for each channel, so the first value is stored whole.
            putVarint(raw, v - 2 * b + a);
            a = b;
            b = v;
        }
    }

    // packedSize goes into compress2 as the room available and comes back as the bytes used, which
    // is why out is cut down afterwards.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> out(kGhostHeaderSize + packedSize);
    if (compress2(out.data() + kGhostHeaderSize, &packedSize, raw.data(), static_cast<uLong>(raw.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        return fail("compression failed");
    out.resize(kGhostHeaderSize + packedSize);

    uint8_t* h = out.data();
    std::memcpy(h, kMagic, 4);
    put16(h + 4, kGhostVersion);
    put16(h + 6, static_cast<uint16_t>(kGhostHeaderSize));
    put16(h + 8, static_cast<uint16_t>(run.level));
    h[10] = static_cast<uint8_t>(run.mode);
    h[11] = static_cast<uint8_t>(run.car);
    put32(h + 12, static_cast<uint32_t>(n));
    putF(h + 16, run.stepSeconds);
    putF(h + 20, run.runSeconds);
    putF(h + 24, origin.x);
    putF(h + 28, origin.y);
    putF(h + 32, origin.z);
    put32(h + 36, static_cast<uint32_t>(raw.size()));
    put32(h + 40, static_cast<uint32_t>(packedSize));
    // Must come after all the other header fields are written, since it sums them.
    put32(h + kChecksumAt, checksum(h, h + kGhostHeaderSize, packedSize));
    return out;
}

bool decodeGhost(const uint8_t* data, size_t size, int level, int mode, GhostRun& out, std::string& why) {
    if (size < 6 || std::memcmp(data, kMagic, 4) != 0) {
        why = size < 6 ? "truncated (" + std::to_string(size) + " bytes)" : "not a ghost file";
        return false;
    }
    const uint16_t version = get16(data + 4);
    // Tested before the header size, using only the first six bytes, so a file from a newer format
    // is reported as such even if its header has another length.
    if (version > kGhostVersion) {
        why = "written by a newer version of the game (format " + std::to_string(version) + ", this one reads " +
              std::to_string(kGhostVersion) + ")";
        return false;
    }
    if (size < kGhostHeaderSize) {
        why = "truncated (" + std::to_string(size) + " of " + std::to_string(kGhostHeaderSize) + " header bytes)";
        return false;
    }
    if (version != kGhostVersion || get16(data + 6) != kGhostHeaderSize) {
        why = "not a ghost file (format " + std::to_string(version) + ")";
        return false;
    }
    const uint32_t rawSize = get32(data + 36);
    const uint32_t packedSize = get32(data + 40);
    // The header is known to be complete here, so the subtraction cannot wrap. Too few bytes must
    // be ruled out before the checksum reads packedSize bytes.
    if (size - kGhostHeaderSize < packedSize) {
        why = "truncated (" + std::to_string(size) + " of " + std::to_string(kGhostHeaderSize + packedSize) + " bytes)";
        return false;
    }
    if (size - kGhostHeaderSize > packedSize || get32(data + kChecksumAt) != checksum(data, data + kGhostHeaderSize, packedSize)) {
        why = "damaged (wrong checksum)";
        return false;
    }
    const int fileLevel = get16(data + 8);
    const int fileMode = data[10];
    if (fileLevel != level || fileMode != mode) {
        why = "belongs to level " + std::to_string(fileLevel) + " in mode " + std::to_string(fileMode) + ", not level " +
              std::to_string(level) + " in mode " + std::to_string(mode);
        return false;
    }
    const uint32_t n = get32(data + 12);
    const float step = getF(data + 16);
    const float runSeconds = getF(data + 20);
    const sky::Vec3 origin{getF(data + 24), getF(data + 28), getF(data + 32)};
    // Checked before rawSize is used to allocate the buffer. A varint takes at most ten bytes, so
    // 100 poses can need no more than 100 * 7 * 10 = 7000 raw bytes.
    if (n == 0 || n > kGhostMaxPoses || rawSize > n * kChannels * 10u) {
        why = "damaged (" + std::to_string(n) + " poses)";
        return false;
    }
    // Written as a negated range so that a NaN step fails too. The default rotation is there only
    // to let ghostPoseSane test the origin.
    if (!(step > 0.0f && step < 1.0f) || !std::isfinite(runSeconds) ||
        !ghostPoseSane({origin, sky::Quat{}})) {
        why = "absurd poses (step, time or first position not a sane number)";
        return false;
    }

    std::vector<uint8_t> raw(rawSize);
    uLongf unpacked = rawSize;
    // The size comparison also catches a payload that unpacks without error but to fewer bytes
    // than the header claims.
    if (uncompress(raw.data(), &unpacked, data + kGhostHeaderSize, packedSize) != Z_OK || unpacked != rawSize) {
        why = "damaged (payload does not unpack)";
        return false;
    }
    GhostRun run;
    run.level = fileLevel;
    run.mode = fileMode;
    run.car = data[11];
    run.stepSeconds = step;
    run.runSeconds = runSeconds;
    const uint8_t* p = raw.data();
    const uint8_t* end = raw.data() + raw.size();
    std::vector<float> values(size_t(n) * kChannels);  // channel by channel, as stored
    for (int c = 0; c < kChannels; ++c) {
        int64_t a = 0, b = 0;
        const float unit = c < 3 ? kGhostPositionStep : kGhostRotationStep;
        // Two positions within the allowed distance differ by at most twice that distance on an
        // axis, so three times leaves a margin; a unit quaternion's components stay within 1, so 2
        // does the same.
        const int64_t limit = c < 3 ? int64_t(3 * kGhostMaxDistance / kGhostPositionStep) : int64_t(2 / kGhostRotationStep);
        float* column = values.data() + size_t(c) * n;
        for (uint32_t i = 0; i < n; ++i) {
            int64_t d;
            if (p < end && *p < 0x80) {
                d = static_cast<int64_t>(*p >> 1) ^ -static_cast<int64_t>(*p & 1);  // the common one-byte case
                ++p;
            } else if (!getVarint(p, end, d) || d > (int64_t(1) << 40) || d < -(int64_t(1) << 40)) {
                why = "damaged (payload ends early)";
                return false;
            }
            // Inverse of the encoder's difference: 0, 10, 1, 1 rebuilds 0, 10, 21, 33. The result
            // is tested before it joins the history, so one bad value cannot grow from step to
            // step.
            const int64_t v = d + 2 * b - a;
            if (v > limit || v < -limit) {
                why = "absurd poses (kilometres away at step " + std::to_string(i) + ")";
                return false;
            }
            a = b;
            b = v;
            column[i] = static_cast<float>(v) * unit;
        }
    }
    if (p != end) {
        why = "damaged (payload longer than its poses)";
        return false;
    }
    run.poses.resize(n);
    const float* col[kChannels];
    for (int c = 0; c < kChannels; ++c) col[c] = values.data() + size_t(c) * n;
    for (uint32_t i = 0; i < n; ++i) {
        GhostPose& pose = run.poses[i];
        pose.position = {origin.x + col[0][i], origin.y + col[1][i], origin.z + col[2][i]};
        const sky::Quat q{col[3][i], col[4][i], col[5][i], col[6][i]};
        const float norm2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
        // The squared bounds allow a length from 0.9 to 1.1, room for rounding, and keep the
        // square root below away from zero.
        if (!ghostPoseSane(pose) || norm2 < 0.81f || norm2 > 1.21f) {
            why = "absurd poses (at step " + std::to_string(i) + ")";
            return false;
        }
        const float inv = 1.0f / std::sqrt(norm2);
        pose.rotation = {q.x * inv, q.y * inv, q.z * inv, q.w * inv};
    }
    // The only write to out, so a refused file leaves the caller's run as it was.
    out = std::move(run);
    return true;
}

bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& why,
                         const std::function<void(size_t)>& afterChunk) {
    // The temporary file sits beside the target, so the rename stays in one directory and swaps
    // the file in one step; until then a failure leaves the old file untouched.
    const std::string tmp = path + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);  // a link left there is not written through
    if (fd < 0) {
        why = ioError("cannot create", tmp);
        return false;
    }
    constexpr size_t kChunk = 4096;
    size_t done = 0;
    while (done < bytes.size()) {
        const size_t n = std::min(kChunk, bytes.size() - done);
        const ssize_t w = ::write(fd, bytes.data() + done, n);
        // Interrupted before anything was written, so the same chunk is tried again. A short write
        // needs no special case, as done advances by what was really written.
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            why = ioError("cannot write", tmp);
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        done += static_cast<size_t>(w);
        if (afterChunk) afterChunk(done);
    }
    // On disk before the rename, so the rename never exposes a file whose data is still in flight.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        why = ioError("cannot flush", tmp);
        ::unlink(tmp.c_str());
        return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        why = ioError("cannot rename over", path);
        ::unlink(tmp.c_str());
        return false;
    }
    const std::string dir = std::filesystem::path(path).parent_path().string();
    // Best effort: the new file is already in place, so a failure here does not change the result.
    // A bare file name has no parent path, hence the current directory.
    if (const int d = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); d >= 0) {
        ::fsync(d);  // the rename itself made durable
        ::close(d);
    }
    return true;
}

bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& why, bool* missing) {
    // No ghost is this big: a larger file (or one that never ends) is refused after limit + 1 bytes.
    constexpr size_t kMaxGhostBytes = 8u << 20;
    sky::ReadProblem problem = sky::ReadProblem::None;
    const bool ok = sky::readRegularFile(path, kMaxGhostBytes, bytes, why, &problem);
    // Set on success and failure alike, so the caller can tell a file that does not exist from one
    // that could not be read.
    if (missing) *missing = problem == sky::ReadProblem::Missing;
    return ok;
}

}  // namespace game
