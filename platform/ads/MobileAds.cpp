/*
 * Carries the shared, non-virtual part of the ads SDK: naming an app state and passing actions to
 * the main-thread queue.
 */
#include "platform/ads/MobileAds.h"

#include <utility>

#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"

namespace tenpin {

std::string_view appStateName(AppState state) {
    return state == AppState::Foreground ? "Foreground" : "Background";
}

MobileAds::MobileAds(std::shared_ptr<MainThreadQueue> mainThread)
    : mainThread_(std::move(mainThread)) {
    // Reported once here, because executeInUpdate drops its actions silently without a queue.
    if (!mainThread_) {
        Log::error("MobileAds: no main-thread queue; callbacks handed to the main thread are lost");
    }
}

MobileAds::~MobileAds() = default;

void MobileAds::executeInUpdate(std::function<void()> action) {
    if (mainThread_) {
        mainThread_->post(std::move(action));
    }
}

}  // namespace tenpin
