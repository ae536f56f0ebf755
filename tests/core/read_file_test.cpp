// The one reader of the game's files: a regular file is read whole up to its limit; a FIFO (with or
// without a writer), a device behind a symbolic link or a folder is refused at once, saying what it
// is; a file past the limit is refused after limit + 1 bytes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/io/read_file.h"

namespace sky::test {
namespace {

namespace fs = std::filesystem;

struct Scratch {
    fs::path dir = fs::temp_directory_path() / ("sky_read_file_" + std::to_string(::getpid()));
    Scratch() {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Scratch() { fs::remove_all(dir); }
};

struct ReadCase {
    const char* name;
    // Makes the file under `dir` and returns its path.
    std::string (*make)(const fs::path& dir);
    size_t limit;
    ReadProblem problem;
    const char* message;  // a part of `why` ("" when it reads)
    size_t bytes;         // read, when it reads
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

std::string text(const fs::path& dir, size_t n) {
    const fs::path p = dir / "file.txt";
    std::ofstream(p, std::ios::binary) << std::string(n, 'x');
    return p.string();
}

std::string fifo(const fs::path& dir) {
    const fs::path p = dir / "pipe";
    mkfifo(p.c_str(), 0600);
    return p.string();
}

std::string linkTo(const fs::path& dir, const char* target) {
    const fs::path p = dir / "link.json";
    fs::create_symlink(target, p);
    return p.string();
}

class ReadRegularFile : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadRegularFile, ReadsRegularFilesWithinTheLimitAndRefusesTheRestAtOnce) {
    const ReadCase& c = GetParam();
    Scratch s;
    const std::string path = c.make(s.dir);
    std::string out = "old", why;
    ReadProblem problem = ReadProblem::Unreadable;
    const bool ok = readRegularFile(path, c.limit, out, why, &problem);
    EXPECT_EQ(ok, c.problem == ReadProblem::None) << why;
    EXPECT_EQ(problem, c.problem) << why;
    if (ok) EXPECT_EQ(out.size(), c.bytes);
    else EXPECT_TRUE(out.empty());
    EXPECT_NE(why.find(c.message), std::string::npos) << why;
    // The streaming form refuses the same files on open.
    RegularFile f;
    std::string openWhy;
    const bool opens = f.open(path, openWhy);
    EXPECT_EQ(opens, c.problem == ReadProblem::None || c.problem == ReadProblem::TooBig) << openWhy;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadRegularFile,
    ::testing::Values(
        ReadCase{"Empty", [](const fs::path& d) { return text(d, 0); }, 10, ReadProblem::None, "", 0},
        ReadCase{"AtTheLimit", [](const fs::path& d) { return text(d, 10); }, 10, ReadProblem::None, "", 10},
        ReadCase{"OnePastTheLimit", [](const fs::path& d) { return text(d, 11); }, 10, ReadProblem::TooBig,
                 "file.txt is larger than 10 bytes", 0},
        ReadCase{"MegabytePastASmallLimit", [](const fs::path& d) { return text(d, 1 << 20); }, 100, ReadProblem::TooBig,
                 "is larger than 100 bytes", 0},
        ReadCase{"Missing", [](const fs::path& d) { return (d / "gone.json").string(); }, 10, ReadProblem::Missing,
                 "cannot open ", 0},
        ReadCase{"FifoWithNoWriter", fifo, 10, ReadProblem::NotRegular, "pipe is not a regular file (a FIFO)", 0},
        ReadCase{"DevZeroBehindALink", [](const fs::path& d) { return linkTo(d, "/dev/zero"); }, 10, ReadProblem::NotRegular,
                 "link.json is not a regular file (a character device)", 0},
        ReadCase{"DevUrandomBehindALink", [](const fs::path& d) { return linkTo(d, "/dev/urandom"); }, 1u << 30,
                 ReadProblem::NotRegular, "(a character device)", 0},
        ReadCase{"Folder", [](const fs::path& d) { return d.string(); }, 10, ReadProblem::NotRegular,
                 "is not a regular file (a directory)", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A FIFO that a writer holds open (and never closes) is refused as well: nothing waits for its end.
TEST(ReadRegularFileFifo, WithAWriterHoldingItOpenIsRefused) {
    Scratch s;
    const std::string path = fifo(s.dir);
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);  // lets the writer open without waiting
    const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, "{}", 2), 2);
    std::vector<uint8_t> out;
    std::string why;
    EXPECT_FALSE(readRegularFile(path, 100, out, why));
    EXPECT_NE(why.find("is not a regular file (a FIFO)"), std::string::npos) << why;
    ::close(writer);
    ::close(reader);
}

// The streaming form hands over the whole file in pieces of the size asked for.
TEST(RegularFileStream, ReadsTheWholeFileInPieces) {
    Scratch s;
    const std::string path = text(s.dir, 200000);
    RegularFile f;
    std::string why;
    ASSERT_TRUE(f.open(path, why)) << why;
    EXPECT_EQ(f.sizeAtOpen(), 200000u);
    char buffer[4096];
    size_t total = 0;
    long got;
    while ((got = f.read(buffer, sizeof buffer, why)) > 0) total += size_t(got);
    EXPECT_EQ(got, 0) << why;
    EXPECT_EQ(total, 200000u);
    EXPECT_EQ(fileKindOf(path), "");
    EXPECT_EQ(fileKindOf(s.dir.string()), "a directory");
}

}  // namespace
}  // namespace sky::test
