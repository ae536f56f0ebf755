#include "game/gameplay/background_saves.h"

#include <chrono>
#include <future>
#include <system_error>
#include <vector>

#include "engine/core/jobs.h"
#include "engine/core/log.h"

namespace game {

namespace {

// Process-wide, like the files themselves. A save still running when the process ends is waited for when
// this list goes (std::async's futures wait), so the file is complete; its line is not logged then.
std::vector<std::shared_future<SaveOutcome>>& saves() {
    static std::vector<std::shared_future<SaveOutcome>> list;
    return list;
}

void logOutcome(const SaveOutcome& o) {
    if (o.saved) sky::logInfo(o.line);
    else sky::logWarn(o.line);
}

}  // namespace

void saveInBackground(std::function<SaveOutcome()> save) {
    auto& list = saves();
    // Each save waits for the one before it: two saves of one file never write its temporary at once,
    // and the later one is the one left on disk.
    std::shared_future<SaveOutcome> before = list.empty() ? std::shared_future<SaveOutcome>() : list.back();
    auto job = [before, save = std::move(save)] {
        if (before.valid()) before.wait();
        return save();
    };
    try {
        list.push_back(sky::startJob(job).share());
    } catch (const std::system_error&) {
        std::promise<SaveOutcome> done;
        done.set_value(job());
        list.push_back(done.get_future().share());
    }
}

void logFinishedSaves() {
    auto& list = saves();
    size_t n = 0;
    while (n < list.size() && list[n].wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        logOutcome(list[n++].get());
    if (n) list.erase(list.begin(), list.begin() + std::ptrdiff_t(n));
}

void finishSaves() {
    auto& list = saves();
    for (auto& s : list) logOutcome(s.get());
    list.clear();
}

size_t pendingSaves() { return saves().size(); }

}  // namespace game
