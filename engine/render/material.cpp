/*
 * Turns JSON files into shared Material objects. The loader that registerMaterialAssets installs
 * resolves a name to a path, parses the file and hands the JSON to parseMaterial, which overwrites
 * the defaults of a fresh Material key by key. Any failure returns null with a message, so a
 * half-filled material never reaches a caller. Pattern names and enum values convert through one
 * shared table.
 */
#include "engine/render/material.h"

#include <fstream>

#include "engine/core/engine.h"
#include "engine/io/assets.h"
#include "engine/io/load_limits.h"
#include "engine/render/render_fields.h"

namespace sky {

namespace {
// Indexed by TexturePattern's value: keep the order of the enum, and keep Noise last, since both
// lookups below use it as their upper bound.
constexpr const char* kPatternNames[] = {"none", "checker", "stripes", "gradient", "noise"};

bool readVec2(const json& v, Vec2& out, std::string& e) {
    float a[2];
    if (!loadFloats(v, a, 2, 2, e)) return false;
    out = {a[0], a[1]};
    return true;
}

// Fills `m` from a material file's JSON object; false with `e` naming the field at fault.
bool parseMaterial(const json& j, Material& m, std::string& e) {
    if (!j.is_object()) { e = "a material file holds one JSON object"; return false; }
    // Keys the file leaves out keep the Material's defaults; the first bad key stops the parse
    // with the earlier ones already written to `m`.
    for (auto& [key, v] : j.items()) {
        std::string err;
        bool ok = true;
        if (key == "color") ok = parseColor(v, m.color, err);
        else if (key == "secondColor") ok = parseColor(v, m.secondColor, err);
        else if (key == "skyTop") ok = parseColor(v, m.skyTop, err);
        else if (key == "skyHorizon") ok = parseColor(v, m.skyHorizon, err);
        else if (key == "skyBottom") ok = parseColor(v, m.skyBottom, err);
        else if (key == "textureScale") ok = readVec2(v, m.textureScale, err);
        else if (key == "textureOffset") ok = readVec2(v, m.textureOffset, err);
        else if (key == "pattern") {
            ok = v.is_string() && patternFromName(v.get<std::string>(), m.pattern);
            if (!ok) err = "expected \"none\", \"checker\", \"stripes\", \"gradient\" or \"noise\"";
        } else if (key == "shininess" || key == "emission") {
            ok = readFloat(v, key == "shininess" ? m.shininess : m.emission, err);
        } else if (key == "unlit" || key == "transparent" || key == "isSky") {
            ok = v.is_boolean();
            if (ok) (key == "unlit" ? m.unlit : key == "transparent" ? m.transparent : m.isSky) = v.get<bool>();
            else err = "expected true or false";
        } else if (key == "floats") {
            ok = v.is_object();
            if (!ok) err = "expected {\"_Name\": number}";
            // The `ok` test keeps a value that is not an object out of the loop. A bad entry is
            // named twice over, as in "floats: float '_Rotation': ...".
            for (auto it = v.begin(); ok && it != v.end(); ++it) {
                float x = 0;
                if (!readFloat(*it, x, err)) { ok = false; err = "float '" + it.key() + "': " + err; break; }
                m.floats[it.key()] = x;
            }
        } else {
            // Refused rather than skipped, so a misspelt key is reported instead of silently
            // leaving a default.
            e = "unknown field '" + key + "'";
            return false;
        }
        if (!ok) { e = key + ": " + err; return false; }
    }
    return true;
}
}  // namespace

const char* patternName(TexturePattern p) {
    int i = int(p);
    // A value cast from outside the enum gives "none" instead of reading past the table.
    return i >= 0 && i <= int(TexturePattern::Noise) ? kPatternNames[i] : "none";
}

bool patternFromName(std::string_view name, TexturePattern& out) {
    for (int i = 0; i <= int(TexturePattern::Noise); ++i)
        if (name == kPatternNames[i]) { out = TexturePattern(i); return true; }
    return false;
}

float Material::getFloat(std::string_view prop) const {
    // The map's std::less<> comparator lets a string_view be looked up without building a
    // std::string.
    auto it = floats.find(prop);
    return it == floats.end() ? 0.0f : it->second;
}

void registerMaterialAssets() {
    AssetRegistry* assets = &engine().assets();
    assets->registerLoader<Material>([assets](const std::string& name, std::string& error) -> MaterialRef {
        std::string file = name + ".json";
        std::string path = assets->pathOf(file);
        // The checked reader of scene files: the same size and nesting limits, the same messages.
        json j;
        std::string e;
        // Starts as Missing because an empty path skips parseJsonFile: unless the registry has a
        // refusal to report, the message is then "not found".
        ReadProblem problem = ReadProblem::Missing;
        if (path.empty() || !parseJsonFile(path, file, j, e, nullptr, &problem)) {
            if (path.empty() && !assets->refusal(file).empty())
                error = "material '" + name + "': " + assets->refusal(file);
            else if (problem == ReadProblem::Missing || problem == ReadProblem::Unreadable)
                error = "material '" + name + "' not found: add assets/" + file;
            else
                error = "material '" + name + "': " + e;
            return nullptr;
        }
        auto m = std::make_shared<Material>();
        auto slash = name.find_last_of('/');
        // Only the last part of the name is kept: "materials/red" becomes "red".
        m->name = slash == std::string::npos ? name : name.substr(slash + 1);
        if (!parseMaterial(j, *m, e)) {
            error = "material '" + name + "' (" + file + "): " + e;
            return nullptr;
        }
        return m;
    });
}

}  // namespace sky
