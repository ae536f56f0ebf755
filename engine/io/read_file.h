// Reading the files the game is given: scenes, templates, materials, the build list, scenarios, ghosts,
// track files, the store's log. One way for all of them, so no reader can be made to hang or to read
// without end:
//   - the file is opened without blocking (O_NONBLOCK), so a FIFO with no writer or a device returns at
//     once, and then checked with fstat on the open descriptor (no gap between the check and the read);
//   - anything but a regular file is refused, with what it is: "PATH is not a regular file (a FIFO)";
//   - the limit is kept while reading: at most limit + 1 bytes are ever read, and a file that yields
//     more than the limit is refused, whatever its size claimed.
// Its own small library (sky_read_file), below the store and the core, so every module may call it.
// Pure functions over the file system, callable from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sky {

// What stood in the way of a read; the message in `why` says it in words.
enum class ReadProblem { None, Missing, NotRegular, TooBig, Unreadable };

// "a FIFO", "a directory", "a character device", "a block device", "a socket", "a symbolic link",
// "an unknown kind of file", or "" for a regular file: the kind of file behind `mode` (st_mode).
const char* fileKindName(unsigned mode);

// The kind of the file `path` names (symbolic links followed), "" when it is a regular file or when
// there is none: lets a caller that checks before it reads say what it found.
std::string fileKindOf(const std::string& path);

// A regular file open for reading, a stream of its bytes. Closed when it goes.
class RegularFile {
public:
    RegularFile() = default;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    ~RegularFile();

    // False with `why` ("cannot open PATH (REASON)", "PATH is not a regular file (a FIFO)") when the
    // file is missing, unreadable or not a regular file; never blocks.
    bool open(const std::string& path, std::string& why);
    ReadProblem problem() const { return problem_; }
    // Up to `n` bytes into `buffer`: their count, 0 at the end, -1 on a read error (then `why`).
    long read(void* buffer, size_t n, std::string& why);
    // The size fstat gave at open (a hint: the file may still grow or shrink).
    uint64_t sizeAtOpen() const { return size_; }
    bool isOpen() const { return fd_ >= 0; }
    void close();

private:
    int fd_ = -1;
    uint64_t size_ = 0;
    std::string path_;
    ReadProblem problem_ = ReadProblem::None;
};

// The whole of the regular file `path`, at most `limit` bytes. False with `why` set when it is missing
// or unreadable ("cannot open PATH (REASON)"), not a regular file ("PATH is not a regular file (a
// FIFO)") or longer than the limit ("PATH is larger than LIMIT bytes"); `problem`, when given, says
// which. Never reads more than limit + 1 bytes.
bool readRegularFile(const std::string& path, size_t limit, std::string& out, std::string& why,
                     ReadProblem* problem = nullptr);
bool readRegularFile(const std::string& path, size_t limit, std::vector<uint8_t>& out, std::string& why,
                     ReadProblem* problem = nullptr);

}  // namespace sky
