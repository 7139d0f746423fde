/*
 * Checks alpha on the way in, and combines groups by walking the transform parents from an object
 * up to the root. Nothing is cached, so a changed group or a moved object counts at the next
 * query.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Refusal.h"

namespace tenpin {

void CanvasGroup::setAlpha(float value) {
    if (!math::isFinite(value)) {
        ui::logRefusal(*this, "CanvasGroup", "an alpha that is not finite");
        return;
    }
    alpha_ = math::clamp01(value);
}

float CanvasGroup::effectiveAlpha() const {
    return alphaAt(gameObject());
}

float CanvasGroup::alphaAt(const GameObject& obj) {
    float alpha = 1.0f;
    for (const Transform* t = &obj.transform(); t != nullptr; t = t->parent()) {
        for (const CanvasGroup* g : t->gameObject().getComponents<CanvasGroup>()) {
            if (g->enabled()) {
                // Nested groups multiply: 0.5 inside a parent's 0.5 gives 0.25, and one zero hides
                // the whole branch.
                alpha *= g->alpha();
            }
        }
    }
    return alpha;
}

bool CanvasGroup::interactableAt(const GameObject& obj) {
    for (const Transform* t = &obj.transform(); t != nullptr; t = t->parent()) {
        for (const CanvasGroup* g : t->gameObject().getComponents<CanvasGroup>()) {
            // One locked group decides; an interactable group nearer the object cannot unlock it.
            if (g->enabled() && !g->interactable()) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace tenpin
