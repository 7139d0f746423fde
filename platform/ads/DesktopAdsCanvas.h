#pragma once
// The desktop SDK's house ads as user-interface objects: the root "AdsCanvas" (a canvas over
// the whole screen, drawn above the game's), the banner strip "AdsCanvas/Banner" and the
// full-screen ad "AdsCanvas/FullScreenAd" with its close button "FullScreenAd/CloseBtn". Every
// frame it follows the SDK's state: the banner drawn while one is loaded and visible, placed
// at the bottom of the safe area; the full-screen ad while one is presented, its close button
// locked during a rewarded video's countdown. The canvas's object is kept across scene loads
// and owned by the runtime; the SDK borrows this component until either goes.
#include <memory>

#include "platform/core/Component.h"
#include "platform/input/PointerSource.h"

namespace tenpin {

class Button;
class Canvas;
class DesktopAds;
class DesktopAdsState;
class GameObject;
class Runtime;
class Text;

class DesktopAdsCanvas : public Component {
  public:
    // Drawn above every canvas with a lower sort order (the game's use the default, 0).
    static constexpr int kSortOrder = 1000;

    DesktopAdsCanvas(std::shared_ptr<DesktopAdsState> state, DesktopAds* owner);

    // Builds the canvas object and its children in `runtime`'s kept objects.
    static DesktopAdsCanvas& build(Runtime& runtime, std::shared_ptr<DesktopAdsState> state,
                                   DesktopAds* owner);

    void update() override;
    void onDestroy() override;

    // Brings the objects in line with the SDK's state now (update() does it every frame).
    void sync(float elapsedSeconds);
    // A pointer event for the ad's own buttons (drawable pixels), not through the game's input:
    // a press and a release over the same button click it.
    void handlePointer(const PointerEvent& event);
    // The back key: the close button's click, which does nothing while it is locked.
    void handleBack();

    GameObject& bannerObject() const { return *banner_; }
    GameObject& fullScreenObject() const { return *fullScreen_; }
    Button& closeButton() const { return *closeButton_; }
    Text& closeLabel() const { return *closeLabel_; }
    Text& headline() const { return *headline_; }

  private:
    friend class DesktopAds;
    void ownerGone() { owner_ = nullptr; }
    void buildChildren();

    std::shared_ptr<DesktopAdsState> state_;
    DesktopAds* owner_;
    Canvas* canvas_ = nullptr;
    GameObject* banner_ = nullptr;
    GameObject* fullScreen_ = nullptr;
    Button* closeButton_ = nullptr;
    Text* closeLabel_ = nullptr;
    Text* headline_ = nullptr;
    Text* body_ = nullptr;
    unsigned long long drawnBanner_ = 0;
    Button* pressed_ = nullptr;  // the button under the press in progress; compare only
};

}  // namespace tenpin
