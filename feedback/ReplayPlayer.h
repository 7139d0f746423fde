#pragma once
// Plays the last throw again from a camera low beside the pin deck: stand-ins of the ball and
// the pins (renderers only, no bodies) take the recorded poses, from shortly before the first
// pin contact to the count, at half speed on unscaled frame time. While it plays, the game's
// own ball, pins and machinery are not drawn and the replay camera is the main one; nothing
// the game reads is touched, so the game goes on underneath and is as it was when it ends.
#include <vector>

#include "feedback/ThrowRecording.h"
#include "platform/core/Component.h"

namespace tenpin {

class Camera;
class GameObject;
class MeshRenderer;
class Transform;

namespace feedback {

class ReplayPlayer : public Component {
  public:
    static constexpr float kSpeed = 0.5f;             // of real time
    static constexpr float kLeadSeconds = 0.5f;       // shown before the first contact
    static constexpr float kNoContactSeconds = 3.0f;  // the end of a throw that touched no pin
    static constexpr float kStepSeconds = 0.02f;      // the recording's step

    // Borrowed, from the scene: the stand-ins, in the order of the recording's bodies (the
    // ball, then the pins), with the live renderers every renderer of theirs copies its
    // materials from.
    std::vector<GameObject*> standIns;
    std::vector<MeshRenderer*> sources;
    // The live renderers hidden while a replay plays (ball, pins, pinsetter, sweeper).
    std::vector<MeshRenderer*> hidden;
    Camera* gameCamera = nullptr;    // the game's camera, disabled while a replay plays
    Camera* replayCamera = nullptr;  // on an object tagged "MainCamera", disabled otherwise
    GameObject* overlay = nullptr;   // the "REPLAY" tag over the picture

    // Starts playing `recording` (which must outlive the replay); false, and nothing changes,
    // when it holds no steps or fewer bodies than stand-ins.
    bool play(const ThrowRecording& recording);
    void stop();
    bool playing() const { return recording_ != nullptr; }
    // The recording's step shown (fractional between steps), while playing.
    double shownStep() const { return step_; }
    int firstStep() const { return first_; }
    int lastStep() const { return last_; }

    void update() override;

  private:
    void pose();

    const ThrowRecording* recording_ = nullptr;
    double step_ = 0.0;
    int first_ = 0;
    int last_ = 0;
    std::vector<bool> hiddenWasEnabled_;
};

}  // namespace feedback
}  // namespace tenpin
