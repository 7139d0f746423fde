/*
 * Passes a component's requests on to its GameObject and the Runtime. Until GameObject::attach()
 * sets gameObject_, transform() and runtime() must not be called; the other methods check for that
 * state.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"

namespace tenpin {

Component::~Component() = default;

Transform& Component::transform() const {
    return gameObject_->transform();
}
Runtime& Component::runtime() const {
    return gameObject_->runtime();
}

void Component::setEnabled(bool on) {
    if (on == enabled_) {
        return;
    }
    // Before attachment only the flag is kept; attach() refreshes the component later and so picks
    // it up.
    enabled_ = on;
    if (gameObject_ != nullptr) {
        runtime().refresh(this);
    }
}

RoutineHandle Component::startRoutine(Routine routine) {
    if (!isActiveAndEnabled()) {
        Log::error("startRoutine: a component on \"" +
                   (gameObject_ ? gameObject_->name() : std::string("?")) +
                   "\" is disabled or its object inactive; the routine was not started");
        return {};
    }
    return runtime().startRoutine(this, std::move(routine));
}

void Component::stopRoutine(RoutineHandle handle) {
    // An invalid handle is ignored, so the result of a refused startRoutine() can be passed here
    // unchecked.
    if (handle.valid() && gameObject_ != nullptr) {
        runtime().stopRoutine(handle.id);
    }
}

void Component::stopAllRoutines() {
    if (gameObject_ != nullptr) {
        runtime().stopRoutinesOf(this);
    }
}

}  // namespace tenpin
