/*
 * Opens and reads regular files while refusing other kinds and keeping to a byte limit. The stream
 * class opens without blocking, checks the open descriptor and only then keeps it; the whole-file
 * readers loop over that stream through one shared template. Failures travel as a sentence in
 * `why` plus a problem code, and a failed whole-file read leaves the output empty.
 */
#include "engine/io/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace sky {

const char* fileKindName(unsigned mode) {
    switch (mode & S_IFMT) {
        case S_IFREG: return "";
        case S_IFIFO: return "a FIFO";
        case S_IFDIR: return "a directory";
        case S_IFCHR: return "a character device";
        case S_IFBLK: return "a block device";
        case S_IFSOCK: return "a socket";
        case S_IFLNK: return "a symbolic link";
        default: return "an unknown kind of file";
    }
}

std::string fileKindOf(const std::string& path) {
    // stat follows symbolic links, so the answer describes the target; a path that can't be
    // examined gives "" just like a regular file.
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return "";
    return fileKindName(st.st_mode);
}

RegularFile::~RegularFile() { close(); }

// May be called repeatedly: the descriptor is reset to -1, so it is never closed twice.
void RegularFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool RegularFile::open(const std::string& path, std::string& why) {
    // Reopening is allowed; the previous file is closed and its size and problem forgotten first.
    close();
    path_ = path;
    size_ = 0;
    problem_ = ReadProblem::None;
    // O_NONBLOCK: opening a FIFO that has no writer, or a device that would wait, returns at once.
    int fd;
    // A signal can interrupt the call, in which case it is repeated. O_CLOEXEC keeps the
    // descriptor out of programs started later, and O_NOCTTY keeps a terminal from becoming the
    // controlling one.
    do fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // ENOTDIR means that a part of the path before the last is not a directory, so the file
        // can't exist either; a refusal such as EACCES counts as unreadable.
        problem_ = errno == ENOENT || errno == ENOTDIR ? ReadProblem::Missing : ReadProblem::Unreadable;
        why = "cannot open " + path + " (" + std::strerror(errno) + ")";
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        problem_ = ReadProblem::Unreadable;
        // The message is built before the close, which may overwrite errno.
        why = "cannot open " + path + " (" + std::strerror(errno) + ")";
        ::close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        problem_ = ReadProblem::NotRegular;
        why = path + " is not a regular file (" + fileKindName(st.st_mode) + ")";
        ::close(fd);
        return false;
    }
    // A regular file never blocks; reads go back to the ordinary kind.
    if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // Set only after every check has passed, so a failed open leaves the object closed.
    fd_ = fd;
    size_ = uint64_t(st.st_size);
    return true;
}

long RegularFile::read(void* buffer, size_t n, std::string& why) {
    if (fd_ < 0) {
        why = "cannot read " + path_ + " (not open)";
        return -1;
    }
    // May return fewer bytes than asked for before the end of the file; callers loop until 0.
    ssize_t got;
    do got = ::read(fd_, buffer, n);
    while (got < 0 && errno == EINTR);
    if (got < 0) {
        problem_ = ReadProblem::Unreadable;
        why = "cannot read " + path_ + " (" + std::strerror(errno) + ")";
        return -1;
    }
    return long(got);
}

namespace {

template <class Bytes>
bool readLimited(const std::string& path, size_t limit, Bytes& out, std::string& why, ReadProblem* problem) {
    out.clear();
    RegularFile f;
    // Reports the stream's own problem code. The size refusal further down sets its code directly,
    // since the stream itself saw no error there.
    auto done = [&](bool ok) {
        if (problem) *problem = ok ? ReadProblem::None : f.problem();
        return ok;
    };
    if (!f.open(path, why)) return done(false);
    // What the size says is only a hint for the first allocation; the limit is what the reads keep.
    const size_t want = limit == SIZE_MAX ? limit : limit + 1;
    // A file claiming more than the limit gets no reservation, so a huge claimed size can't cause
    // a huge allocation.
    if (f.sizeAtOpen() <= limit) out.reserve(size_t(f.sizeAtOpen()));
    char buffer[65536];
    // Reading one byte past the limit is what tells a full file from an oversized one: with a
    // limit of 100000, the reads ask for 65536 and then 34465 bytes, and getting all 100001 means
    // refusal. A limit of SIZE_MAX is used as it is, because adding 1 would wrap to 0 and nothing
    // would be read.
    while (out.size() < want) {
        const size_t ask = std::min(sizeof buffer, want - out.size());
        const long got = f.read(buffer, ask, why);
        if (got < 0) {
            out.clear();
            return done(false);
        }
        if (got == 0) break;
        out.insert(out.end(), buffer, buffer + got);
    }
    if (out.size() > limit) {
        out.clear();
        if (problem) *problem = ReadProblem::TooBig;
        why = path + " is larger than " + std::to_string(limit) + " bytes";
        return false;
    }
    return done(true);
}

}  // namespace

bool readRegularFile(const std::string& path, size_t limit, std::string& out, std::string& why, ReadProblem* problem) {
    return readLimited(path, limit, out, why, problem);
}

bool readRegularFile(const std::string& path, size_t limit, std::vector<uint8_t>& out, std::string& why,
                     ReadProblem* problem) {
    return readLimited(path, limit, out, why, problem);
}

}  // namespace sky
