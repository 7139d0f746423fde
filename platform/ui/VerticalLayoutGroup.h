#pragma once
// Stacks the active children of its object from the top of its rect down, and makes its rect
// as tall as they need: padding top + the children's heights with `spacing` between them +
// padding bottom. A child's height is its own layout group's (rebuilt first), else its text's
// preferred height (the child's rect takes it), else its rect's height. Its width is kept (or set
// to the padded width when childForceExpandWidth). Children without a RectTransform are left
// out. Applied by LayoutRebuilder, not every frame.
#include "platform/core/Component.h"
#include "platform/ui/Alignment.h"

namespace tenpin {

// Space kept clear inside a rect's edges, canvas pixels.
struct Padding {
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
};

class VerticalLayoutGroup : public Component {
  public:
    // Gap between neighbouring children, canvas pixels (0 by default; negative overlaps them).
    // A non-finite value is refused (logged).
    float spacing() const { return spacing_; }
    void setSpacing(float pixels);

    // Non-finite values are refused (logged).
    const Padding& padding() const { return padding_; }
    void setPadding(const Padding& p);

    // Where a child narrower than the padded width sits; left by default.
    HorizontalAlignment childAlignment() const { return childAlignment_; }
    void setChildAlignment(HorizontalAlignment a) { childAlignment_ = a; }

    // Children take the group's width minus the side padding.
    bool childForceExpandWidth() const { return childForceExpandWidth_; }
    void setChildForceExpandWidth(bool on) { childForceExpandWidth_ = on; }

  private:
    float spacing_ = 0.0f;
    Padding padding_;
    HorizontalAlignment childAlignment_ = HorizontalAlignment::Left;
    bool childForceExpandWidth_ = false;
};

}  // namespace tenpin
