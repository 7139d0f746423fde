/*
 * Keeps click handlers in a list and runs them by id, not by position, since a running handler may
 * change that list. Ids come from a counter that starts at 1 and only rises, so the handle of a
 * removed handler never matches a newer one.
 */
#include "platform/ui/Button.h"

#include <algorithm>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Refusal.h"

namespace tenpin {

Button::HandlerId Button::addClickHandler(ClickHandler handler) {
    if (!handler) {
        ui::logRefusal(*this, "Button", "an empty click handler");
        return {};
    }
    const HandlerId id{nextId_++};
    handlers_.push_back({id, std::move(handler)});
    return id;
}

bool Button::removeClickHandler(HandlerId id) {
    const auto it = std::find_if(handlers_.begin(), handlers_.end(),
                                 [id](const Entry& e) { return e.id == id; });
    if (!id.valid() || it == handlers_.end()) {
        return false;
    }
    handlers_.erase(it);
    return true;
}

bool Button::canClick() const {
    return interactable_ && isActiveAndEnabled() && CanvasGroup::interactableAt(gameObject());
}

// The pointer holds only until handlers_ next changes.
const Button::Entry* Button::entry(HandlerId id) const {
    for (const Entry& e : handlers_) {
        if (e.id == id) {
            return &e;
        }
    }
    return nullptr;
}

bool Button::click() {
    // Checked once per click: a handler that makes the button non-interactable does not stop those
    // after it.
    if (!canClick()) {
        return false;
    }
    // With handlers 1, 2 and 3, where 1 removes 2 and adds 4, this list stays 1, 2, 3: the lookup
    // misses 2, and 4 waits.
    std::vector<HandlerId> order;
    order.reserve(handlers_.size());
    for (const Entry& e : handlers_) {
        order.push_back(e.id);
    }
    for (HandlerId id : order) {
        if (const Entry* e = entry(id)) {
            // A copy: the handler may remove itself or add others while it runs.
            const ClickHandler run = e->handler;
            run();
        }
    }
    return true;
}

}  // namespace tenpin
