#pragma once
// Fades and locks a branch of the user interface: its alpha multiplies into everything drawn on
// its object and below, and a group that is not interactable stops every button in the branch.
// Only enabled groups count; a disabled group has no effect.
#include "platform/core/Component.h"

namespace tenpin {

class GameObject;

class CanvasGroup : public Component {
  public:
    // 0 (invisible) to 1 (the default). Clamped into [0, 1]; a non-finite value is refused
    // (logged).
    float alpha() const { return alpha_; }
    void setAlpha(float value);

    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }

    // The alpha this group's object is drawn with: alphaAt(its object).
    float effectiveAlpha() const;

    // The product of the alphas of the enabled groups on `obj` and on each of its ancestors;
    // 1 when there is none.
    static float alphaAt(const GameObject& obj);
    // False when an enabled group on `obj` or on one of its ancestors is not interactable.
    static bool interactableAt(const GameObject& obj);

  private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
};

}  // namespace tenpin
