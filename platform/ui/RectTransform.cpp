/*
 * Keeps a rectangle as an anchor, a pivot and a size, with its position held in the object's
 * Transform, and resolves it to canvas pixels. Each setter checks its value first and on refusal
 * leaves the old one standing. Reading goes through the parents: worldRect() climbs the chain of
 * parent rects and has rectInParent() place each one in the frame above it. No result is cached,
 * so a moved parent shows in the next call.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Refusal.h"

namespace tenpin {

namespace {
constexpr const char* kName = "RectTransform";
}  // namespace

Vector2 RectTransform::localPosition() const {
    const Vector3& p = transform().localPosition();
    return {p.x, p.y};
}

void RectTransform::setLocalPosition(const Vector2& position) {
    if (!ui::isFinite(position)) {
        ui::logRefusal(*this, kName, "a position that is not finite");
        return;
    }
    const Vector3& p = transform().localPosition();
    transform().setLocalPosition({position.x, position.y, p.z});
}

void RectTransform::setSize(const Vector2& widthHeight) {
    if (!ui::isFinite(widthHeight) || widthHeight.x < 0.0f || widthHeight.y < 0.0f) {
        ui::logRefusal(*this, kName, "a size that is negative or not finite");
        return;
    }
    size_ = widthHeight;
}

void RectTransform::setAnchor(const Vector2& share) {
    if (!ui::isFinite(share)) {
        ui::logRefusal(*this, kName, "an anchor that is not finite");
        return;
    }
    anchor_ = share;
}

void RectTransform::setPivot(const Vector2& share) {
    if (!ui::isFinite(share)) {
        ui::logRefusal(*this, kName, "a pivot that is not finite");
        return;
    }
    pivot_ = share;
}

void RectTransform::place(const Vector2& anchorShare, const Vector2& pivotShare,
                          const Vector2& position, const Vector2& widthHeight) {
    // A refused value does not stop the others from being applied.
    setAnchor(anchorShare);
    setPivot(pivotShare);
    setLocalPosition(position);
    setSize(widthHeight);
}

RectTransform* RectTransform::parentRect() const {
    const Transform* parent = transform().parent();
    return parent == nullptr ? nullptr : parent->gameObject().getComponent<RectTransform>();
}

CanvasRect RectTransform::rectInParent(const Vector2& parentSize) const {
    // The bottom-left corner is the pivot point less the pivot's share of the size. In a 1080 x
    // 1920 parent, anchor (0.5, 1), pivot (0.5, 1), position (0, -100) and size 400 x 200 give a
    // pivot point of (540, 1820) and a corner of (340, 1620).
    const Vector2 pivotPoint = anchor_ * parentSize + localPosition();
    const Vector2 corner = pivotPoint - pivot_ * size_;
    return {corner.x, corner.y, size_.x, size_.y};
}

CanvasRect RectTransform::worldRect() const {
    const RectTransform* parent = parentRect();
    const CanvasRect frame = parent == nullptr ? referenceCanvas() : parent->worldRect();
    CanvasRect r = rectInParent({frame.width, frame.height});
    r.x += frame.x;
    r.y += frame.y;
    return r;
}

}  // namespace tenpin
