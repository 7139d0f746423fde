/*
 * Lays out vertical groups in one recursive pass over a subtree of rects. Widths are handed down
 * before the descent, because wrapped text needs its width to know its height; heights are
 * gathered on the way back, so a nested group has its final size before its parent places it. An
 * object without an enabled group is still descended through, but its own rect and its children's
 * positions are left alone.
 */
#include "platform/ui/LayoutRebuilder.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace tenpin {

namespace {

const VerticalLayoutGroup* enabledGroup(const GameObject& obj) {
    const auto* g = obj.getComponent<VerticalLayoutGroup>();
    return g != nullptr && g->enabled() ? g : nullptr;
}

// The children a group lays out: active, with a rect, in child order.
std::vector<RectTransform*> laidOutChildren(const RectTransform& parent) {
    std::vector<RectTransform*> out;
    for (Transform* c : parent.transform().children()) {
        GameObject& child = c->gameObject();
        if (auto* rect = child.getComponent<RectTransform>();
            rect != nullptr && child.activeSelf()) {
            out.push_back(rect);
        }
    }
    return out;
}

// The height a child takes in a group; a text child's rect is fitted to its text.
float childHeight(RectTransform& child) {
    const GameObject& obj = child.gameObject();
    // A child with its own group was already sized by its arrange(), so its text must not
    // overwrite that height.
    if (enabledGroup(obj) == nullptr) {
        const auto* text = obj.getComponent<Text>();
        if (text != nullptr && text->enabled()) {
            child.setSize({child.size().x, text->preferredHeight()});
        }
    }
    return child.size().y;
}

float paddedWidth(const RectTransform& rect, const VerticalLayoutGroup& group) {
    // Padding wider than the rect gives width 0 instead of a negative one.
    const float inner = rect.size().x - group.padding().left - group.padding().right;
    return inner > 0.0f ? inner : 0.0f;
}

// Widths first: a child's own layout (wrapped text) depends on them.
void expandWidths(const RectTransform& rect, const VerticalLayoutGroup& group) {
    if (!group.childForceExpandWidth()) {
        return;
    }
    for (RectTransform* child : laidOutChildren(rect)) {
        child->setSize({paddedWidth(rect, group), child->size().y});
    }
}

void arrange(RectTransform& rect, const VerticalLayoutGroup& group) {
    const Padding& pad = group.padding();
    const float width = rect.size().x;
    const float inner = width - pad.left - pad.right;
    const std::vector<RectTransform*> children = laidOutChildren(rect);

    std::vector<float> heights;
    float total = pad.top + pad.bottom;
    for (RectTransform* child : children) {
        heights.push_back(childHeight(*child));
        total += heights.back();
    }
    // Spacing goes between children only: three children get two gaps, and one gets none.
    if (children.size() > 1) {
        total += group.spacing() * static_cast<float>(children.size() - 1);
    }
    total = total > 0.0f ? total : 0.0f;
    rect.setSize({width, total});

    // In the group's rect, bottom-left at (0, 0): place each child's top edge at the cursor.
    float top = total - pad.top;
    // With padding 10 above and below, spacing 20 and heights 100 and 50, total is 190 and top
    // starts at 180. The first child spans 80 to 180, top drops to 60, and the second spans 10 to
    // 60, leaving the bottom padding.
    for (std::size_t i = 0; i < children.size(); ++i) {
        RectTransform& child = *children[i];
        const float w = child.size().x;
        const float h = heights[i];
        float left = pad.left;
        if (group.childAlignment() == HorizontalAlignment::Center) {
            left += (inner - w) * 0.5f;
        } else if (group.childAlignment() == HorizontalAlignment::Right) {
            left += inner - w;
        }
        const Vector2 pivotPoint{left + child.pivot().x * w, top - h + child.pivot().y * h};
        // The position is relative to the anchor point in the group's rect, so that point is
        // subtracted: a pivot at y = 130 with anchor 0.5 and total 190 gives 130 - 95 = 35.
        child.setLocalPosition(pivotPoint - child.anchor() * Vector2(width, total));
        top -= h + group.spacing();
    }
}

void rebuild(RectTransform& rect) {
    const VerticalLayoutGroup* group = enabledGroup(rect.gameObject());
    if (group != nullptr) {
        expandWidths(rect, *group);
    }
    // This must stay between expandWidths() and arrange(): children need their widths first, and
    // arrange() needs their heights.
    for (RectTransform* child : laidOutChildren(rect)) {
        rebuild(*child);
    }
    if (group != nullptr) {
        arrange(rect, *group);
    }
}

}  // namespace

// Works downwards only: groups above root are not arranged again when its height changes.
void LayoutRebuilder::forceRebuildLayoutImmediate(RectTransform& root) {
    rebuild(root);
}

}  // namespace tenpin
