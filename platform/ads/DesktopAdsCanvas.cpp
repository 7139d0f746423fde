/*
 * Builds the ads' interface objects once and then copies the SDK's state onto them each frame.
 * build() creates the kept root and buildChildren() the banner and full-screen panel; sync() then
 * advances the countdown, asks the state what to draw, and places, shows and labels the objects.
 * Control flows back through the click handlers, which report to the shared state and leave the
 * objects for sync() to change. buildChildren() sets the child pointers that sync() follows, so it
 * has to run first.
 */
#include "platform/ads/DesktopAdsCanvas.h"

#include <cmath>
#include <string>
#include <utility>

#include "platform/ads/DesktopAds.h"
#include "platform/ads/DesktopAdsState.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace tenpin {
namespace {

const Vector4 kBannerColor{0.12f, 0.30f, 0.62f, 1.0f};
const Vector4 kBackdropColor{0.05f, 0.07f, 0.12f, 1.0f};  // opaque: the ad covers the game
const Vector4 kButtonColor{0.95f, 0.95f, 0.95f, 1.0f};
const Vector4 kButtonLockedColor{0.55f, 0.55f, 0.55f, 1.0f};
const Vector4 kDarkText{0.08f, 0.08f, 0.08f, 1.0f};

GameObject& child(GameObject& parent, const char* name) {
    return parent.scene().createObject(name, &parent.transform());
}

// A rect placed by its bottom-left corner within its parent's rect.
RectTransform& cornerRect(GameObject& obj, const Vector2& position, const Vector2& size) {
    // sync() calls this again and again for the same objects, so an existing rect is reused rather
    // than a second one added.
    auto* rect = obj.getComponent<RectTransform>();
    if (rect == nullptr) {
        rect = obj.addComponent<RectTransform>();
    }
    rect->place({0.0f, 0.0f}, {0.0f, 0.0f}, position, size);
    return *rect;
}

Text& label(GameObject& obj, float fontSize, HorizontalAlignment alignment) {
    auto* text = obj.addComponent<Text>();
    text->setFontSize(fontSize);
    text->setAlignment(alignment);
    text->setWrap(true);
    return *text;
}

std::string countdownText(double secondsLeft) {
    // Rounded up, so 4.2 seconds left reads 5 and 0.3 reads 1; as the text is used only while time
    // is left, it never reads 0.
    return "Reward in " + std::to_string(static_cast<int>(std::ceil(secondsLeft)));
}

}  // namespace

DesktopAdsCanvas::DesktopAdsCanvas(std::shared_ptr<DesktopAdsState> state, DesktopAds* owner)
    : state_(std::move(state)), owner_(owner) {}

DesktopAdsCanvas& DesktopAdsCanvas::build(Runtime& runtime, std::shared_ptr<DesktopAdsState> state,
                                          DesktopAds* owner) {
    Scene* scene = runtime.activeScene();
    if (scene == nullptr) {
        scene = runtime.loadedScenes().front();  // the kept objects' scene
    }
    GameObject& root = scene->createObject("AdsCanvas");
    GameObject::dontDestroyOnLoad(&root);
    auto* self = root.addComponent<DesktopAdsCanvas>(std::move(state), owner);
    self->buildChildren();
    // Places the children before the first frame; zero elapsed time leaves a running countdown as
    // it is.
    self->sync(0.0f);
    return *self;
}

void DesktopAdsCanvas::buildChildren() {
    GameObject& root = gameObject();
    cornerRect(root, {0.0f, 0.0f},
               {RectTransform::kReferenceWidth, RectTransform::kReferenceHeight});
    canvas_ = root.addComponent<Canvas>();
    canvas_->setSortOrder(kSortOrder);
    canvas_->setFitSafeArea(false);  // the full-screen ads cover the notch too

    banner_ = &child(root, "Banner");
    cornerRect(*banner_, {0.0f, 0.0f}, {0.0f, 0.0f});
    banner_->addComponent<Image>()->setColor(kBannerColor);
    // The handler reads drawnBanner_ when clicked, not when added, so the click goes to the banner
    // sync() last drew even if the state would by now choose another.
    banner_->addComponent<Button>()->addClickHandler([this] { state_->clickBanner(drawnBanner_); });
    GameObject& bannerText = child(*banner_, "Text");
    cornerRect(bannerText, {0.0f, 0.0f}, {0.0f, 0.0f});
    label(bannerText, 40.0f, HorizontalAlignment::Center)
        .setText("Test Ad \xC2\xB7 Tenpin Pro Shop: a ball for every hand");

    fullScreen_ = &child(root, "FullScreenAd");
    cornerRect(*fullScreen_, {0.0f, 0.0f}, {0.0f, 0.0f});
    fullScreen_->addComponent<Image>()->setColor(kBackdropColor);
    // A button without handlers: it takes every press that misses the close button, so nothing
    // under the ad is clicked while it is up.
    fullScreen_->addComponent<Button>();
    GameObject& head = child(*fullScreen_, "Headline");
    headline_ = &label(head, 72.0f, HorizontalAlignment::Center);
    GameObject& body = child(*fullScreen_, "Body");
    body_ = &label(body, 44.0f, HorizontalAlignment::Center);
    GameObject& close = child(*fullScreen_, "CloseBtn");
    close.addComponent<Image>()->setColor(kButtonColor);
    closeButton_ = close.addComponent<Button>();
    closeButton_->addClickHandler([this] {
        // False while the countdown runs, and then nothing changes. After a close, syncing at once
        // hides the panel instead of leaving it up until the next update().
        if (state_->closeFullScreen()) {
            sync(0.0f);
        }
    });
    GameObject& closeText = child(close, "Text");
    cornerRect(closeText, {0.0f, 0.0f}, {360.0f, 120.0f});
    closeLabel_ = &label(closeText, 44.0f, HorizontalAlignment::Center);
    closeLabel_->setColor(kDarkText);
    fullScreen_->setActive(false);
    banner_->setActive(false);
}

void DesktopAdsCanvas::update() {
    sync(Time::unscaledDeltaTime());
}

void DesktopAdsCanvas::handlePointer(const PointerEvent& event) {
    if (event.type == PointerEvent::Type::Move) {
        return;
    }
    // The ad's canvas is drawn above every other, so its buttons are the topmost.
    Button* under = EventSystem::buttonAt(runtime(), event.position);
    if (event.type == PointerEvent::Type::Down) {
        pressed_ = under;
        return;
    }
    // Without the null test, a press and a release that both miss every button would match as null
    // and click through a null pointer. pressed_ is only compared because its button may have been
    // destroyed since the press.
    const bool same = under != nullptr && under == pressed_;
    pressed_ = nullptr;
    if (same) {
        under->click();
    }
}

void DesktopAdsCanvas::handleBack() {
    sync(0.0f);  // the button's lock as the state has it now
    if (fullScreen_->activeSelf()) {
        closeButton_->click();
    }
}

void DesktopAdsCanvas::onDestroy() {
    // owner_ is already null when the SDK object went first and called ownerGone(), so a canvas
    // that outlives it makes no call here.
    if (owner_ != nullptr) {
        owner_->canvasDestroyed();
        owner_ = nullptr;
    }
}

void DesktopAdsCanvas::sync(float elapsedSeconds) {
    // The state moves first, so a countdown that ends in this frame unlocks the button in the same
    // pass.
    state_->advance(elapsedSeconds);
    const CanvasPlacement placement = canvas_->fitToScreen();
    const Vector2 areaSize = placement.canvasSize;

    // The banner: at the bottom of the safe area, in the canvas's own pixels.
    drawnBanner_ = state_->drawnBanner();
    const ScreenRect strip = DesktopAds::bannerRect(Screen::safeArea());
    // Both corners of the strip are converted from screen to canvas units, less the canvas origin,
    // because cornerRect() measures from the parent's bottom-left corner. Their difference is the
    // strip's size at the canvas's scale.
    const Vector2 low = placement.toCanvas({strip.x, strip.y}) - placement.canvasOrigin;
    const Vector2 high = placement.toCanvas({strip.x + strip.width, strip.y + strip.height}) -
                         placement.canvasOrigin;
    cornerRect(*banner_, low, high - low);
    cornerRect(banner_->transform().find("Text")->gameObject(), {0.0f, 0.0f}, high - low);
    banner_->setActive(drawnBanner_ != 0);

    // The full-screen ad.
    const std::optional<DesktopFullScreen> shown = state_->fullScreen();
    fullScreen_->setActive(shown.has_value());
    if (!shown) {
        return;
    }
    cornerRect(*fullScreen_, {0.0f, 0.0f}, areaSize);
    const float width = areaSize.x;
    // Margins are fixed and heights are shares of the canvas: an area of 1080 by 1920 gives a
    // headline 960 wide from y 1190.4, and a close button from x 360 to 720, centred on 540.
    cornerRect(headline_->gameObject(), {60.0f, areaSize.y * 0.62f}, {width - 120.0f, 200.0f});
    cornerRect(body_->gameObject(), {60.0f, areaSize.y * 0.40f}, {width - 120.0f, 300.0f});
    cornerRect(closeButton_->gameObject(), {width * 0.5f - 180.0f, areaSize.y * 0.18f},
               {360.0f, 120.0f});
    const bool rewarded = shown->format == DesktopAdFormat::Rewarded;
    headline_->setText("Tenpin Pro Shop");
    body_->setText(rewarded ? "Test Ad: watch to the end for your reward."
                            : "Test Ad: lanes, balls and shoes for every bowler.");
    // The same test closeFullScreen() makes, so the button's look agrees with what a click would
    // do.
    const bool locked = shown->countdownLeft > 0.0;
    closeButton_->setInteractable(!locked);
    closeButton_->gameObject().getComponent<Image>()->setColor(locked ? kButtonLockedColor
                                                                      : kButtonColor);
    closeLabel_->setText(locked ? countdownText(shown->countdownLeft) : "Close");
}

}  // namespace tenpin
