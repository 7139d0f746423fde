#pragma once
// The desktop ads SDK's own thread: runs tasks at a due time of the steady clock, tasks with the
// same due time in the order they were posted. Every SDK event is raised from here, as a phone
// SDK raises its events on a thread of its own. Owned by the desktop SDK's shared state.
// The web build has no threads (they need cross-origin isolation and every library built for
// them): there the tasks run on the page's main thread from browser timers, between frames, in
// the same order (DesktopAdsDispatcherWeb.cpp).
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace tenpin {

class DesktopAdsDispatcher {
  public:
    using Clock = std::chrono::steady_clock;

    DesktopAdsDispatcher();
    // Stops the thread (see stop()).
    ~DesktopAdsDispatcher();
    DesktopAdsDispatcher(const DesktopAdsDispatcher&) = delete;
    DesktopAdsDispatcher& operator=(const DesktopAdsDispatcher&) = delete;

    // Any thread. Runs `task` on the dispatcher's thread `delay` from now; dropped after stop().
    void post(std::function<void()> task, Clock::duration delay = Clock::duration::zero());

    // Any thread but the dispatcher's own. Lets a task that is running finish, drops the
    // waiting ones and joins the thread.
    void stop();

#if defined(__EMSCRIPTEN__)
    std::thread::id threadId() const {
        return owner_;
    }
#else
    std::thread::id threadId() const {
        return thread_.get_id();
    }
#endif

  private:
#if defined(__EMSCRIPTEN__)
    // Runs the tasks that are due, then sets a timer for the next one.
    void runDue();
    void arm();
    static void onTimer(void* alive);
#else
    void run();
#endif

    std::mutex mutex_;
    std::condition_variable wake_;
    // Keyed by due time, then by posting order.
    std::map<std::pair<Clock::time_point, std::uint64_t>, std::function<void()>> tasks_;
    std::uint64_t nextSeq_ = 0;
    bool stopping_ = false;
#if defined(__EMSCRIPTEN__)
    std::thread::id owner_ = std::this_thread::get_id();
    // Shared with the pending timer, which may fire after the dispatcher is gone.
    std::shared_ptr<DesktopAdsDispatcher*> self_;
    Clock::time_point armedFor_ = Clock::time_point::max();
#else
    std::thread thread_;  // last: starts once the fields above exist
#endif
};

}  // namespace tenpin
