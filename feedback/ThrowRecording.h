#pragma once
// The poses of the ball and the pins on every physics step of one throw, from the launch to the
// pins' count, for the replay. Plain data; the director records it, the replay reads it.
#include <vector>

#include "platform/core/Math.h"

namespace tenpin {

class Transform;

namespace feedback {

struct Pose {
    Vector3 position{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

class ThrowRecording {
  public:
    // Forgets the last throw; the next one records `bodies` poses a step.
    void clear(int bodies);
    // One step: the world poses of `bodies` (the count given to clear), and whether the ball
    // has touched a pin by now (the first such step is the contact).
    void record(const std::vector<Transform*>& bodies, bool touchedPins);

    int bodies() const { return bodies_; }
    int steps() const { return bodies_ > 0 ? static_cast<int>(poses_.size()) / bodies_ : 0; }
    // The first step on which the ball had touched a pin, or -1.
    int contactStep() const { return contactStep_; }
    const Pose& pose(int step, int body) const;
    // Between two steps: positions interpolated in a straight line, rotations by slerp; the
    // recorded pose exactly at a whole step.
    Pose sample(double step, int body) const;

  private:
    int bodies_ = 0;
    int contactStep_ = -1;
    std::vector<Pose> poses_;  // step-major
};

}  // namespace feedback
}  // namespace tenpin
