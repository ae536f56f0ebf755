#include "engine/ui/ui_fonts.h"

#include <imgui.h>

#include <fstream>
#include <iterator>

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

bool readFile(const std::string& path, std::vector<char>& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return !out.empty();
}

}  // namespace

bool UiFonts::load(ImFontAtlas& atlas, const std::string& fontsDir, std::string& error) {
    struct Face { const char* file; std::vector<Baked>* into; };
    Face faces[] = {{"DejaVuSans.ttf", &regular_}, {"DejaVuSans-Bold.ttf", &bold_}};
    bool ok = true;
    for (Face& face : faces) {
        std::string path = fontsDir + "/" + face.file;
        std::vector<char> bytes;
        if (!readFile(path, bytes)) {
            if (!error.empty()) error += "; ";
            error += "font 'fonts/" + std::string(face.file) + "' not found at " + path +
                     " (check that the assets folder, --assets, holds fonts/)";
            ok = false;
            continue;
        }
        data_.push_back(std::move(bytes));
        std::vector<char>& kept = data_.back();
        for (float size : kSizes) {
            ImFontConfig cfg;
            cfg.FontDataOwnedByAtlas = false;  // we keep the bytes; the atlas only reads them
            cfg.OversampleH = size <= 36 ? 2 : 1;
            cfg.OversampleV = 1;
            cfg.PixelSnapH = false;
            ImFont* f = atlas.AddFontFromMemoryTTF(kept.data(), int(kept.size()), size, &cfg, glyphRanges());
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

}  // namespace sky
