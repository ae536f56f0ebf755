// A multicast event of an ad object, like the events a real ad SDK exposes: any number of handlers
// subscribe, raise() calls them in subscription order. The networks raise events only from their frame
// step on the main thread. A handler may subscribe or raise again while being called.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace sky::adnet {

template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;

    void subscribe(Handler h) {
        if (h) handlers_.push_back(std::move(h));
    }
    AdEvent& operator+=(Handler h) { subscribe(std::move(h)); return *this; }
    void clear() { handlers_.clear(); }
    size_t size() const { return handlers_.size(); }

    void raise(Args... args) const {
        auto copy = handlers_;  // handlers may subscribe more while we call them
        for (auto& h : copy) h(args...);
    }

private:
    std::vector<Handler> handlers_;
};

}  // namespace sky::adnet
