#pragma once
// The desktop ads SDK's shared state: every ad made through it, the full-screen slot, the
// random fill decisions and the SDK's thread that raises every event. Shared by the SDK object,
// its ad handles and its canvas; the SDK object shuts it down (joins the thread) before
// releasing it, so no event starts afterwards and it is never destroyed on its own thread.
// Internal to platform/ads.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "platform/ads/AdTypes.h"
#include "platform/ads/DesktopAdsConfig.h"
#include "platform/ads/DesktopAdsDispatcher.h"

namespace tenpin {

enum class DesktopAdFormat { Banner, Interstitial, Rewarded, AppOpen };

// One event for one ad handle to raise.
struct DesktopAdEvent {
    enum class Kind {
        Loaded,
        FailedToLoad,
        Opening,  // banner, interstitial, rewarded
        Closed,   // banner, interstitial, rewarded; an app-open ad's dismissal
        EarnedReward,
        Presented,  // app-open only, like the three below
        Impression,
        Paid,
        FailedToPresent,
    };
    Kind kind = Kind::Loaded;
    AdError error;
    Reward reward;
    AdValue value;
};

// The side of an ad handle the state raises events on; called on the SDK's thread only.
class DesktopAdHandle {
  public:
    virtual ~DesktopAdHandle() = default;
    virtual void raise(const DesktopAdEvent& event) = 0;
};

// What the full-screen slot presents.
struct DesktopFullScreen {
    std::uint64_t ad = 0;
    DesktopAdFormat format = DesktopAdFormat::Interstitial;
    // Seconds before the close button works (a rewarded video's countdown); 0 when it works.
    double countdownLeft = 0.0;
    double rewardAmount = 0.0;
    bool rewardPending = false;  // a rewarded video whose reward is not yet earned
};

class DesktopAdsState {
  public:
    using AdId = std::uint64_t;
    // Told whether an app-open load filled (and the error when not), on the SDK's thread.
    using LoadResult = std::function<void(bool filled, const AdError& error)>;

    explicit DesktopAdsState(const DesktopAdsConfig& config);
    ~DesktopAdsState();
    DesktopAdsState(const DesktopAdsState&) = delete;
    DesktopAdsState& operator=(const DesktopAdsState&) = delete;

    const DesktopAdsConfig& config() const { return config_; }
    std::thread::id eventThreadId() const { return dispatcher_.threadId(); }
    // Any thread. Runs `task` on the SDK's thread.
    void post(std::function<void()> task);
    // Drops waiting tasks and joins the SDK's thread; later events are dropped.
    void shutdown();

    // ---- ads (main thread unless noted) ------------------------------------------------
    AdId add(DesktopAdFormat format, std::string unitId, std::weak_ptr<DesktopAdHandle> handle);
    // Any thread: the handle is gone.
    void remove(AdId ad);
    // Starts a load that ends after the configured delay, filled or not by the fill rate. A
    // new load replaces one still under way. An app-open load reports through `result` and
    // raises no event. Refused (logged) for a destroyed ad.
    void load(AdId ad, LoadResult result = {});
    bool isLoaded(AdId ad) const;
    bool isDestroyed(AdId ad) const;
    // Ends the ad's events and loads; a full-screen ad it is presenting goes away unclosed.
    void destroy(AdId ad);
    // Presents a loaded full-screen ad; logged and ignored when none is loaded or the slot is
    // taken. An app-open ad that cannot be presented raises FailedToPresent instead.
    void show(AdId ad);
    void setBannerVisible(AdId ad, bool visible);

    // ---- for the canvas (main thread) --------------------------------------------------
    // The banner to draw: the first visible, loaded, live one; 0 for none.
    AdId drawnBanner() const;
    // The player pressed the drawn banner: it opens its content and closes again.
    void clickBanner(AdId ad);
    std::optional<DesktopFullScreen> fullScreen() const;
    // Runs the presented ad's countdown by `seconds` of real time; a rewarded video earns its
    // reward when the countdown ends.
    void advance(double seconds);
    // Closes the presented ad; false (and nothing happens) while its countdown runs.
    bool closeFullScreen();

  private:
    enum class Status { Empty, Loading, Loaded };
    struct Record {
        DesktopAdFormat format;
        std::string unitId;
        std::weak_ptr<DesktopAdHandle> handle;
        Status status = Status::Empty;
        std::uint64_t loadGeneration = 0;
        bool visible = true;  // banners
        bool destroyed = false;
        bool used = false;  // an app-open ad that was presented
    };

    // SDK thread: the end of a load started as `generation`.
    void finishLoad(AdId ad, std::uint64_t generation, const LoadResult& result);
    // Raises `event` on the ad's handle from the SDK's thread (queued behind earlier events).
    void raise(AdId ad, DesktopAdEvent event);
    void raiseNow(AdId ad, const DesktopAdEvent& event);
    const Record* find(AdId ad) const;

    const DesktopAdsConfig config_;
    mutable std::mutex mutex_;
    std::map<AdId, Record> records_;
    AdId nextId_ = 1;
    std::optional<DesktopFullScreen> fullScreen_;
    std::mt19937_64 random_;
    DesktopAdsDispatcher dispatcher_;  // last: its thread stops first
};

}  // namespace tenpin
