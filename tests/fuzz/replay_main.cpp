// sky_fuzz_replay TARGET PATH...: runs every file under the paths through the target, in name order, and
// prints each one first so a crash names its input. Exit 0 when all ran, 2 on a bad command line.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_target.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: sky_fuzz_replay TARGET FILE|FOLDER...\n");
        return 2;
    }
    auto fn = sky::fuzz::findTarget(argv[1]);
    if (!fn) {
        std::fprintf(stderr, "sky_fuzz_replay: no target '%s' (scene, template, level, scenario, store, ghost)\n",
                     argv[1]);
        return 2;
    }
    std::vector<fs::path> files;
    for (int i = 2; i < argc; ++i) {
        fs::path p = fs::absolute(argv[i]);  // the targets change the working folder
        std::error_code ec;
        if (fs::is_directory(p, ec)) {
            for (auto& e : fs::recursive_directory_iterator(p))
                if (e.is_regular_file()) files.push_back(e.path());
        } else if (fs::is_regular_file(p, ec)) {
            files.push_back(p);
        } else {
            std::fprintf(stderr, "sky_fuzz_replay: no such file or folder %s\n", p.c_str());
            return 2;
        }
    }
    std::sort(files.begin(), files.end());
    for (auto& f : files) {
        std::printf("%s\n", f.c_str());
        std::fflush(stdout);
        std::ifstream in(f, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        fn(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    std::printf("%zu inputs ran\n", files.size());
    return 0;
}
