/*
 * Saves linked GL programs to disk and loads them back in place of compiling. build() hashes the
 * driver and the sources into a key, tries load(), and on any mismatch compiles and calls store().
 * Trouble with files never fails a build; it only costs a compile. The driver text and the state
 * of the folder are remembered between calls.
 */
#include "engine/render/program_cache.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/io/read_file.h"

namespace sky {

namespace {

// Exactly eight characters with no terminating zero, so compare it with memcmp, not as a C string.
constexpr char kMagic[8] = {'S', 'K', 'Y', 'P', 'R', 'O', 'G', '1'};

// The file's fixed head; the driver's bytes follow.
struct Head {
    // The struct is written and read as raw bytes, so changing its fields changes the file format;
    // change the tag with it.
    char magic[8];
    uint64_t key;
    uint64_t checksum;  // of the bytes that follow
    uint32_t format;
    uint32_t size;
};

// Passing an earlier result as `h` continues that hash, which is how keyOf chains its four texts.
uint64_t fnv(const void* data, size_t n, uint64_t h = 1469598103934665603ull) {
    auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

uint64_t fnvText(std::string_view s, uint64_t h) {
    h = fnv(s.data(), s.size(), h);
    return fnv("", 1, h);  // the terminating zero too, so "ab"+"c" and "a"+"bc" differ
}

}  // namespace

ProgramCache::ProgramCache(std::string folder) : folder_(std::move(folder)) {}

bool ProgramCache::holds(const char* label) const {
    // With an error code, a failed file query answers false instead of throwing.
    std::error_code ec;
    return !folder_.empty() && std::filesystem::is_regular_file(pathOf(label), ec);
}

std::string ProgramCache::pathOf(const char* label) const {
    // Named by label alone, so changed sources overwrite the old file. Two programs sharing a
    // label would keep replacing each other's.
    return (std::filesystem::path(folder_) / (std::string(label) + ".glprogram")).string();
}

uint64_t ProgramCache::keyOf(const char* vertex, const char* fragment, const std::string& defines) {
    if (driver_.empty()) {
        auto str = [](GLenum what) {
            // glGetString can return null, for instance with no current context, and std::string
            // must not be built from that.
            const char* s = reinterpret_cast<const char*>(glGetString(what));
            return std::string(s ? s : "?");
        };
        driver_ = str(GL_VENDOR) + "|" + str(GL_RENDERER) + "|" + str(GL_VERSION);
    }
    uint64_t h = fnvText(driver_, 1469598103934665603ull);
    h = fnvText(defines, h);
    h = fnvText(vertex, h);
    return fnvText(fragment, h);
}

bool ProgramCache::load(GlProgram& program, const std::string& path, uint64_t key) {
    constexpr size_t kMaxProgramBytes = 64u << 20;  // a linked program is some kilobytes
    std::string bytes, why;
    // A missing file is an ordinary miss, so the reason is dropped.
    if (!readRegularFile(path, kMaxProgramBytes, bytes, why)) return false;
    Head head{};
    if (bytes.size() < sizeof head) return false;
    std::memcpy(&head, bytes.data(), sizeof head);
    // The size must match exactly: a 32-byte head announcing 1000 bytes needs a file of 1032, so a
    // truncated file stops here.
    if (std::memcmp(head.magic, kMagic, sizeof kMagic) != 0 || head.key != key ||
        bytes.size() - sizeof head != head.size || head.size == 0)
        return false;
    const char* payload = bytes.data() + sizeof head;
    if (fnv(payload, head.size) != head.checksum) return false;
    // The driver may still refuse the bytes; build() then compiles from the sources.
    return program.loadBinary(GLenum(head.format), payload, GLsizei(head.size));
}

void ProgramCache::store(const GlProgram& program, const std::string& path, uint64_t key) {
    GLenum format = 0;
    std::vector<uint8_t> data;
    if (!program.binary(format, data)) return;  // this driver keeps no binaries
    if (!folderReady_) {
        std::error_code ec;
        std::filesystem::create_directories(folder_, ec);
        if (ec) {
            if (!folderFailed_) logWarn("Shader programs are not cached: the folder " + folder_ + " could not be made (" + ec.message() + ")");
            // Logged once; from then on build() skips the cache and compiles directly.
            folderFailed_ = true;
            return;
        }
        folderReady_ = true;
    }
    Head head{};
    std::memcpy(head.magic, kMagic, sizeof kMagic);
    head.key = key;
    head.format = uint32_t(format);
    head.size = uint32_t(data.size());
    head.checksum = fnv(data.data(), data.size());
    // Written beside and renamed over, so a crash mid-write leaves the old file or none.
    const std::string tmp = path + ".tmp";
    {
        // The enclosing block closes the stream before the rename below.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&head), sizeof head);
        out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
        if (!out) {
            out.close();
            std::remove(tmp.c_str());
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) std::remove(tmp.c_str());
}

bool ProgramCache::build(GlProgram& program, const char* label, const char* vertex, const char* fragment,
                         const std::string& defines, std::string& error) {
    if (folder_.empty() || folderFailed_) {
        if (!program.build(label, vertex, fragment, defines, error)) return false;
        ++compiled_;
        return true;
    }
    const uint64_t key = keyOf(vertex, fragment, defines);
    const std::string path = pathOf(label);
    if (load(program, path, key)) {
        ++loaded_;
        return true;
    }
    if (!program.build(label, vertex, fragment, defines, error)) return false;
    ++compiled_;
    // No result to check: the program is already usable, and a failed save means compiling again
    // next time.
    store(program, path, key);
    return true;
}

}  // namespace sky
