// Worker jobs: startJob runs a function on a thread of its own and returns its future, as
// std::async(std::launch::async, ...) does. Where the build has no threads (the web build, see
// docs/web.md) it throws std::system_error, as std::async does when no thread can be had, and every
// caller does the work itself on the main thread instead (later, or at once): one seam for all jobs.
#pragma once

#include <future>
#include <system_error>
#include <type_traits>
#include <utility>

namespace sky {

// Whether startJob can start threads in this build.
constexpr bool kHaveThreads =
#ifdef __EMSCRIPTEN__
    false;
#else
    true;
#endif

template <class F, class... Args>
std::future<std::invoke_result_t<std::decay_t<F>, std::decay_t<Args>...>> startJob(F&& f, Args&&... args) {
    if constexpr (!kHaveThreads) {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                                "this build has no threads");
    } else {
        return std::async(std::launch::async, std::forward<F>(f), std::forward<Args>(args)...);
    }
}

}  // namespace sky
