/*
 * Stores a pose relative to the parent and works out world values by climbing the parent chain on
 * every call; no world value is cached. World setters convert their input to the parent's frame
 * and store it as local, so children follow a moved parent without being written to. Pose setters
 * refuse non-finite input and keep the old value. A stored change ends in touch(), whose stamps
 * chainVersion() combines.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <atomic>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Assert.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace tenpin {
namespace {

bool refuseNonFinite(const Vector3& v, const Transform& t, const char* what) {
    if (math::isFinite(v)) {
        return false;
    }
    Log::error(std::string("Transform of \"") + t.gameObject().name() + "\": refused a " + what +
               " that is not finite");
    return true;
}

// Also refuses a quaternion of length 1e-6 or less (1e-12 squared), because the setters normalize
// what passes and would divide by almost zero.
bool refuseNonFinite(const Quaternion& q, const Transform& t) {
    if (math::isFinite(q) && glm::dot(q, q) > 1e-12f) {
        return false;
    }
    Log::error(std::string("Transform of \"") + t.gameObject().name() +
               "\": refused a rotation that is not finite");
    return true;
}

}  // namespace

Vector3 Transform::position() const {
    return parent_ == nullptr ? localPosition_ : parent_->transformPoint(localPosition_);
}

void Transform::setPosition(const Vector3& world) {
    if (refuseNonFinite(world, *this, "position")) {
        return;
    }
    localPosition_ = parent_ == nullptr ? world : parent_->inverseTransformPoint(world);
    touch();
}

Quaternion Transform::rotation() const {
    return parent_ == nullptr ? localRotation_ : parent_->rotation() * localRotation_;
}

void Transform::setRotation(const Quaternion& world) {
    if (refuseNonFinite(world, *this)) {
        return;
    }
    const Quaternion w = glm::normalize(world);
    // World is parent * local, so local is inverse(parent) * world. With the parent at 90 degrees
    // about y and a target of 120 about y, 30 is stored. The second normalize removes the rounding
    // error of the product.
    localRotation_ = parent_ == nullptr ? w : glm::normalize(glm::inverse(parent_->rotation()) * w);
    touch();
}

Vector3 Transform::eulerAngles() const {
    return math::eulerAngles(rotation());
}

void Transform::setEulerAngles(const Vector3& degrees) {
    if (refuseNonFinite(degrees, *this, "rotation")) {
        return;
    }
    setRotation(math::euler(degrees));
}

void Transform::setLocalPosition(const Vector3& local) {
    if (refuseNonFinite(local, *this, "position")) {
        return;
    }
    localPosition_ = local;
    touch();
}

void Transform::setLocalRotation(const Quaternion& local) {
    if (refuseNonFinite(local, *this)) {
        return;
    }
    localRotation_ = glm::normalize(local);
    touch();
}

Vector3 Transform::localEulerAngles() const {
    return math::eulerAngles(localRotation_);
}

void Transform::setLocalEulerAngles(const Vector3& degrees) {
    if (refuseNonFinite(degrees, *this, "rotation")) {
        return;
    }
    setLocalRotation(math::euler(degrees));
}

void Transform::setLocalScale(const Vector3& scale) {
    if (refuseNonFinite(scale, *this, "scale")) {
        return;
    }
    localScale_ = scale;
    touch();
}

void Transform::translate(const Vector3& delta, Space space) {
    const Vector3 worldDelta = space == Space::Self ? rotation() * delta : delta;
    setPosition(position() + worldDelta);
}

void Transform::rotate(const Vector3& eulerDegrees, Space space) {
    const Quaternion r = math::euler(eulerDegrees);
    if (space == Space::Self) {
        // The side of the product picks the axes: r on the right turns about the object's own
        // axes, r on the left about the world's.
        setLocalRotation(localRotation_ * r);
    } else {
        setRotation(r * rotation());
    }
}

Vector3 Transform::forward() const {
    return rotation() * Vector3(0, 0, 1);
}
Vector3 Transform::right() const {
    return rotation() * Vector3(1, 0, 0);
}
Vector3 Transform::up() const {
    return rotation() * Vector3(0, 1, 0);
}

Matrix4 Transform::localToWorldMatrix() const {
    Matrix4 local = glm::translate(Matrix4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(Matrix4(1.0f), localScale_);
    return parent_ == nullptr ? local : parent_->localToWorldMatrix() * local;
}

Vector3 Transform::transformPoint(const Vector3& local) const {
    const Vector3 inParent = localPosition_ + localRotation_ * (localScale_ * local);
    return parent_ == nullptr ? inParent : parent_->transformPoint(inParent);
}

Vector3 Transform::inverseTransformPoint(const Vector3& world) const {
    const Vector3 inParent = parent_ == nullptr ? world : parent_->inverseTransformPoint(world);
    // Undoes transformPoint() step by step in reverse, ancestors first. With no parent or
    // rotation, position (1, 0, 0) and scale 2, local (3, 0, 0) maps to (7, 0, 0), and back: (7 -
    // 1) / 2 = 3.
    return (glm::inverse(localRotation_) * (inParent - localPosition_)) / localScale_;
}

Vector3 Transform::transformDirection(const Vector3& local) const {
    return rotation() * local;
}

void Transform::setParent(Transform* newParent, bool keepWorldPose) {
    if (newParent == parent_) {
        return;
    }
    // A cycle would make the loops and recursions over parent_ run without end.
    if (newParent == this || (newParent != nullptr && newParent->isChildOf(*this))) {
        Log::error("Transform::setParent: \"" + owner_.name() +
                   "\" cannot become a child of itself or of its own descendant");
        return;
    }
    // Both must be read before parent_ changes, since they are computed through the current
    // parent.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    if (parent_ != nullptr) {
        parent_->detachChild(this);
    }
    parent_ = newParent;
    if (parent_ != nullptr) {
        parent_->children_.push_back(this);
    }
    // localScale_ is left alone, so under a parent with another scale the object can change size
    // even when position and rotation are kept.
    if (keepWorldPose) {
        localPosition_ = parent_ == nullptr ? worldPos : parent_->inverseTransformPoint(worldPos);
        localRotation_ = parent_ == nullptr
                             ? worldRot
                             : glm::normalize(glm::inverse(parent_->rotation()) * worldRot);
    }
    touch();
    owner_.onParentChanged();
}

Transform* Transform::child(int index) const {
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    return children_[static_cast<size_t>(index)];
}

// Descends one name at a time and skips empty parts, so "/A//B/" finds the same as "A/B", and an
// empty path returns this transform. The first live match at each level is final: if two children
// are named A and only the second holds B, "A/B" gives nullptr.
Transform* Transform::find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) {
            continue;
        }
        const Transform* next = nullptr;
        for (const Transform* c : at->children_) {
            if (c->owner_.name() == part && !c->owner_.isDestroyed()) {
                next = c;
                break;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        at = next;
    }
    return const_cast<Transform*>(at);
}

bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* p = parent_; p != nullptr; p = p->parent_) {
        if (p == &ancestor) {
            return true;
        }
    }
    return false;
}

void Transform::touch() {
    // One counter for every transform: a sum of per-transform counts can repeat across two
    // chains (re-parenting onto a parent one change behind the old one gave the same sum).
    static std::atomic<std::uint64_t> stamps{0};
    // fetch_add returns the value before the addition, so the first stamp is 1 and 0 is left to
    // transforms never touched. Relaxed order is enough, as only the number itself has to be
    // unique and rising.
    version_ = stamps.fetch_add(1, std::memory_order_relaxed) + 1;
}

// A child stamped 3 under a parent stamped 5 gives 5. Re-parenting stamps the child anew, say 9,
// so the result becomes 9 even if the new parent's stamp is only 4.
std::uint64_t Transform::chainVersion() const {
    std::uint64_t newest = 0;
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        newest = std::max(newest, t->version_);
    }
    return newest;
}

void Transform::detachChild(Transform* c) {
    TENPIN_ASSERT(std::count(children_.begin(), children_.end(), c) == 1,
                  "Transform: a child left a parent that does not list it once; change a "
                  "transform's parent only through setParent");
    children_.erase(std::remove(children_.begin(), children_.end(), c), children_.end());
}

}  // namespace tenpin
