#include "game/state/catalogue_file.h"

#include <fstream>
#include <sstream>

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

}  // namespace game::catalogue
