#pragma once
// The desktop ads SDK's own thread: runs tasks at a due time of the steady clock, tasks with the
// same due time in the order they were posted. Every SDK event is raised from here, as a phone
// SDK raises its events on a thread of its own. Owned by the desktop SDK's shared state.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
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

    std::thread::id threadId() const { return thread_.get_id(); }

  private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    // Keyed by due time, then by posting order.
    std::map<std::pair<Clock::time_point, std::uint64_t>, std::function<void()>> tasks_;
    std::uint64_t nextSeq_ = 0;
    bool stopping_ = false;
    std::thread thread_;  // last: starts once the fields above exist
};

}  // namespace tenpin
