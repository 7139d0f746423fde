/*
 * Keeps a throw's poses in one flat list with bodies_ entries a step, where clear() sets that
 * count, record() appends a step and sample() blends two neighbouring ones found by pose().
 */
#include "feedback/ThrowRecording.h"

#include <cmath>

#include "platform/core/Transform.h"

namespace tenpin::feedback {

void ThrowRecording::clear(int bodies) {
    bodies_ = bodies;
    contactStep_ = -1;
    poses_.clear();
}

void ThrowRecording::record(const std::vector<Transform*>& bodies, bool touchedPins) {
    // A list of another length would shift the later poses, which pose() finds by step * bodies_ +
    // body.
    if (static_cast<int>(bodies.size()) != bodies_) {
        return;
    }
    if (touchedPins && contactStep_ < 0) {
        // Taken before the poses go in, steps() is this step's own index.
        contactStep_ = steps();
    }
    for (Transform* t : bodies) {
        poses_.push_back({t->position(), t->rotation()});
    }
}

const Pose& ThrowRecording::pose(int step, int body) const {
    return poses_[static_cast<size_t>(step) * static_cast<size_t>(bodies_) +
                  static_cast<size_t>(body)];
}

Pose ThrowRecording::sample(double step, int body) const {
    const int last = steps() - 1;
    if (step <= 0.0) {
        return pose(0, body);
    }
    if (step >= last) {
        return pose(last, body);
    }
    const int a = static_cast<int>(std::floor(step));
    // Step 10.25 gives a = 10 and t = 0.25; a + 1 exists because step is below last.
    const float t = static_cast<float>(step - a);
    if (t == 0.0f) {
        return pose(a, body);
    }
    const Pose& p = pose(a, body);
    const Pose& q = pose(a + 1, body);
    return {p.position + (q.position - p.position) * t, math::slerp(p.rotation, q.rotation, t)};
}

}  // namespace tenpin::feedback
