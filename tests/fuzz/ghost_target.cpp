// Ghost files: the bytes decoded as they are, and once more with the checksum made right and the rest
// of the input deflated as the payload, so the pose decoder behind the checksum and zlib is reached too.
// A file that decodes must encode again.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <zlib.h>

#include "game/gameplay/ghost_file.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

void decodeOne(const uint8_t* data, size_t size) {
    if (size < game::kGhostHeaderSize) return;
    // The level and mode the file claims, so the reader goes past that check.
    int level = data[8] | (data[9] << 8);
    int mode = data[10];
    game::GhostRun run;
    std::string why;
    if (!game::decodeGhost(data, size, level, mode, run, why)) return;
    std::string again;
    if (game::encodeGhost(run, &again).empty()) {
        std::fprintf(stderr, "fuzz ghost: a decoded run does not encode (%s)\n", again.c_str());
        std::abort();
    }
}

}  // namespace

SKY_FUZZ_TARGET(ghost) {
    decodeOne(data, size);
    if (size < game::kGhostHeaderSize) return 0;
    // Header as given, payload = the rest deflated, sizes and checksum (zlib's CRC-32 of the first 44
    // header bytes and the payload) made to fit.
    const uint8_t* rest = data + game::kGhostHeaderSize;
    uLong restSize = uLong(size - game::kGhostHeaderSize);
    std::vector<uint8_t> file(game::kGhostHeaderSize + compressBound(restSize));
    uLongf packed = uLongf(file.size() - game::kGhostHeaderSize);
    if (compress(file.data() + game::kGhostHeaderSize, &packed, rest, restSize) != Z_OK) return 0;
    std::memcpy(file.data(), data, game::kGhostHeaderSize);
    put32(file.data() + 36, uint32_t(restSize));
    put32(file.data() + 40, uint32_t(packed));
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, file.data(), 44);
    crc = crc32(crc, file.data() + game::kGhostHeaderSize, uInt(packed));
    put32(file.data() + 44, uint32_t(crc));
    file.resize(game::kGhostHeaderSize + packed);
    decodeOne(file.data(), file.size());
    return 0;
}
