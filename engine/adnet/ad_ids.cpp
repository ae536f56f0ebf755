/*
 * Checks the three kinds of ad id by peeling off the fixed prefix and testing what is left for
 * exact length and allowed characters. Each check returns at the first problem with a full
 * sentence that quotes the id and gives the expected form, and an empty string means the id
 * passed. publisherOf() runs the same checks before cutting anything out, so it yields a publisher
 * only for ids that pass them.
 */
#include "engine/adnet/ad_ids.h"

#include <algorithm>

namespace sky::adnet {
namespace {

constexpr std::string_view kAppPrefix = "skyads-app-";
constexpr std::string_view kUnitPrefix = "skyads-unit-";
constexpr std::string_view kGamePrefix = "reel-";
constexpr size_t kPublisherDigits = 12;
constexpr size_t kUnitDigits = 4;
constexpr size_t kGameDigits = 8;
constexpr const char* kAppForm = "skyads-app-<12 hex digits>";
constexpr const char* kUnitForm = "skyads-unit-<12 hex digits>-<4 digits>";
constexpr const char* kGameForm = "reel-<8 digits>";

bool allDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Upper-case digits are refused, so two ids of one publisher can be compared as plain strings.
bool allHex(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// substr() clamps the length, so an id shorter than the prefix just compares unequal and needs no
// size check.
bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

std::string quoted(std::string_view id) { return "'" + std::string(id) + "'"; }

std::string expected(const char* form) { return std::string(" (expected ") + form + ")"; }

// `bad` is the opening of the caller's sentence ("Ad unit id '...' "), which lets unit and app ids
// share this check and still name themselves.
std::string checkPublisher(std::string_view publisher, const std::string& bad, const char* form) {
    if (publisher.size() != kPublisherDigits || !allHex(publisher))
        return bad + "has a publisher part of " + quoted(publisher) + " (expected 12 lower-case hex digits: " + form + ")";
    return "";
}

}  // namespace

std::string checkUnitId(std::string_view id) {
    if (id.empty()) return std::string("Ad unit id is empty: set it on the ad service (") + kUnitForm + ")";
    const std::string bad = "Ad unit id " + quoted(id) + " ";
    // Tested before the general prefix check, which would also refuse a swapped id but with a less
    // helpful message.
    if (startsWith(id, kAppPrefix)) return bad + "looks like an app id (skyads-app- instead of skyads-unit-; expected " + kUnitForm + ")";
    if (!startsWith(id, kUnitPrefix)) return bad + "does not start with skyads-unit-" + expected(kUnitForm);
    std::string_view rest = id.substr(kUnitPrefix.size());
    // For "skyads-unit-0123456789ab-0042" the rest is "0123456789ab-0042" and the dash is at 12. A
    // further dash would fall into the unit part and fail the digit test.
    size_t dash = rest.find('-');
    if (dash == std::string_view::npos) return bad + "has no '-' and unit number after the publisher" + expected(kUnitForm);
    if (std::string e = checkPublisher(rest.substr(0, dash), bad, kUnitForm); !e.empty()) return e;
    std::string_view unit = rest.substr(dash + 1);
    if (unit.size() != kUnitDigits || !allDigits(unit)) return bad + "ends in " + quoted(unit) + " (expected 4 digits: " + kUnitForm + ")";
    return "";
}

std::string checkAppId(std::string_view id) {
    if (id.empty()) return std::string("App id is empty: set it on the ad service (") + kAppForm + ")";
    const std::string bad = "App id " + quoted(id) + " ";
    if (startsWith(id, kUnitPrefix)) return bad + "looks like an ad unit id (skyads-unit- instead of skyads-app-; expected " + kAppForm + ")";
    if (!startsWith(id, kAppPrefix)) return bad + "does not start with skyads-app-" + expected(kAppForm);
    return checkPublisher(id.substr(kAppPrefix.size()), bad, kAppForm);
}

std::string checkGameId(std::string_view id) {
    if (id.empty()) return std::string("Game id is empty: set it on the ad service (") + kGameForm + ")";
    const std::string bad = "Game id " + quoted(id) + " ";
    if (!startsWith(id, kGamePrefix)) return bad + "does not start with reel-" + expected(kGameForm);
    std::string_view digits = id.substr(kGamePrefix.size());
    if (digits.size() != kGameDigits || !allDigits(digits)) return bad + "must end in 8 digits" + expected(kGameForm);
    return "";
}

std::string publisherOf(std::string_view id) {
    std::string_view publisher;
    if (startsWith(id, kAppPrefix)) {
        if (!checkAppId(id).empty()) return "";
        publisher = id.substr(kAppPrefix.size());
    } else if (startsWith(id, kUnitPrefix)) {
        if (!checkUnitId(id).empty()) return "";
        // The full check has passed, so exactly 12 digits are known to follow the prefix and the
        // unit number is cut off.
        publisher = id.substr(kUnitPrefix.size(), kPublisherDigits);
    } else {
        return "";
    }
    return std::string(publisher);
}

}  // namespace sky::adnet
