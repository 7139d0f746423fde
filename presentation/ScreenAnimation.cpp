/*
 * Runs the slide show as a small state machine in fixedUpdate: a mark's countdown comes first,
 * then the wait, the fade out, the slide change and the fade in. The material's blue channel
 * serves as the measure of brightness for both fades. start must leave screenMaterial set only
 * when there are slides, because the other methods take that pointer as their sign to run.
 */
#include "presentation/ScreenAnimation.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace tenpin {

namespace {

constexpr float kDark = 0.01f;    // blue below this: the fade out is done
constexpr float kBright = 0.99f;  // blue above this: the fade in is done

Vector4 blend(const Vector4& from, const Vector4& to, float t) {
    return from + (to - from) * math::clamp01(t);
}

}  // namespace

void ScreenAnimation::start() {
    if (auto* renderer = getComponent<MeshRenderer>()) {
        for (Material& m : renderer->materials()) {
            if (m.name() == materialName) {
                screenMaterial = &m;  // the last match wins
            }
        }
    }
    if (screenMaterial == nullptr) {
        Log::error(" No material name is called:" + materialName);
        return;
    }
    if (screenTexture.empty()) {
        Log::error("ScreenAnimation: no slides for " + materialName);
        // Clearing the pointer keeps fixedUpdate from taking a remainder by zero slides and
        // showSlide from indexing an empty list.
        screenMaterial = nullptr;
        return;
    }
    curTextureIdx = Random::range(0, static_cast<int>(screenTexture.size()));
    showSlide();
}

void ScreenAnimation::fixedUpdate() {
    if (screenMaterial == nullptr) {
        return;
    }
    // Returning here freezes the timer and the fade flags, so an interrupted fade resumes from the
    // restored colour.
    if (markLeft_ > 0.0f) {
        markLeft_ -= Time::deltaTime();
        if (markLeft_ <= 0.0f) {
            markLeft_ = 0.0f;
            screenMaterial->setColor(colorBeforeMark_);
            showSlide();
        }
        return;
    }
    if (animationTimer < animationTime) {
        animationTimer += Time::deltaTime();
        return;
    }
    if (!isChangedTexture && !isFadeOut) {
        if (screenMaterial->color().b > kDark) {
            // The factor is clamped to 1, so the default 1.5 reaches black in one step; a factor
            // of 0.5 would halve the brightness each step.
            screenMaterial->setColor(
                blend(screenMaterial->color(), Vector4(0.0f, 0.0f, 0.0f, 1.0f), animationSpeed));
            return;
        }
        curTextureIdx = (curTextureIdx + 1) % static_cast<int>(screenTexture.size());
        showSlide();
        isChangedTexture = true;
        isFadeOut = true;
    }
    // Tested separately, not as an else, so the fade in begins in the same step as the slide
    // change.
    if (isChangedTexture) {
        if (screenMaterial->color().b < kBright) {
            screenMaterial->setColor(blend(screenMaterial->color(), Vector4(1.0f), animationSpeed));
            return;
        }
        animationTimer = 0.0f;
        isChangedTexture = false;
        isFadeOut = false;
    }
}

void ScreenAnimation::showMark(std::shared_ptr<Texture> mark, float seconds) {
    if (screenMaterial == nullptr || mark == nullptr || seconds <= 0.0f) {
        return;
    }
    // Only the first mark saves the colour; a replacement would otherwise save the first mark's
    // white and lose the slide's own.
    if (markLeft_ <= 0.0f) {
        colorBeforeMark_ = screenMaterial->color();
    }
    markLeft_ = seconds;
    screenMaterial->setColor(Vector4(1.0f));
    screenMaterial->setMainTexture(std::move(mark));
}

void ScreenAnimation::showSlide() {
    screenMaterial->setMainTexture(screenTexture[static_cast<std::size_t>(curTextureIdx)]);
}

}  // namespace tenpin
