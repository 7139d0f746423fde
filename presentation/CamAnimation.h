#pragma once
// Moves the camera object it sits on while the menu shows: an idle sway between the menu pose
// and the straight game pose, and the glide to the game pose when a game starts. On arrival it
// hands the screen to the game (menu closed, the menu theme on this object's audio source
// stopped, the "WaitingReadyInfo" notice hidden). Works on every physics step, only while
// UICore::isShowingUI is set. Poses are in the camera's parent frame; angles in degrees.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tenpin {

class CamAnimation : public Component {
  public:
    Vector3 endUICamPos{0.0f};       // position of the menu pose; the scene sets it
    Vector3 startGameCamPos{0.0f};   // position of the game pose (no rotation); the scene sets it
    Vector3 endUICamRotation{0.0f};  // Euler angles of the menu pose; a positive yaw sways
    float sportSpeed = 1.0f;         // how fast the sway's rate grows
    bool turnBack = false;           // false: toward the menu pose; true: toward its mirror
    Vector3 startSportRotation{0.0f};
    Vector3 endSportRotation{0.0f};  // the current sway target's angles; zero for the game pose
    float sportAccSpeed = 0.0f;      // the current rate; reset at every change of target

    void start() override;
    void fixedUpdate() override;

  private:
    // Position toward `pos` by clamp01(rate x dt), orientation toward `euler` by a normalised
    // linear blend of clamp01(blend x dt), both from the pose at the beginning of the step.
    void moveToward(const Vector3& pos, const Vector3& euler, float rate, float blend);
    void glideToGame(float yaw);
    void arrive();
    void sway(float yaw);
};

}  // namespace tenpin
