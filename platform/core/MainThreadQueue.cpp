#include "platform/core/MainThreadQueue.h"

#include <utility>

#include "platform/core/Log.h"

namespace tenpin {

void MainThreadQueue::post(std::function<void()> action) {
    if (!action) {
        Log::error("MainThreadQueue::post: refused an empty action");
        return;
    }
    std::lock_guard lock(mutex_);
    if (!closed_) {
        actions_.push_back(std::move(action));
    }
}

std::size_t MainThreadQueue::drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(actions_);
    }
    // Run outside the lock: an action may post again, or block on a thread that posts.
    for (auto& action : batch) {
        action();
    }
    return batch.size();
}

std::size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return actions_.size();
}

void MainThreadQueue::close() {
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        dropped.swap(actions_);
    }
    // `dropped` is destroyed here, outside the lock: captured state may post in its destructor.
}

}  // namespace tenpin
