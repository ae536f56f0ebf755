// Track files and share codes: a file round trip, the refusals of damaged, hostile and too-large files and
// codes (each with its one line, the reader's data left as it was), and a write killed at random points by
// SIGKILL in a real child process leaving the old file or the new one, never a mix.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "game/track/share_code.h"
#include "game/track/track_file.h"

namespace {

namespace fs = std::filesystem;
using game::track::TrackFileData;

// Empties the folder as well as making it: a file left from an earlier run would upset the count
// in the round trip, and mkfifo fails when its path already exists. Each test passes its own name,
// so they don't disturb one another.
fs::path freshFolder(const std::string& name) {
    const fs::path dir = fs::path(SKY_TEST_OUTPUT) / ("track_files_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// A start, the given number of straights and a finish. The lengths rise by one, 20, 21, 22 for the
// default three, so a lost or swapped piece shows in a comparison. The author time is above 0
// because a published track without one is refused. The title goes into both the header data and
// the track document.
TrackFileData sampleTrack(int straights = 3, const std::string& title = "Loop Lane") {
    TrackFileData d;
    d.title = title;
    d.author = "Sam";
    d.authorTimeMs = 41230;
    d.published = true;
    nlohmann::json pieces = nlohmann::json::array({{{"type", "start"}}});
    for (int i = 0; i < straights; ++i) pieces.push_back({{"type", "straight"}, {"length", 20 + i}});
    pieces.push_back({{"type", "finish"}});
    d.track = {{"title", title}, {"width", 12}, {"pieces", pieces}};
    return d;
}

// Writes the bytes as they are, past the checks in writeTrackFile, so damaged texts can reach the
// reader. The temporary stream closes at the end of the statement, before anyone reads the file.
void writeText(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// Compared field by field, so a failure names the part that was lost.
void expectSame(const TrackFileData& a, const TrackFileData& b) {
    EXPECT_EQ(a.title, b.title);
    EXPECT_EQ(a.author, b.author);
    EXPECT_EQ(a.authorTimeMs, b.authorTimeMs);
    EXPECT_EQ(a.published, b.published);
    EXPECT_EQ(a.track, b.track);
}

TEST(TrackFile, RoundTripKeepsHeaderAndDocument) {
    const fs::path dir = freshFolder("round");
    const TrackFileData d = sampleTrack();
    std::string why;
    ASSERT_TRUE(game::track::writeTrackFile((dir / "t.track.json").string(), d, why)) << why;
    TrackFileData back;
    ASSERT_TRUE(game::track::readTrackFile((dir / "t.track.json").string(), back, why)) << why;
    expectSame(d, back);
    // Only the written file is left: the temporary one was renamed.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST(TrackFile, RefusesWritesItCannotReadBack) {
    // Each case spoils one thing in a valid track through change; the lambdas capture nothing and
    // so convert to plain function pointers.
    struct Case {
        const char* what;
        void (*change)(TrackFileData&);
        const char* message;
    };
    const Case cases[] = {
        {"unproven published", [](TrackFileData& d) { d.authorTimeMs = 0; }, "An unproven track cannot be published"},
        {"empty title", [](TrackFileData& d) { d.title = "  "; }, "The title is empty"},
        {"long title", [](TrackFileData& d) { d.title = std::string(65, 'x'); }, "The title is too long"},
        {"control character", [](TrackFileData& d) { d.author = "a\nb"; }, "The author name holds characters"},
        {"bad UTF-8", [](TrackFileData& d) { d.title = "\xC3("; }, "The title holds characters"},
        {"too big", [](TrackFileData& d) {
             // As compact JSON one such piece takes 31 bytes and a comma, so 3000 of them come to
             // about 96000 bytes, well over the 65536 that the reader accepts.
             d.track["pieces"] = nlohmann::json::array();
             for (int i = 0; i < 3000; ++i) d.track["pieces"].push_back({{"type", "straight"}, {"length", 20}});
         }, "The track is too big to save"},
    };
    const fs::path dir = freshFolder("refused");
    const std::string path = (dir / "t.track.json").string();
    std::string why;
    ASSERT_TRUE(game::track::writeTrackFile(path, sampleTrack(), why));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The title differs from the stored file's, so reading back "Loop Lane" proves that the
        // refused write did not replace it.
        TrackFileData d = sampleTrack(1, "Other");
        c.change(d);
        why.clear();
        EXPECT_FALSE(game::track::writeTrackFile(path, d, why));
        EXPECT_NE(why.find(c.message), std::string::npos) << why;
        TrackFileData back;
        ASSERT_TRUE(game::track::readTrackFile(path, back, why));
        EXPECT_EQ(back.title, "Loop Lane");  // the old file stands
    }
}

TEST(TrackFile, DamagedAndHostileFilesAreRefusedWithOneLine) {
    const fs::path dir = freshFolder("bad");
    std::string why;
    const std::string good = game::track::encodeTrackFile(sampleTrack(), why);
    ASSERT_FALSE(good.empty());
    // Takes a valid file and replaces a single header value, so the refusal can only come from
    // that value.
    auto withHeader = [](const char* key, nlohmann::json v) {
        std::string w;
        nlohmann::json doc = nlohmann::json::parse(game::track::encodeTrackFile(sampleTrack(), w));
        doc["header"][key] = std::move(v);
        return doc.dump();
    };
    struct Case {
        std::string what, text, message;
    };
    // Two of these are well-formed JSON that still must fail: the 5000 brackets are balanced, so
    // it is their depth that is refused, and the blanks in front of the good file change only its
    // size. The time -1 is a whole number outside the range, while 1e300 does not count as an
    // author time at all.
    const std::vector<Case> cases = {
        {"empty", "", "not valid JSON"},
        {"cut short", good.substr(0, good.size() / 2), "not valid JSON"},
        {"not an object", "[1, 2]", "no track in it"},
        {"no header", R"({"pieces": [{"type": "start"}]})", "no header"},
        {"newer version", withHeader("version", 2), "newer version"},
        {"title a number", withHeader("title", 5), "no title"},
        {"negative time", withHeader("authorTimeMs", -1), "out of range"},
        {"huge time", withHeader("authorTimeMs", 1e300), "no author time"},
        {"odd state", withHeader("state", "secret"), "state"},
        {"deep nesting", std::string(5000, '[') + std::string(5000, ']'), "not valid JSON"},
        {"too big", std::string(game::track::kMaxTrackFileBytes + 10, ' ') + good, "bigger than 65536 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path p = dir / "bad.track.json";
        writeText(p, c.text);
        // Starts with known content, so the title check at the end can tell that a failed read
        // left the caller's data alone.
        TrackFileData out = sampleTrack(0, "Untouched");
        why.clear();
        EXPECT_FALSE(game::track::readTrackFile(p.string(), out, why));
        EXPECT_NE(why.find(c.message), std::string::npos) << why;
        EXPECT_EQ(why.find('\n'), std::string::npos);
        EXPECT_EQ(out.title, "Untouched");
    }
}

TEST(TrackFile, OnlyRegularFilesAreRead) {
    const fs::path dir = freshFolder("kinds");
    // A plain read of these would not end: a fifo without a writer blocks, and /dev/zero keeps
    // giving bytes. The refusal has to come from the kind of file, before its content is read.
    const fs::path fifo = dir / "fifo.track.json", link = dir / "zero.track.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", link);
    for (const fs::path& p : {dir, fifo, link}) {
        SCOPED_TRACE(p.string());
        std::string bytes, why;
        EXPECT_FALSE(game::track::readBoundedFile(p.string(), 100, bytes, why));
        EXPECT_NE(why.find("not a regular file"), std::string::npos) << why;
    }
}

// A child process rewrites the file over and over, alternating two versions of different sizes; it is
// killed at a random moment. What is left must read as one of the two versions, whole.
TEST(TrackFile, WriteKilledAtRandomLeavesOldOrNew) {
    const fs::path dir = freshFolder("killed");
    const std::string path = (dir / "t.track.json").string();
    // 42 pieces against 402, so a file made of parts of both, or one cut off early, would not
    // parse or would not equal either version.
    const TrackFileData a = sampleTrack(40, "Version A"), b = sampleTrack(400, "Version B");
    std::string why;
    ASSERT_TRUE(game::track::writeTrackFile(path, a, why)) << why;
    // The fixed seed gives the same delays on each run. The point in the write where the kill
    // lands still depends on the machine.
    std::mt19937 rng(20270104);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child never returns into the test: it writes until it is killed, or leaves with
        // _exit after a failed write, which skips the exit handlers it shares with the test
        // program. It begins with version B, as i is 0, while the file from before the first round
        // holds A.
        if (child == 0) {
            std::string w;
            for (int i = 0;; ++i)
                if (!game::track::writeTrackFile(path, i % 2 ? a : b, w)) ::_exit(3);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(200, 30000)(rng)));
        ::kill(child, SIGKILL);
        // Waiting first makes sure the child is gone before the file is read, and it clears the
        // finished process away.
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // An exit with code 3 is not a signal, so a writer that failed by itself is reported here
        // and not taken for a killed one.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own: " << status;
        TrackFileData back;
        ASSERT_TRUE(game::track::readTrackFile(path, back, why)) << why;
        // The title tells which version was left; the full comparison then shows that the rest
        // belongs to the same one.
        if (back.title == "Version A") expectSame(a, back);
        else expectSame(b, back);
    }
}

TEST(ShareCode, RoundTripAndCompact) {
    const TrackFileData d = sampleTrack(30);
    std::string why;
    const std::string code = game::track::encodeShareCode(d, why);
    ASSERT_FALSE(code.empty()) << why;
    EXPECT_EQ(code.rfind("SKT1-", 0), 0u);
    // The search starts at 5, just after the "SKT1-" prefix, and finds nothing when the rest stays
    // within letters, digits, '-' and '_', which need no escaping in an address.
    EXPECT_EQ(code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_", 5),
              std::string::npos);
    EXPECT_LT(code.size(), game::track::encodeTrackFile(d, why).size() / 2);
    // Blanks around it and line breaks inside it, as a chat program wraps it, are fine.
    const std::string wrapped = "  " + code.substr(0, 40) + "\r\n" + code.substr(40) + "\n";
    for (const std::string& text : {code, wrapped}) {
        TrackFileData back;
        ASSERT_TRUE(game::track::decodeShareCode(text, back, why)) << why;
        expectSame(d, back);
    }
}

// Builds a code by hand, so that its length and checksum can be made to lie. The bytes are the
// checksum, the length and then the zlib data, written six bits to a character after the prefix.
std::string rawCode(const std::string& text, uint32_t length, uint32_t sum) {
    // compressBound gives the largest size the result can have; compress then sets n to the real
    // size, and the buffer is cut down to it below.
    uLongf n = compressBound(uLong(text.size()));
    std::vector<uint8_t> b(8 + n);
    // Both numbers go in with the low byte first: a length of 1000, or 0x3E8, becomes E8 03 00 00.
    for (int k = 0; k < 4; ++k) b[k] = uint8_t(sum >> (8 * k)), b[4 + k] = uint8_t(length >> (8 * k));
    compress(b.data() + 8, &n, reinterpret_cast<const Bytef*>(text.data()), uLong(text.size()));
    b.resize(8 + n);
    static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out = "SKT1-";
    uint32_t acc = 0;
    int bits = 0;
    for (uint8_t byte : b) {
        // acc collects eight bits a turn and gives them out six at a time from the top, so three
        // bytes make four characters. Bits already used are shifted out or masked off by & 63.
        acc = (acc << 8) | byte, bits += 8;
        while (bits >= 6) out += a[(acc >> (bits -= 6)) & 63];
    }
    // The two or four bits left over are filled up with zeros on the right. A single byte FF would
    // give '_' for its first six bits and 'w' (110000) for the last two. No '=' padding follows.
    if (bits) out += a[(acc << (6 - bits)) & 63];
    return out;
}

// The checksum is taken over the plain text, not over the compressed bytes.
uint32_t crcOf(const std::string& s) { return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(s.data()), uInt(s.size()))); }

TEST(ShareCode, BrokenCodesAreRefusedWithOneLine) {
    std::string why;
    const std::string code = game::track::encodeShareCode(sampleTrack(10), why);
    std::string flipped = code;
    // Picks a character that surely differs from the old one: 'A' becomes 'B', anything else
    // becomes 'A'.
    flipped[code.size() / 2] = flipped[code.size() / 2] == 'A' ? 'B' : 'A';
    // A megabyte of one character compresses to a small fraction of that, so the code itself stays
    // short while the text it unpacks to is large.
    const std::string zeros(1 << 20, '0');
    const std::string notTrack = "[1,2,3]";
    struct Case {
        std::string what, code, message;
    };
    // "[1,2,3]" is 7 bytes, so a claimed length of 3 is wrong even with the right checksum. The
    // inflating case carries the checksum of its first 1000 characters, so a decoder that merely
    // stopped at the claimed length would accept it. The huge claim is 1 GiB and must fail on its
    // size. "not a track" has a correct length and checksum, so it gets through to the check of
    // the content. The last code is over the limit by its five prefix characters.
    const std::vector<Case> cases = {
        {"empty", "", "not a track code"},
        {"other text", "https://example.org/track", "not a track code"},
        {"prefix only", "SKT1-", "damaged or incomplete"},
        {"newer version", "SKT7-" + code.substr(5), "newer version"},
        {"no version", "SKTx-" + code.substr(5), "damaged or incomplete"},
        {"cut short", code.substr(0, code.size() - 9), "damaged or incomplete"},
        {"one character changed", flipped, "damaged or incomplete"},
        {"foreign character", code.substr(0, 20) + "*" + code.substr(21), "damaged or incomplete"},
        {"padding", code + "==", "damaged or incomplete"},
        {"checksum wrong", rawCode(notTrack, uint32_t(notTrack.size()), 1234), "damaged or incomplete"},
        {"length wrong", rawCode(notTrack, 3, crcOf(notTrack)), "damaged or incomplete"},
        {"inflates past its length", rawCode(zeros, 1000, crcOf(zeros.substr(0, 1000))), "damaged or incomplete"},
        {"claims a huge text", rawCode(zeros, 1u << 30, crcOf(zeros)), "too big to import"},
        {"not a track", rawCode(notTrack, uint32_t(notTrack.size()), crcOf(notTrack)), "does not hold a track"},
        {"too long", "SKT1-" + std::string(game::track::kMaxShareCodeChars, 'A'), "too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // As with the files, the caller's track must be unchanged after a refused code.
        TrackFileData out = sampleTrack(0, "Untouched");
        why.clear();
        EXPECT_FALSE(game::track::decodeShareCode(c.code, out, why));
        EXPECT_NE(why.find(c.message), std::string::npos) << why;
        EXPECT_EQ(why.find('\n'), std::string::npos);
        EXPECT_EQ(out.title, "Untouched");
    }
}

}  // namespace
