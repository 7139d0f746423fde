/*
 * Finds the button under the pointer and turns a press and release on it into a click. update()
 * remembers the button found at the press, searches afresh at the release and compares the two
 * pointers; the search walks canvases and their buttons in reverse drawing order.
 */
#include "platform/ui/EventSystem.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace tenpin {

namespace {

// The canvas's live buttons in drawing order (parents before children, children in order).
void collectButtons(GameObject& obj, std::vector<Button*>& out) {
    // An inactive object ends the descent, so its whole subtree is left out.
    if (!obj.activeSelf() || obj.isDestroyed()) {
        return;
    }
    for (Button* b : obj.getComponents<Button>()) {
        // buttonAt() uses the rect without a null check, so a button lacking one must not be
        // collected.
        if (b->enabled() && obj.getComponent<RectTransform>() != nullptr) {
            out.push_back(b);
        }
    }
    for (Transform* child : obj.transform().children()) {
        collectButtons(child->gameObject(), out);
    }
}

}  // namespace

Button* EventSystem::buttonAt(const Runtime& runtime, const Vector2& point) {
    const std::vector<Canvas*> canvases = Canvas::roots(runtime);
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        // Fitting also sizes the root's rect, so it comes before the buttons' rects are read.
        const Vector2 p = (*c)->fitToScreen().toCanvas(point);
        std::vector<Button*> buttons;
        collectButtons((*c)->gameObject(), buttons);
        for (auto b = buttons.rbegin(); b != buttons.rend(); ++b) {
            if ((*b)->getComponent<RectTransform>()->worldRect().contains(p)) {
                return *b;
            }
        }
    }
    return nullptr;
}

void EventSystem::update() {
    // Press is handled before release, so a tap that does both within one frame still clicks.
    if (Input::getPointerDown()) {
        pressed_ = buttonAt(runtime(), Input::pointerPosition());
    }
    if (Input::getPointerUp()) {
        // Only the button found now is touched: the pressed one may have gone since.
        Button* released = buttonAt(runtime(), Input::pointerPosition());
        const bool same = released != nullptr && released == pressed_;
        pressed_ = nullptr;
        if (same) {
            released->click();
        }
    }
}

}  // namespace tenpin
