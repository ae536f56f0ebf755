#include "engine/adnet/ad_ids.h"

#include <algorithm>
#include <cctype>

namespace sky::adnet {
namespace {

constexpr std::string_view kPrefix = "ca-app-pub-";
constexpr size_t kPublisherDigits = 16;
constexpr size_t kTailDigits = 10;

bool allDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string quoted(std::string_view id) { return "'" + std::string(id) + "'"; }

// Shared by unit and app ids: they differ only in the separator and in what the other one is called.
std::string checkFirstNetworkId(std::string_view id, char sep, const char* what, const char* form,
                                const char* otherKind) {
    if (id.empty()) return std::string(what) + " is empty: set it on the ad service's scene object (" + form + ")";
    const std::string bad = std::string(what) + " " + quoted(id) + " ";
    if (id.substr(0, kPrefix.size()) != kPrefix) return bad + "does not start with ca-app-pub- (expected " + form + ")";
    std::string_view rest = id.substr(kPrefix.size());
    size_t cut = rest.find_first_of("/~");
    if (cut == std::string_view::npos) return bad + "has no '" + std::string(1, sep) + "' after the publisher (expected " + form + ")";
    if (rest[cut] != sep)
        return bad + "looks like " + otherKind + " ('" + std::string(1, rest[cut]) + "' instead of '" +
               std::string(1, sep) + "'; expected " + form + ")";
    std::string_view publisher = rest.substr(0, cut), tail = rest.substr(cut + 1);
    if (publisher.size() != kPublisherDigits || !allDigits(publisher))
        return bad + "has a publisher part of " + quoted(publisher) + " (expected 16 digits: " + form + ")";
    if (tail.size() != kTailDigits || !allDigits(tail))
        return bad + "ends in " + quoted(tail) + " (expected 10 digits: " + form + ")";
    return "";
}

}  // namespace

std::string checkUnitId(std::string_view id) {
    return checkFirstNetworkId(id, '/', "Ad unit id", "ca-app-pub-<16 digits>/<10 digits>", "an app id");
}

std::string checkAppId(std::string_view id) {
    return checkFirstNetworkId(id, '~', "App id", "ca-app-pub-<16 digits>~<10 digits>", "an ad unit id");
}

std::string checkGameId(std::string_view id) {
    if (id.empty()) return "Game id is empty: set it on the ad service's scene object (digits only)";
    if (!allDigits(id)) return "Game id " + quoted(id) + " must be digits only";
    return "";
}

std::string publisherOf(std::string_view id) {
    if (id.substr(0, kPrefix.size()) != kPrefix) return "";
    std::string_view rest = id.substr(kPrefix.size());
    size_t cut = rest.find_first_of("/~");
    if (cut != kPublisherDigits || !allDigits(rest.substr(0, cut))) return "";
    return std::string(rest.substr(0, cut));
}

}  // namespace sky::adnet
