/*
 * Reads a catalogue's text and checks the place of one list entry. Both functions report failure
 * as false with a message in error.
 */
#include "game/state/catalogue_file.h"


#include <nlohmann/json.hpp>

#include "engine/io/load_limits.h"
#include "engine/io/read_file.h"

namespace game::catalogue {

bool readText(const std::string& path, std::string& text, std::string& error) {
    std::string why;
    sky::ReadProblem problem = sky::ReadProblem::None;
    if (sky::readRegularFile(path, sky::limits::kMaxFileBytes, text, why, &problem)) return true;
    // Missing and unreadable files share one wording; other problems keep the reader's own reason.
    error = problem == sky::ReadProblem::Missing || problem == sky::ReadProblem::Unreadable ? "cannot read the file" : why;
    return false;
}

bool entryInOrder(const nlohmann::json& entry, const char* key, size_t i, std::string& at, std::string& error) {
    at = std::string("at /") + key + "/" + std::to_string(i);
    if (!entry.is_object()) {
        error = at + ": expected an object";
        return false;
    }
    auto index = entry.find("index");
    // The type is tested before get, which throws on a string. In "cars", entry 2 with index 3
    // fails with "at /cars/2/index: expected 2".
    if (index == entry.end() || !index->is_number_integer() || index->get<long long>() != static_cast<long long>(i)) {
        error = at + "/index: expected " + std::to_string(i) + " (" + key + " are listed in order from 0)";
        return false;
    }
    return true;
}

}  // namespace game::catalogue
