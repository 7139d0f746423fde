/*
 * Builds the loading screen as a tree of interface objects under one canvas, then gives the
 * progress text and the bar's image to the loader component that updates them. Objects are placed
 * by offsets from the canvas centre, except the bar's fill, which hangs on its track. Registration
 * hands the runtime the same builder, to run as the scene's set-up.
 */
#include "scene/SplashScene.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/ui/Alignment.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/SplashLoader.h"

namespace tenpin::scene {

namespace {

// Used as both anchor and pivot, in fractions of the parent's and the object's own size.
constexpr Vector2 kCentre{0.5f, 0.5f};
constexpr Vector2 kLeft{0.0f, 0.5f};

constexpr Vector4 kBackground{0.04f, 0.07f, 0.15f, 1.0f};
constexpr Vector4 kTitleColor{1.0f, 0.82f, 0.2f, 1.0f};
constexpr Vector4 kTextColor{1.0f, 1.0f, 1.0f, 0.9f};
constexpr Vector4 kTrackColor{1.0f, 1.0f, 1.0f, 0.15f};
constexpr Vector4 kBarColor{0.15f, 0.55f, 0.95f, 1.0f};

constexpr float kBarWidth = 760.0f;
constexpr float kBarHeight = 28.0f;
constexpr float kBarY = -420.0f;  // below the canvas centre

// Adds the RectTransform first, so the object is already placed when a text or image joins it.
GameObject& uiObject(Scene& scene, const std::string& name, GameObject& parent, Vector2 anchor,
                     Vector2 pivot, Vector2 position, Vector2 size) {
    GameObject& obj = scene.createObject(name, &parent.transform());
    obj.addComponent<RectTransform>()->place(anchor, pivot, position, size);
    return obj;
}

Text& label(GameObject& obj, const std::string& text, float fontSize, const Vector4& color) {
    auto* t = obj.addComponent<Text>();
    t->setText(text);
    t->setFontSize(fontSize);
    t->setAlignment(HorizontalAlignment::Center);
    t->setColor(color);
    return *t;
}

Image& image(GameObject& obj, const Vector4& color, float cornerRadius) {
    auto* i = obj.addComponent<Image>();
    i->setColor(color);
    i->setCornerRadius(cornerRadius);
    return *i;
}

}  // namespace

SplashSceneObjects buildSplashScene(Scene& scene) {
    SplashSceneObjects out;
    GameObject& canvas = scene.createObject("SplashCanvas");
    canvas.addComponent<RectTransform>()->setSize(
        {RectTransform::kReferenceWidth, RectTransform::kReferenceHeight});
    canvas.addComponent<Canvas>();
    out.canvas = &canvas;

    // Taller than the reference canvas, so a long phone shows no edge.
    image(uiObject(scene, "Background", canvas, kCentre, kCentre, {0.0f, 0.0f}, {1400.0f, 3000.0f}),
          kBackground, 0.0f);
    label(uiObject(scene, "Title", canvas, kCentre, kCentre, {0.0f, 260.0f}, {1000.0f, 140.0f}),
          "TENPIN", 120.0f, kTitleColor);
    label(uiObject(scene, "Subtitle", canvas, kCentre, kCentre, {0.0f, 150.0f}, {1000.0f, 70.0f}),
          "BOWLING", 56.0f, kTextColor);

    GameObject& track = uiObject(scene, "BarTrack", canvas, kCentre, kCentre, {0.0f, kBarY},
                                 {kBarWidth, kBarHeight});
    image(track, kTrackColor, kBarHeight * 0.5f);
    // The fill is a child of the track with the same size and the same left edge, so at full
    // amount it covers the track exactly. Moving the track moves both.
    GameObject& fill =
        uiObject(scene, "BarFill", track, kLeft, kLeft, {0.0f, 0.0f}, {kBarWidth, kBarHeight});
    out.bar = &image(fill, kBarColor, kBarHeight * 0.5f);
    // Starts empty, to agree with the 0 progress in the text below.
    out.bar->setFillAmount(0.0f);

    // At -420 + 70 = -350 the 60 high text spans -380 to -320, which leaves 26 units above the
    // bar's top edge at -406.
    GameObject& text = uiObject(scene, "LoadingText", canvas, kCentre, kCentre,
                                {0.0f, kBarY + 70.0f}, {kBarWidth, 60.0f});
    out.progressText = &label(text, SplashLoader::loadingText(0.0f), 44.0f, kTextColor);

    // The text and the image must exist by now, since the loader gets plain pointers to them. They
    // are set only after the component has been added, so its constructor cannot use them.
    out.loader = canvas.addComponent<SplashLoader>();
    out.loader->percText = out.progressText;
    out.loader->barImg = out.bar;
    return out;
}

void registerSplashScene(Runtime& runtime) {
    // The returned object pointers are dropped here; they serve callers that build the scene
    // directly.
    runtime.registerScene(kSplashSceneIndex, "Splash", {[](Scene& s) { buildSplashScene(s); }});
}

}  // namespace tenpin::scene
