#pragma once
// The layout rectangle of a user-interface object, in pixels of the 1080 x 1920 reference
// canvas (origin bottom-left, y up; the drawing scales the canvas to the window).
//
// Placement, kept to one point per rect (no stretching):
//   - anchor: a point of the parent's rect, as a share of its size ((0, 0) its bottom-left,
//     (0.5, 0.5) its centre, the default; (0.5, 1) the middle of its top edge);
//   - pivot: a point of this rect, as a share of its own size (default the centre);
//   - local position: the offset in canvas pixels from the anchor point to the pivot point. It
//     is the x and y of the object's Transform local position, so code that moves the object's
//     transform (a slide, a jump) moves the rect; z is left alone.
// The parent's rect is the RectTransform of the object's direct parent; an object whose parent
// has none (or that has no parent) is placed on the whole reference canvas. Rotation and scale of
// the transforms are not applied: the rect is axis-aligned, for layout and hit tests.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tenpin {

// An axis-aligned rectangle on the reference canvas: bottom-left corner and size, in pixels.
struct CanvasRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included.
    bool contains(const Vector2& p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
};

class RectTransform : public Component {
  public:
    static constexpr float kReferenceWidth = 1080.0f;
    static constexpr float kReferenceHeight = 1920.0f;
    // The whole reference canvas: (0, 0) to (1080, 1920).
    static CanvasRect referenceCanvas() { return {0.0f, 0.0f, kReferenceWidth, kReferenceHeight}; }

    // Offset of the pivot from the anchor point, canvas pixels (the Transform's local x and y).
    Vector2 localPosition() const;
    // Keeps the Transform's local z. A value that is not finite is refused (logged).
    void setLocalPosition(const Vector2& position);

    // Width and height, canvas pixels; 0 x 0 by default. A negative or non-finite size is
    // refused (logged).
    const Vector2& size() const { return size_; }
    void setSize(const Vector2& widthHeight);

    // Shares of the parent's rect and of this rect; values outside [0, 1] are points beyond the
    // edges. Non-finite values are refused (logged).
    const Vector2& anchor() const { return anchor_; }
    void setAnchor(const Vector2& share);
    const Vector2& pivot() const { return pivot_; }
    void setPivot(const Vector2& share);

    // Anchor, pivot, position and size at once, each checked as by its own setter.
    void place(const Vector2& anchorShare, const Vector2& pivotShare, const Vector2& position,
               const Vector2& widthHeight);

    // The RectTransform of the direct parent, or nullptr when this rect lies on the canvas.
    RectTransform* parentRect() const;
    // The rect on the reference canvas, resolved through the chain of parent rects.
    CanvasRect worldRect() const;
    // The rect within its parent's rect, with the parent's bottom-left corner at (0, 0).
    CanvasRect rectInParent(const Vector2& parentSize) const;

  private:
    Vector2 size_{0.0f, 0.0f};
    Vector2 anchor_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
};

}  // namespace tenpin
