#pragma once
// The sweeper bar's motion, on the sweeper object: a small state machine, advanced on every
// physics step while `clean` is raised, that lowers the bar, pushes it down the deck to the pit,
// brings it back and raises it again. The game controller raises `clean` and reads
// `AnimationState`; at 4 (nearly home) it goes on with the pinsetter.
//   0 idle (raised at home)  1 lowering  2 sweeping  3 returning and raising  4 nearly home
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tenpin {

class GameObject;

class CleanerAnimation : public Component {
  public:
    bool clean = false;
    int AnimationState = 0;
    float rotateSpeed = 2.5f;  // rotation interpolation rate, per second
    float cleanSpeed = 1.0f;   // position interpolation rate, per second
    float cleanZ = 21.0f;      // local depth the bar sweeps to
    Vector3 startCleanPos{0.0f};
    Vector3 endCleanPos{0.0f};
    // Pins the pin check found down and the sweep has not dealt with yet.
    static std::vector<GameObject*> cleanColum;
    // The local height at which clearCheck parks a pin, held kinematic, under the lane.
    static constexpr float kParkedY = -0.4f;
    // Whether `pin` lies parked under the lane (kinematic at the parking height).
    static bool isParked(const GameObject& pin);

    void start() override;
    void fixedUpdate() override;

    int getAnimationState() const { return AnimationState; }
    void setAnimationState(int stateCode) { AnimationState = stateCode; }
    void setCleaner(bool isClean) { clean = isClean; }
    // Parks the fallen pins still on the deck under it, held still, and empties `cleanColum`.
    void clearCheck();

  private:
    void setClearnerKinematic(bool isKinematic);
    void moveToward(const Vector3& target, float dt);
    void turnToward(const Quaternion& target, float dt);
};

}  // namespace tenpin
