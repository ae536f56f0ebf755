// Settings of the two simulated advertising networks: how long a load takes, how often it fills, when
// a full-screen ad can be closed, how long videos run, the published test ids and the second network's
// placements. Read from assets/settings/ads.json (see docs/ads.md); the code holds no ids. A plain value
// copied into the networks at install time; AdNetworks::settings() may change it at run time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace sky::adnet {

struct NetworkTiming {
    float loadSeconds = 0.3f;    // unscaled seconds from load to loaded / failed
    float fillRate = 1.0f;       // chance that a load fills (0..1), drawn from the networks' seeded generator
    float closeDelay = 2.0f;     // a full-screen ad shows its close button after this many seconds
    float videoSeconds = 5.0f;   // a video's length; closing it before the end skips it
    float retrySeconds = 10.0f;  // the second network retries a placement that did not fill after this
};

struct VideoPlacement {
    std::string id;
    bool rewarded = false;
};

struct AdNetSettings {
    NetworkTiming first, second;
    uint64_t seed = 0;  // 0: the engine's seed

    // The first network's published test ids; ads whose unit shares their publisher are test ads.
    std::string testAppId, testBannerId, testInterstitialId, testRewardedId;
    std::string rewardType = "coins";  // what the first network's rewarded video pays
    double rewardAmount = 10;

    std::string testGameId;            // the second network's test game id
    std::string defaultPlacement;      // the placement isReady()/show() use when none is named
    std::vector<VideoPlacement> placements;

    std::string testLabel = "Test Ad";

    // Reads the JSON form; unknown keys and wrong types fail with `error` naming the key.
    static bool fromJson(const nlohmann::json& doc, AdNetSettings& out, std::string& error);
    static bool loadFile(const std::string& path, AdNetSettings& out, std::string& error);
};

}  // namespace sky::adnet
