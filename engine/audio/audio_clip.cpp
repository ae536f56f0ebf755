#include "engine/audio/audio_clip.h"

#include "engine/core/jobs.h"

#include <system_error>

namespace sky {

ClipJob::~ClipJob() {
    if (worker_.valid()) worker_.wait();
}

void ClipJob::run() {
    std::call_once(made_, [this] {
        samples_ = make_();
        make_ = nullptr;
        done_.store(true, std::memory_order_release);
    });
}

void ClipJob::start() {
    if (done() || started_.exchange(true)) return;
    try {
        worker_ = startJob([this] { run(); });
    } catch (const std::system_error&) {
        run();  // no thread to be had: made here, late rather than never
    }
}

const std::vector<int16_t>& ClipJob::wait() {
    run();  // returns once whoever made them has finished
    return samples_;
}

}  // namespace sky
