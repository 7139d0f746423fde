// The dispatcher of the web build: browser timers on the main thread instead of a thread.
#include <emscripten.h>

#include <algorithm>

#include "platform/ads/DesktopAdsDispatcher.h"

namespace tenpin {

DesktopAdsDispatcher::DesktopAdsDispatcher()
    : self_(std::make_shared<DesktopAdsDispatcher*>(this)) {}

DesktopAdsDispatcher::~DesktopAdsDispatcher() {
    stop();
    *self_ = nullptr;
}

void DesktopAdsDispatcher::post(std::function<void()> task, Clock::duration delay) {
    if (!task || stopping_) {
        return;
    }
    tasks_.emplace(std::make_pair(Clock::now() + delay, nextSeq_++), std::move(task));
    arm();
}

void DesktopAdsDispatcher::stop() {
    stopping_ = true;
    decltype(tasks_) dropped;
    dropped.swap(tasks_);
}

void DesktopAdsDispatcher::arm() {
    if (tasks_.empty() || stopping_) {
        return;
    }
    const Clock::time_point due = tasks_.begin()->first.first;
    if (due >= armedFor_) {
        return;  // a timer fires no later than this task is due
    }
    armedFor_ = due;
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now());
    // The timer holds its own reference to the shared pointer, released when it fires.
    emscripten_async_call(&DesktopAdsDispatcher::onTimer,
                          new std::shared_ptr<DesktopAdsDispatcher*>(self_),
                          static_cast<int>(std::max<long long>(0, wait.count())));
}

void DesktopAdsDispatcher::onTimer(void* alive) {
    auto* handle = static_cast<std::shared_ptr<DesktopAdsDispatcher*>*>(alive);
    DesktopAdsDispatcher* self = **handle;
    delete handle;
    if (self != nullptr) {
        self->armedFor_ = Clock::time_point::max();
        self->runDue();
    }
}

void DesktopAdsDispatcher::runDue() {
    while (!stopping_ && !tasks_.empty() && tasks_.begin()->first.first <= Clock::now()) {
        std::function<void()> task = std::move(tasks_.begin()->second);
        tasks_.erase(tasks_.begin());
        task();
    }
    arm();
}

}  // namespace tenpin
