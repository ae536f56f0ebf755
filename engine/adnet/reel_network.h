// Entry point of the second advertising network (video placements): initialise with a game id (digits)
// and a test mode, ask whether a placement is ready, show it with an optional result callback (failed,
// skipped or finished; called once, in a frame step). Placements load by themselves after
// initialisation and again after each show. Placement ids come from settings/ads.json ("video" is the
// default one there). Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/adnet/ad_types.h"

namespace sky::adnet {

struct ShowOptions {
    std::function<void(ShowResult)> resultCallback;
};

struct ReelNetwork {
    static void initialize(const std::string& gameId, bool testMode);
    static bool isInitialized();
    static bool testMode();
    // The default placement of the settings file.
    static bool isReady();
    static bool isReady(const std::string& placement);
    static void show();
    static void show(const std::string& placement, ShowOptions options = {});
    static std::string defaultPlacement();
};

}  // namespace sky::adnet
