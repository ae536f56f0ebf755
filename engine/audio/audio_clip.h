// A sound clip: mono 16-bit samples at a sample rate. Shared assets ("asset:sounds/coin"). A clip is
// either made at once (`samples` filled) or made later by a job (the synthesiser's: see synth.h): its
// length is known from the start, its samples only once a worker thread has made them, so nobody pays
// for a sound that is never heard. The job's result is immutable; any thread may read a finished clip.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sky {

// Makes one clip's samples once, on a thread of its own or on whichever thread asks first.
class ClipJob {
public:
    using Make = std::function<std::vector<int16_t>()>;
    explicit ClipJob(Make make) : make_(std::move(make)) {}
    ~ClipJob();
    ClipJob(const ClipJob&) = delete;
    ClipJob& operator=(const ClipJob&) = delete;

    // Starts making the samples on a worker thread (once; later calls do nothing).
    void start();
    bool done() const { return done_.load(std::memory_order_acquire); }
    // The samples, made here and now when no worker has made them yet.
    const std::vector<int16_t>& wait();

private:
    void run();
    Make make_;
    std::once_flag made_;
    std::atomic<bool> done_{false};
    std::atomic<bool> started_{false};
    std::future<void> worker_;  // joined when the job goes
    std::vector<int16_t> samples_;
};

struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<int16_t> samples;  // clips made at once; empty for a clip made by `job`
    size_t frames = 0;             // the length in samples of a clip made by `job`
    std::shared_ptr<ClipJob> job;

    float length() const {
        size_t n = job ? frames : samples.size();
        return sampleRate ? float(n) / float(sampleRate) : 0.0f;
    }
    // True when pcm() returns at once.
    bool ready() const { return !job || job->done(); }
    // Starts making the samples off the calling thread, if they are still to be made.
    void prepare() const {
        if (job) job->start();
    }
    // The samples; waits for (or makes) them when they are not made yet.
    const std::vector<int16_t>& pcm() const { return job ? job->wait() : samples; }
};

using AudioClipRef = std::shared_ptr<AudioClip>;

}  // namespace sky
