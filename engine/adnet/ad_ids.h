// Format checks for advertising ids, so a mistyped id in a scene or the settings file fails its load
// with a message that says what is wrong. The first network's ids are "ca-app-pub-<16 digits>/<10
// digits>" for ad units and "ca-app-pub-<16 digits>~<10 digits>" for apps; the second network's game
// ids are digits only. Pure functions; callable from anywhere.
#pragma once

#include <string>
#include <string_view>

namespace sky::adnet {

// "" when the id is well formed, otherwise what is wrong and the expected form.
std::string checkUnitId(std::string_view id);
std::string checkAppId(std::string_view id);
std::string checkGameId(std::string_view id);

// The 16-digit publisher part of a well-formed first-network id ("" otherwise).
std::string publisherOf(std::string_view id);

}  // namespace sky::adnet
