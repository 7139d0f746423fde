#pragma once
// A thread-safe record of SDK events for tests: each entry notes its name and the thread it
// arrived on, and a test can wait (with a time-out) until enough have arrived.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tenpin::test {

class AdJournal {
  public:
    void add(std::string name) {
        {
            std::lock_guard lock(mutex_);
            names_.push_back(std::move(name));
            threads_.push_back(std::this_thread::get_id());
        }
        changed_.notify_all();
    }

    // Whether `count` entries arrived within `timeout`.
    bool waitFor(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return names_.size() >= count; });
    }

    std::vector<std::string> names() const {
        std::lock_guard lock(mutex_);
        return names_;
    }
    std::vector<std::thread::id> threads() const {
        std::lock_guard lock(mutex_);
        return threads_;
    }
    std::size_t size() const {
        std::lock_guard lock(mutex_);
        return names_.size();
    }

  private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> names_;
    std::vector<std::thread::id> threads_;
};

}  // namespace tenpin::test
