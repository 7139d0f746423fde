/*
 * Runs posted tasks one at a time on a thread that the constructor starts and stop() joins. The
 * map is sorted by due time, so its first entry is the next to run; run() sleeps until that entry
 * is due or until post() or stop() wakes it.
 */
#include "platform/ads/DesktopAdsDispatcher.h"

#include "platform/core/Log.h"

namespace tenpin {

DesktopAdsDispatcher::DesktopAdsDispatcher() : thread_([this] { run(); }) {}

DesktopAdsDispatcher::~DesktopAdsDispatcher() {
    stop();
}

void DesktopAdsDispatcher::post(std::function<void()> task, Clock::duration delay) {
    if (!task) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        if (stopping_) {
            return;
        }
        tasks_.emplace(std::make_pair(Clock::now() + delay, nextSeq_++), std::move(task));
    }
    wake_.notify_one();
}

void DesktopAdsDispatcher::stop() {
    if (std::this_thread::get_id() == thread_.get_id()) {
        Log::error("DesktopAdsDispatcher::stop: called from its own thread; stop it from another");
        return;
    }
    // Declared outside the lock's scope, so whatever the dropped tasks captured is destroyed after
    // the mutex is released.
    decltype(tasks_) dropped;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        dropped.swap(tasks_);
    }
    wake_.notify_one();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void DesktopAdsDispatcher::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (tasks_.empty()) {
            wake_.wait(lock);
            continue;
        }
        const auto due = tasks_.begin()->first.first;
        if (Clock::now() < due) {
            // Goes round again instead of running the task: an earlier one may have been posted
            // during the wait, or the wake may be spurious.
            wake_.wait_until(lock, due);
            continue;
        }
        std::function<void()> task = std::move(tasks_.begin()->second);
        tasks_.erase(tasks_.begin());
        // The task runs unlocked, so it can post more tasks itself.
        lock.unlock();
        task();
        task = nullptr;  // captured state goes before the lock is taken again
        lock.lock();
    }
}

}  // namespace tenpin
