/*
 * Failures come back as false with a text and are not logged here, which leaves the caller to add
 * context and log once.
 */
#include "game/state/catalogue_file.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace game::catalogue {

bool readText(const std::string& path, std::string& text, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the file";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}

bool entryInOrder(const nlohmann::json& entry, const char* key, size_t i, std::string& at, std::string& error) {
    // Set before any check, so the caller can extend the path in its own messages.
    at = std::string("at /") + key + "/" + std::to_string(i);
    if (!entry.is_object()) {
        error = at + ": expected an object";
        return false;
    }
    auto index = entry.find("index");
    // The type test precedes get(), which throws on a text. Gaps, duplicates and swapped entries
    // all fail: index 4 at position 3 is refused.
    if (index == entry.end() || !index->is_number_integer() || index->get<long long>() != static_cast<long long>(i)) {
        error = at + "/index: expected " + std::to_string(i) + " (" + key + " are listed in order from 0)";
        return false;
    }
    return true;
}

}  // namespace game::catalogue
