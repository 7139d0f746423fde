#pragma once
// Actions handed to the main thread from any thread (an ads SDK's callback thread, a worker),
// run by the runtime at the start of its next frame. Owned by the Runtime; shared with whoever
// posts, so a thread that outlives the runtime can still post safely (its actions are dropped).
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace tenpin {

class MainThreadQueue {
  public:
    // Any thread. Queues `action` for the next drain; an empty function is refused (logged),
    // and after close() every action is dropped.
    void post(std::function<void()> action);

    // Main thread. Runs, in the order they were posted, the actions queued before the call;
    // actions posted while they run (by them or by another thread) wait for the next drain.
    // Returns how many ran.
    std::size_t drain();

    // Any thread. Actions waiting for the next drain.
    std::size_t pending() const;

    // Drops the waiting actions and every later post (the runtime is going away).
    void close();

  private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> actions_;
    bool closed_ = false;
};

}  // namespace tenpin
