/*
 * Fits a canvas to a pixel area and lists the canvases that stand on their own. fit() chooses the
 * area, gets the scale from scaleFor(), resizes the canvas's own rect to match and returns the
 * placement, so it changes the layout as well as measuring it.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Refusal.h"

namespace tenpin {

void Canvas::setMatchWidthOrHeight(float share) {
    // The previous share is kept; a NaN stored here would spread into the scale and the canvas
    // size.
    if (!math::isFinite(share)) {
        ui::logRefusal(*this, "Canvas", "a match share that is not finite");
        return;
    }
    match_ = math::clamp01(share);
}

float Canvas::scaleFor(float areaWidth, float areaHeight) const {
    const float wide = areaWidth / RectTransform::kReferenceWidth;
    const float tall = areaHeight / RectTransform::kReferenceHeight;
    if (scaleMode_ == CanvasScaleMode::MatchWidthOrHeight) {
        // Blending logarithms treats doubling and halving as equal opposites: ratios 2 and 0.5 at
        // a share of 0.5 give 1, where a plain average gives 1.25. Share 0 follows the width, 1
        // the height.
        return std::exp2(math::lerp(std::log2(wide), std::log2(tall), match_));
    }
    // The smaller ratio keeps the whole reference area visible.
    return std::min(wide, tall);
}

CanvasPlacement Canvas::fit(int width, int height, const ScreenRect& safe) {
    // At least one pixel, so that the scale, a divisor below, is not zero.
    const float w = static_cast<float>(std::max(width, 1));
    const float h = static_cast<float>(std::max(height, 1));
    ScreenRect area{0.0f, 0.0f, w, h};
    if (fitSafeArea_) {
        // Edges are clamped, not sizes: x -50 with width 500 becomes 0 to 450. A remainder under
        // one pixel either way leaves the full screen in use.
        const float x0 = std::clamp(safe.x, 0.0f, w);
        const float y0 = std::clamp(safe.y, 0.0f, h);
        const float x1 = std::clamp(safe.x + safe.width, 0.0f, w);
        const float y1 = std::clamp(safe.y + safe.height, 0.0f, h);
        if (x1 - x0 >= 1.0f && y1 - y0 >= 1.0f) {
            area = {x0, y0, x1 - x0, y1 - y0};
        }
    }
    CanvasPlacement p;
    p.scale = scaleFor(area.width, area.height);
    p.screenOrigin = {area.x, area.y};
    p.canvasSize = {area.width / p.scale, area.height / p.scale};
    if (auto* rect = getComponent<RectTransform>()) {
        // The size goes in first, because the corner read next depends on it.
        rect->setSize(p.canvasSize);
        p.canvasOrigin = rect->worldRect().min();
    } else {
        // Children of a root without a rect lie on the reference canvas: centre it.
        p.canvasOrigin =
            Vector2(RectTransform::kReferenceWidth, RectTransform::kReferenceHeight) * 0.5f -
            p.canvasSize * 0.5f;
    }
    return p;
}

CanvasPlacement Canvas::fitToScreen() {
    return fit(Screen::width(), Screen::height(), Screen::safeArea());
}

namespace {

// The walk starts at the parent, so an object's own canvas does not count. A disabled canvas above
// is passed over, leaving the inner one a root.
bool insideAnotherCanvas(const GameObject& obj) {
    for (const Transform* t = obj.transform().parent(); t != nullptr; t = t->parent()) {
        const auto* c = t->gameObject().getComponent<Canvas>();
        if (c != nullptr && c->enabled()) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<Canvas*> Canvas::roots(const Runtime& runtime) {
    std::vector<Canvas*> out;
    for (Scene* scene : runtime.loadedScenes()) {
        for (const auto& obj : scene->objects()) {
            if (obj->isDestroyed() || !obj->activeInHierarchy()) {
                continue;
            }
            auto* c = obj->getComponent<Canvas>();
            if (c != nullptr && c->enabled() && !insideAnotherCanvas(*obj)) {
                out.push_back(c);
            }
        }
    }
    // Stable, so canvases of equal order keep the order of scenes and objects.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortOrder() < b->sortOrder();
    });
    return out;
}

}  // namespace tenpin
