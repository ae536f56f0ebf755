#include "engine/ui/ui_fonts.h"

#include "engine/core/jobs.h"
#include "engine/io/read_file.h"

#include <imgui.h>

#include <fstream>
#include <future>
#include <iterator>
#include <system_error>

namespace sky {

namespace {

// Pixel sizes baked into the atlas. Text scales the nearest one up or down, so a handful covers phones
// to 4K screens without a huge atlas.
constexpr float kSizes[] = {16, 24, 36, 54, 80};

const ImWchar* glyphRanges() {
    static const ImWchar ranges[] = {
        0x0020, 0x00FF,  // Basic Latin and Latin-1
        0x0100, 0x017F,  // Latin Extended-A
        0x2010, 0x2027,  // dashes, quotes, bullet, ellipsis
        0x20AC, 0x20AC,  // euro sign
        0,
    };
    return ranges;
}

// The bake started ahead: main thread only.
struct Ahead {
    std::string dir;
    std::future<std::unique_ptr<BakedUiFonts>> result;
};

Ahead& ahead() {
    static Ahead a;  // joined at exit when nobody took it
    return a;
}

bool readFile(const std::string& path, std::vector<char>& out) {
    constexpr size_t kMaxFontBytes = 32u << 20;  // the game's fonts are a few hundred kilobytes
    std::string bytes, why;
    if (!readRegularFile(path, kMaxFontBytes, bytes, why)) return false;
    out.assign(bytes.begin(), bytes.end());
    return !out.empty();
}

}  // namespace

bool UiFonts::load(ImFontAtlas& atlas, const std::string& fontsDir, std::string& error) {
    return add(atlas, fontsDir, -1, 0, error);
}

bool UiFonts::loadOne(ImFontAtlas& atlas, const std::string& fontsDir, float sizePx, bool bold, std::string& error) {
    float baked = kSizes[std::size(kSizes) - 1];  // the size pick() would choose
    for (float size : kSizes)
        if (size >= sizePx * 0.95f) {
            baked = size;
            break;
        }
    return add(atlas, fontsDir, bold ? 1 : 0, baked, error);
}

bool UiFonts::add(ImFontAtlas& atlas, const std::string& fontsDir, int onlyFace, float onlySize, std::string& error) {
    struct Face { const char* file; std::vector<Baked>* into; };
    Face faces[] = {{"DejaVuSans.ttf", &regular_}, {"DejaVuSans-Bold.ttf", &bold_}};
    bool ok = true;
    for (int i = 0; i < 2; ++i) {
        if (onlyFace >= 0 && onlyFace != i) continue;
        Face& face = faces[i];
        std::string path = fontsDir + "/" + face.file;
        std::vector<char> bytes;
        if (!readFile(path, bytes)) {
            if (!error.empty()) error += "; ";
            error += "font 'fonts/" + std::string(face.file) + "' not found at " + path +
                     " (check that the assets folder, --assets, holds fonts/)";
            ok = false;
            continue;
        }
        for (float size : kSizes) {
            if (onlySize > 0 && size != onlySize) continue;
            ImFontConfig cfg;
            cfg.FontDataOwnedByAtlas = false;  // the atlas takes a copy of the bytes of each size
            cfg.OversampleH = size <= 36 ? 2 : 1;
            cfg.OversampleV = 1;
            cfg.PixelSnapH = false;
            ImFont* f = atlas.AddFontFromMemoryTTF(bytes.data(), int(bytes.size()), size, &cfg, glyphRanges());
            if (f) face.into->push_back({size, f});
        }
    }
    if (regular_.empty() && bold_.empty()) {
        ImFont* f = atlas.AddFontDefault();
        regular_.push_back({13, f});
    }
    if (regular_.empty()) regular_ = bold_;
    if (bold_.empty()) bold_ = regular_;
    return ok;
}

ImFont* UiFonts::pick(float sizePx, bool bold) const {
    const std::vector<Baked>& set = bold ? bold_ : regular_;
    if (set.empty()) return nullptr;
    for (const Baked& b : set)
        if (b.size >= sizePx * 0.95f) return b.font;
    return set.back().font;
}

BakedUiFonts::BakedUiFonts() : atlas(std::make_unique<ImFontAtlas>()) {}
BakedUiFonts::~BakedUiFonts() = default;

std::unique_ptr<BakedUiFonts> bakeUiFonts(const std::string& fontsDir) {
    auto baked = std::make_unique<BakedUiFonts>();
    baked->atlas->Flags |= ImFontAtlasFlags_NoMouseCursors;
    baked->fonts.load(*baked->atlas, fontsDir, baked->error);
    baked->atlas->Build();
    baked->atlas->ClearInputData();  // the TTF copies of every size: the pixels hold the glyphs now
    return baked;
}

void bakeUiFontsAhead(const std::string& fontsDir) {
    Ahead& a = ahead();
    if (a.result.valid()) return;
    try {
        a.result = startJob(bakeUiFonts, fontsDir);
        a.dir = fontsDir;
    } catch (const std::system_error&) {
        // No thread to be had: the first drawer bakes the atlas itself.
    }
}

std::unique_ptr<BakedUiFonts> takeBakedUiFonts(const std::string& fontsDir) {
    Ahead& a = ahead();
    if (!a.result.valid()) return nullptr;
    std::unique_ptr<BakedUiFonts> baked = a.result.get();
    return a.dir == fontsDir ? std::move(baked) : nullptr;
}

void waitForBakedUiFonts() {
    Ahead& a = ahead();
    if (a.result.valid()) a.result.wait();
}

}  // namespace sky
