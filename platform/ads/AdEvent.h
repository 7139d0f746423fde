#pragma once
// One event of an ad or of the SDK, with any number of subscribers (the SDK's callbacks). The
// SDK raises it on a thread of its own choosing; subscribing and raising may happen on
// different threads at the same time. Handlers run on the raising thread, outside any lock of
// the event, so a handler may subscribe or unsubscribe.
#include <algorithm>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace tenpin {

template <class... Args>
class AdEvent {
  public:
    using Handler = std::function<void(const Args&...)>;

    // Names one subscription; 0 names none.
    using Subscription = unsigned long long;

    // Adds a handler after the others; an empty function is ignored and gets 0.
    Subscription subscribe(Handler handler) {
        if (!handler) {
            return 0;
        }
        std::lock_guard lock(mutex_);
        const Subscription id = nextId_++;
        handlers_.push_back({id, std::move(handler)});
        return id;
    }

    // A raise already under way may still call the removed handler once.
    void unsubscribe(Subscription id) {
        std::lock_guard lock(mutex_);
        std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
    }

    std::size_t subscriberCount() const {
        std::lock_guard lock(mutex_);
        return handlers_.size();
    }

    // For the SDK: calls every handler present at the start of the raise, in order.
    void raise(const Args&... args) const {
        std::vector<Entry> current;
        {
            std::lock_guard lock(mutex_);
            current = handlers_;
        }
        for (const Entry& e : current) {
            e.handler(args...);
        }
    }

  private:
    struct Entry {
        Subscription id;
        Handler handler;
    };
    mutable std::mutex mutex_;
    std::vector<Entry> handlers_;
    Subscription nextId_ = 1;
};

}  // namespace tenpin
