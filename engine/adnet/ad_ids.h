// Format checks for advertising ids, so a mistyped id in a scene or a settings file fails its load with
// a message that says what is wrong. The ids are our simulated networks' own: the first network's apps
// are "skyads-app-<12 hex>" and its ad units "skyads-unit-<12 hex>-<4 digits>" (the hex is the
// publisher, the app it belongs to); the second network's game ids are "reel-<8 digits>".
// Pure functions; callable from anywhere.
#pragma once

#include <string>
#include <string_view>

namespace sky::adnet {

// "" when the id is well formed, otherwise what is wrong and the expected form.
std::string checkUnitId(std::string_view id);
std::string checkAppId(std::string_view id);
std::string checkGameId(std::string_view id);

// The 12-hex-digit publisher part of a well-formed first-network id, app or unit ("" otherwise).
std::string publisherOf(std::string_view id);

}  // namespace sky::adnet
