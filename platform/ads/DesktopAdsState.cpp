/*
 * Keeps a record per ad and one full-screen slot, and turns loads, showings and clicks into
 * events. Calls change the records under mutex_, release it, and then queue events on the
 * dispatcher, whose thread delivers them to the ad's handle. A load goes from load() through a
 * delayed finishLoad(), which decides the fill; a showing goes from show() through advance() to
 * closeFullScreen(). mutex_ is not recursive, so code that holds it must not call a method that
 * locks it; find() takes no lock and expects the caller to hold it.
 */
#include "platform/ads/DesktopAdsState.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "platform/core/Log.h"

namespace tenpin {
namespace {

// A fixed seed: a run's fill decisions repeat for the same sequence of loads. The game's own
// generator is left alone (its draws decide throws, and it belongs to the main thread).
constexpr std::uint64_t kFillSeed = 0x7e9717ull;

const char* formatName(DesktopAdFormat format) {
    switch (format) {
        case DesktopAdFormat::Banner:
            return "banner";
        case DesktopAdFormat::Interstitial:
            return "interstitial";
        case DesktopAdFormat::Rewarded:
            return "rewarded";
        case DesktopAdFormat::AppOpen:
            return "app-open";
    }
    return "ad";
}

DesktopAdEvent event(DesktopAdEvent::Kind kind) {
    DesktopAdEvent e;
    e.kind = kind;
    return e;
}

}  // namespace

DesktopAdsState::DesktopAdsState(const DesktopAdsConfig& config)
    : config_(config), random_(kFillSeed) {}

DesktopAdsState::~DesktopAdsState() {
    shutdown();
}

void DesktopAdsState::post(std::function<void()> task) {
    dispatcher_.post(std::move(task));
}

void DesktopAdsState::shutdown() {
    // The destructor calls this again after an earlier shutdown; the thread is no longer joinable
    // then, so the second stop has nothing left to join.
    dispatcher_.stop();
}

// ---- ads ----------------------------------------------------------------------------------

DesktopAdsState::AdId DesktopAdsState::add(DesktopAdFormat format, std::string unitId,
                                           std::weak_ptr<DesktopAdHandle> handle) {
    std::lock_guard lock(mutex_);
    // Ids start at 1 and are not reused, which leaves 0 free to mean no ad.
    const AdId id = nextId_++;
    Record r{format, std::move(unitId), std::move(handle)};
    records_.emplace(id, std::move(r));
    return id;
}

void DesktopAdsState::remove(AdId ad) {
    std::lock_guard lock(mutex_);
    records_.erase(ad);
    if (fullScreen_ && fullScreen_->ad == ad) {
        fullScreen_.reset();
    }
}

const DesktopAdsState::Record* DesktopAdsState::find(AdId ad) const {
    const auto it = records_.find(ad);
    return it == records_.end() ? nullptr : &it->second;
}

void DesktopAdsState::load(AdId ad, LoadResult result) {
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        auto it = records_.find(ad);
        if (it == records_.end() || it->second.destroyed) {
            Log::error("DesktopAds: refused to load a destroyed ad");
            return;
        }
        Record& r = it->second;
        r.status = Status::Loading;
        // Marks this load as the current one. If a second load starts before the first ends, the
        // record holds 2, so the first task arrives with 1 and finishLoad() drops it.
        generation = ++r.loadGeneration;
    }
    const auto delay = std::chrono::duration_cast<DesktopAdsDispatcher::Clock::duration>(
        std::chrono::duration<double>(config_.loadDelaySeconds));
    // The task holds a plain `this`; the destructor's shutdown() drops waiting tasks before any
    // member is destroyed.
    dispatcher_.post(
        [this, ad, generation, result = std::move(result)] { finishLoad(ad, generation, result); },
        delay);
}

void DesktopAdsState::finishLoad(AdId ad, std::uint64_t generation, const LoadResult& result) {
    bool filled = false;
    {
        std::lock_guard lock(mutex_);
        auto it = records_.find(ad);
        if (it == records_.end() || it->second.destroyed ||
            it->second.loadGeneration != generation) {
            return;  // gone, or replaced by a later load
        }
        // The draw lies from 0 up to but not including 1, so a rate of 0 fills nothing and a rate
        // of 1 fills everything; at 0.7 a draw of 0.69 fills and 0.7 does not. Stale loads have
        // returned above and use up no draw.
        filled = std::uniform_real_distribution<double>(0.0, 1.0)(random_) < config_.fillRate;
        it->second.status = filled ? Status::Loaded : Status::Empty;
    }
    AdError noFill{3, "No fill."};
    if (result) {
        // The error is passed even for a filled load, so the receiver has to go by `filled`.
        result(filled, noFill);
        return;
    }
    DesktopAdEvent e =
        event(filled ? DesktopAdEvent::Kind::Loaded : DesktopAdEvent::Kind::FailedToLoad);
    e.error = std::move(noFill);
    // Already on the SDK's thread, so the event is delivered directly instead of being queued
    // again.
    raiseNow(ad, e);
}

bool DesktopAdsState::isLoaded(AdId ad) const {
    std::lock_guard lock(mutex_);
    const Record* r = find(ad);
    return r != nullptr && !r->destroyed && r->status == Status::Loaded;
}

bool DesktopAdsState::isDestroyed(AdId ad) const {
    std::lock_guard lock(mutex_);
    const Record* r = find(ad);
    // An id without a record counts as destroyed, so callers need not tell the two apart.
    return r == nullptr || r->destroyed;
}

void DesktopAdsState::destroy(AdId ad) {
    std::lock_guard lock(mutex_);
    auto it = records_.find(ad);
    if (it == records_.end()) {
        return;
    }
    // The record stays, unlike in remove(), so that later loads and showings are refused and
    // events still queued for the ad are dropped in raiseNow().
    it->second.destroyed = true;
    it->second.status = Status::Empty;
    if (fullScreen_ && fullScreen_->ad == ad) {
        fullScreen_.reset();
    }
}

void DesktopAdsState::show(AdId ad) {
    std::unique_lock lock(mutex_);
    auto it = records_.find(ad);
    if (it == records_.end() || it->second.destroyed) {
        Log::info("DesktopAds: a destroyed ad cannot be shown");
        return;
    }
    Record& r = it->second;
    if (r.format == DesktopAdFormat::AppOpen) {
        // `used` is tested first, so showing an ad again while it is still up reports that it was
        // already shown, not that another is showing. Nothing resets the flag, a new load
        // included.
        const char* why = r.used                    ? "The ad has already been shown."
                          : fullScreen_.has_value() ? "Another full-screen ad is showing."
                                                    : nullptr;
        if (why != nullptr) {
            lock.unlock();
            DesktopAdEvent e = event(DesktopAdEvent::Kind::FailedToPresent);
            e.error = {4, why};
            raise(ad, std::move(e));
            return;
        }
        r.used = true;
        // No countdown and no reward, so this ad can be closed at once.
        fullScreen_ = DesktopFullScreen{ad, r.format, 0.0, 0.0, false};
        lock.unlock();
        raise(ad, event(DesktopAdEvent::Kind::Presented));
        raise(ad, event(DesktopAdEvent::Kind::Impression));
        DesktopAdEvent paid = event(DesktopAdEvent::Kind::Paid);
        paid.value = {"USD", 1000};
        raise(ad, std::move(paid));
        return;
    }
    if (r.format == DesktopAdFormat::Banner || r.status != Status::Loaded) {
        Log::info(std::string("DesktopAds: the ") + formatName(r.format) +
                  " ad is not loaded; nothing to show");
        return;
    }
    if (fullScreen_) {
        Log::info("DesktopAds: another full-screen ad is showing");
        return;
    }
    r.status = Status::Empty;  // one load, one showing
    const bool rewarded = r.format == DesktopAdFormat::Rewarded;
    fullScreen_ = DesktopFullScreen{ad, r.format, rewarded ? config_.rewardCountdownSeconds : 0.0,
                                    rewarded ? config_.rewardAmount : 0.0, rewarded};
    // advance() below locks the same mutex and would deadlock if it were still held.
    lock.unlock();
    // Queued before advance(), so with a countdown of 0 the handle still gets Opening ahead of
    // EarnedReward.
    raise(ad, event(DesktopAdEvent::Kind::Opening));
    advance(0.0);  // a rewarded video without a countdown earns its reward at once
}

void DesktopAdsState::setBannerVisible(AdId ad, bool visible) {
    std::lock_guard lock(mutex_);
    auto it = records_.find(ad);
    if (it != records_.end()) {
        it->second.visible = visible;
    }
}

// ---- the canvas ---------------------------------------------------------------------------

DesktopAdsState::AdId DesktopAdsState::drawnBanner() const {
    std::lock_guard lock(mutex_);
    // The map is walked in id order, so with banners 2 and 5 both ready to draw, 2 is chosen: the
    // one added first.
    for (const auto& [id, r] : records_) {
        if (r.format == DesktopAdFormat::Banner && r.visible && !r.destroyed &&
            r.status == Status::Loaded) {
            return id;
        }
    }
    return 0;
}

void DesktopAdsState::clickBanner(AdId ad) {
    if (ad == 0 || isDestroyed(ad)) {
        return;
    }
    raise(ad, event(DesktopAdEvent::Kind::Opening));
    raise(ad, event(DesktopAdEvent::Kind::Closed));
}

std::optional<DesktopFullScreen> DesktopAdsState::fullScreen() const {
    std::lock_guard lock(mutex_);
    return fullScreen_;
}

void DesktopAdsState::advance(double seconds) {
    AdId earner = 0;
    double amount = 0.0;
    {
        std::lock_guard lock(mutex_);
        if (!fullScreen_) {
            return;
        }
        // Held at 0 when a frame overshoots: 0.25 left less 0.4 gives 0, not -0.15.
        fullScreen_->countdownLeft = std::max(0.0, fullScreen_->countdownLeft - seconds);
        if (fullScreen_->rewardPending && fullScreen_->countdownLeft <= 0.0) {
            // Cleared under the lock, so the reward is raised once although advance() runs every
            // frame.
            fullScreen_->rewardPending = false;
            earner = fullScreen_->ad;
            amount = fullScreen_->rewardAmount;
        }
    }
    if (earner != 0) {
        DesktopAdEvent e = event(DesktopAdEvent::Kind::EarnedReward);
        e.reward = {"coins", amount};
        raise(earner, std::move(e));
    }
}

bool DesktopAdsState::closeFullScreen() {
    AdId closed = 0;
    {
        std::lock_guard lock(mutex_);
        // The reward is queued in the same advance() that brings the countdown to 0, so a rewarded
        // video's Closed event comes after its EarnedReward.
        if (!fullScreen_ || fullScreen_->countdownLeft > 0.0) {
            return false;
        }
        closed = fullScreen_->ad;
        fullScreen_.reset();
    }
    raise(closed, event(DesktopAdEvent::Kind::Closed));
    return true;
}

// ---- events -------------------------------------------------------------------------------

void DesktopAdsState::raise(AdId ad, DesktopAdEvent e) {
    dispatcher_.post([this, ad, e = std::move(e)] { raiseNow(ad, e); });
}

void DesktopAdsState::raiseNow(AdId ad, const DesktopAdEvent& e) {
    std::shared_ptr<DesktopAdHandle> handle;
    {
        std::lock_guard lock(mutex_);
        const Record* r = find(ad);
        // Checked at delivery, not only when queued, so an event posted before destroy() does not
        // reach the handle after it.
        if (r == nullptr || r->destroyed) {
            return;
        }
        // The strong reference keeps the handle alive through the call. It is declared outside the
        // lock's scope, so the handle can call back into the state, or be released here, without
        // meeting a held mutex.
        handle = r->handle.lock();
    }
    if (handle) {
        handle->raise(e);
    }
}

}  // namespace tenpin
