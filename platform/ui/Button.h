#pragma once
// A clickable control: handlers run in the order they were added when the button is clicked,
// provided it can be: the button is active and enabled, interactable itself and not locked by
// a canvas group on its object or above. The input layer decides what counts as a click and
// calls click(); the scene adds the handlers.
#include <functional>
#include <vector>

#include "platform/core/Component.h"

namespace tenpin {

class Button : public Component {
  public:
    using ClickHandler = std::function<void()>;

    // Names one added handler; the default handle names none.
    struct HandlerId {
        unsigned long long value = 0;
        bool valid() const { return value != 0; }
        bool operator==(const HandlerId&) const = default;
    };

    // Adds a handler after the others. An empty function is refused (logged) and gets an
    // invalid handle.
    HandlerId addClickHandler(ClickHandler handler);
    // Removes one handler; false (nothing changes) for a handle not added here or removed.
    bool removeClickHandler(HandlerId id);
    std::size_t clickHandlerCount() const { return handlers_.size(); }

    // True by default.
    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }
    // Whether click() would run the handlers now.
    bool canClick() const;

    // Runs the handlers when canClick(); returns whether it did. The handlers present when the
    // click begins run in order, except those removed by an earlier handler of the same click;
    // handlers added during the click run from the next one.
    bool click();

  private:
    struct Entry {
        HandlerId id;
        ClickHandler handler;
    };
    const Entry* entry(HandlerId id) const;

    std::vector<Entry> handlers_;
    unsigned long long nextId_ = 1;
    bool interactable_ = true;
};

}  // namespace tenpin
