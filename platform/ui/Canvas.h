#pragma once
// Marks the root of a drawn user interface. Every active object with an enabled Canvas in the
// runtime's loaded scenes is a canvas root: it and its active subtree are drawn (UiRenderer) and
// its buttons take the pointer (EventSystem). Canvases are drawn in rising sortOrder, equal
// orders in scene and creation order; a canvas inside another canvas's subtree is drawn as part
// of that one and is not a root of its own.
//
// Scaling: the 1080 x 1920 reference canvas is scaled uniformly into the area it fills, the
// screen's safe area (or the whole screen with fitSafeArea off):
//   - Expand (the default): scale = min(area width / 1080, area height / 1920). The whole
//     reference canvas fits; in the other direction the canvas grows beyond 1920 (a taller
//     phone) or 1080 (a wide window).
//   - MatchWidthOrHeight: scale = 2^lerp(log2(width ratio), log2(height ratio), match); match 0
//     keeps the width at 1080, match 1 the height at 1920.
// The root's RectTransform takes the size area / scale, so children anchored to its edges follow
// the area's edges and centred ones stay centred; the root rect's bottom-left corner lands on
// the area's bottom-left corner.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Screen.h"

namespace tenpin {

class Runtime;
struct CanvasRect;

enum class CanvasScaleMode { Expand, MatchWidthOrHeight };

// How one canvas lies on the drawable: canvas point p is drawn at
// screenOrigin + (p - canvasOrigin) * scale (pixels, origin bottom-left, y up).
struct CanvasPlacement {
    float scale = 1.0f;
    Vector2 screenOrigin{0.0f};  // the area's bottom-left corner, drawable pixels
    Vector2 canvasOrigin{0.0f};  // the root rect's bottom-left corner, canvas pixels
    Vector2 canvasSize{1080.0f, 1920.0f};

    Vector2 toScreen(const Vector2& canvasPoint) const {
        return screenOrigin + (canvasPoint - canvasOrigin) * scale;
    }
    Vector2 toCanvas(const Vector2& screenPoint) const {
        return canvasOrigin + (screenPoint - screenOrigin) / scale;
    }
};

class Canvas : public Component {
  public:
    int sortOrder() const { return sortOrder_; }
    void setSortOrder(int order) { sortOrder_ = order; }

    void setScaleMode(CanvasScaleMode mode) { scaleMode_ = mode; }
    // 0 (width) to 1 (height), for MatchWidthOrHeight; clamped, a non-finite value refused.
    float matchWidthOrHeight() const { return match_; }
    void setMatchWidthOrHeight(float share);

    // Whether the canvas fills the safe area (the default) or the whole screen.
    bool fitSafeArea() const { return fitSafeArea_; }
    void setFitSafeArea(bool on) { fitSafeArea_ = on; }

    // The scale for an area of `areaWidth` x `areaHeight` pixels under these settings.
    float scaleFor(float areaWidth, float areaHeight) const;

    // Fits the canvas to a drawable of `width` x `height` pixels whose safe area is `safe`
    // (clamped to the drawable; an empty one means the whole drawable): sizes the root's
    // RectTransform, when it has one, and returns where the canvas lies.
    CanvasPlacement fit(int width, int height, const ScreenRect& safe);
    // fit() to Screen's size and safe area.
    CanvasPlacement fitToScreen();

    // The canvas roots of `runtime`'s loaded scenes in drawing order (see above).
    static std::vector<Canvas*> roots(const Runtime& runtime);

  private:
    int sortOrder_ = 0;
    CanvasScaleMode scaleMode_ = CanvasScaleMode::Expand;
    float match_ = 0.0f;
    bool fitSafeArea_ = true;
};

}  // namespace tenpin
