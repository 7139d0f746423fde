/*
 * Joins each public ad interface to DesktopAdHandle, the base through which the state delivers
 * events. Each handle owns a DesktopAdRecord, which holds a share of the state and the id that
 * names the ad there. Handles come from their static create() functions, since the state needs a
 * shared_ptr to refer to them weakly. Dropping the last reference to a handle destroys its record,
 * which takes the ad out of the state.
 */
#pragma once
// The desktop SDK's ad handles: each format's interface over one record of the shared state.
// A handle keeps the state alive; its events are raised by the state on the SDK's thread.
// Internal to platform/ads; made by DesktopAds.
#include <memory>
#include <string>

#include "platform/ads/AppOpenAd.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/DesktopAdsState.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/RewardedAd.h"

namespace tenpin {

// The record a handle stands for; removed when the handle goes.
class DesktopAdRecord {
  public:
    // Expects a non-null state and an id obtained from that state's add(); neither is checked.
    DesktopAdRecord(std::shared_ptr<DesktopAdsState> state, DesktopAdsState::AdId id)
        : state_(std::move(state)), id_(id) {}
    // The member state_ outlives this body, so the state is still there for the call even if this
    // was its last owner.
    ~DesktopAdRecord() { state_->remove(id_); }
    // A copy would remove the same id a second time. Deleting the copy operations also leaves the
    // class without moves, which is why handles hold it by unique_ptr.
    DesktopAdRecord(const DesktopAdRecord&) = delete;
    DesktopAdRecord& operator=(const DesktopAdRecord&) = delete;

    DesktopAdsState& state() const { return *state_; }
    DesktopAdsState::AdId id() const { return id_; }

    // The state's operations on this record.
    void load() const { state_->load(id_); }
    bool isLoaded() const { return state_->isLoaded(id_); }
    void show() const { state_->show(id_); }
    void destroy() const { state_->destroy(id_); }
    bool isDestroyed() const { return state_->isDestroyed(id_); }

  private:
    // Shared ownership lets a handle that outlives DesktopAds still call into an existing object.
    std::shared_ptr<DesktopAdsState> state_;
    DesktopAdsState::AdId id_;
};

class DesktopBannerView final : public BannerView, public DesktopAdHandle {
  public:
    // Use this rather than the implicit constructor, which would leave record_ null while every
    // operation dereferences it.
    static std::shared_ptr<DesktopBannerView> create(std::shared_ptr<DesktopAdsState> state,
                                                     const std::string& adUnitId);
    void loadAd(const AdRequest& request) override;
    void show() override;
    void hide() override;
    void destroy() override;
    bool isDestroyed() const override;
    void raise(const DesktopAdEvent& event) override;

  private:
    // Null until create() has registered the handle with the state.
    std::unique_ptr<DesktopAdRecord> record_;
};

class DesktopInterstitialAd final : public InterstitialAd, public DesktopAdHandle {
  public:
    static std::shared_ptr<DesktopInterstitialAd> create(std::shared_ptr<DesktopAdsState> state,
                                                         const std::string& adUnitId);
    void loadAd(const AdRequest& request) override;
    bool isLoaded() const override;
    void show() override;
    void destroy() override;
    bool isDestroyed() const override;
    // Called by the state on the SDK's thread, whereas the operations above belong to the main
    // thread.
    void raise(const DesktopAdEvent& event) override;

  private:
    std::unique_ptr<DesktopAdRecord> record_;
};

// Differs from the interstitial handle in raise(), which also passes on the earned reward.
class DesktopRewardedAd final : public RewardedAd, public DesktopAdHandle {
  public:
    static std::shared_ptr<DesktopRewardedAd> create(std::shared_ptr<DesktopAdsState> state,
                                                     const std::string& adUnitId);
    void loadAd(const AdRequest& request) override;
    bool isLoaded() const override;
    void show() override;
    void destroy() override;
    bool isDestroyed() const override;
    void raise(const DesktopAdEvent& event) override;

  private:
    std::unique_ptr<DesktopAdRecord> record_;
};

class DesktopAppOpenAd final : public AppOpenAd, public DesktopAdHandle {
  public:
    static std::shared_ptr<DesktopAppOpenAd> create(std::shared_ptr<DesktopAdsState> state,
                                                    const std::string& adUnitId);
    // Exposed so that DesktopAds::loadAppOpenAd can start the load by id with a callback, as this
    // interface has no loadAd().
    DesktopAdsState::AdId id() const { return record_->id(); }
    void show() override;
    void destroy() override;
    bool isDestroyed() const override;
    void raise(const DesktopAdEvent& event) override;

  private:
    std::unique_ptr<DesktopAdRecord> record_;
};

}  // namespace tenpin
