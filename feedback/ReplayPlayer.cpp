#include "feedback/ReplayPlayer.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

namespace tenpin::feedback {

bool ReplayPlayer::play(const ThrowRecording& recording) {
    if (recording.steps() == 0 || recording.bodies() < static_cast<int>(standIns.size())) {
        return false;
    }
    // A replay still running is ended first: otherwise the flags saved below would be those of
    // renderers it had already hidden, and stop() would leave them off.
    stop();
    const int steps = recording.steps();
    // The lead is 0.5 / 0.02 = 25 steps: contact at step 60 starts at 35, contact at step 10 at 0.
    // Without contact, 400 steps start at 399 - 150 = 249.
    const int lead = static_cast<int>(kLeadSeconds / kStepSeconds);
    first_ = recording.contactStep() >= 0
                 ? std::max(0, recording.contactStep() - lead)
                 : std::max(0, steps - 1 - static_cast<int>(kNoContactSeconds / kStepSeconds));
    last_ = steps - 1;
    step_ = first_;
    recording_ = &recording;
    for (size_t i = 0; i < standIns.size(); ++i) {
        standIns[i]->setActive(true);
        if (i < sources.size() && sources[i] != nullptr) {
            for (MeshRenderer* mine : standIns[i]->getComponents<MeshRenderer>()) {
                mine->setMaterials(sources[i]->materials());  // the ball's texture of this game
            }
        }
    }
    hiddenWasEnabled_.clear();
    for (MeshRenderer* r : hidden) {
        hiddenWasEnabled_.push_back(r->enabled());
        r->setEnabled(false);
    }
    if (replayCamera != nullptr) {
        replayCamera->setEnabled(true);
    }
    if (gameCamera != nullptr) {
        gameCamera->setEnabled(false);
    }
    if (overlay != nullptr) {
        overlay->setActive(true);
    }
    pose();
    return true;
}

void ReplayPlayer::stop() {
    if (recording_ == nullptr) {
        return;
    }
    recording_ = nullptr;
    for (GameObject* s : standIns) {
        s->setActive(false);
    }
    for (size_t i = 0; i < hidden.size() && i < hiddenWasEnabled_.size(); ++i) {
        hidden[i]->setEnabled(hiddenWasEnabled_[i]);
    }
    if (gameCamera != nullptr) {
        gameCamera->setEnabled(true);
    }
    if (replayCamera != nullptr) {
        replayCamera->setEnabled(false);
    }
    if (overlay != nullptr) {
        overlay->setActive(false);
    }
}

void ReplayPlayer::update() {
    if (recording_ == nullptr) {
        return;
    }
    // At 60 frames a second a frame adds 1/60 * 0.5 / 0.02, about 0.42 of a step.
    step_ += Time::unscaledDeltaTime() * kSpeed / kStepSeconds;
    if (step_ > last_) {
        stop();
        return;
    }
    pose();
}

void ReplayPlayer::pose() {
    for (size_t i = 0; i < standIns.size(); ++i) {
        const Pose p = recording_->sample(step_, static_cast<int>(i));
        Transform& t = standIns[i]->transform();
        t.setPosition(p.position);
        t.setRotation(p.rotation);
    }
}

}  // namespace tenpin::feedback
