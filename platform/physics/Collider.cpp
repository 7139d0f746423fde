/*
 * Checks collider settings, turns them into ShapeParts and tells the runtime's PhysicsWorld when
 * they change. An accepted value is stored first and then passed to changed(), which only reports
 * it; the body is rebuilt later from the stored fields. Each subclass supplies its own primitives
 * through describe(), and parts() moves them by the center.
 */
#include "platform/physics/Collider.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/physics/PhysicsWorld.h"

namespace tenpin {

namespace {

// Infinity would pass the comparison alone, so finiteness is tested too.
bool positive(float v) {
    return math::isFinite(v) && v > 0.0f;
}

bool positive(const Vector3& v) {
    return positive(v.x) && positive(v.y) && positive(v.z);
}

void refuse(const Component& c, const std::string& what) {
    Log::error("collider on \"" + c.gameObject().name() + "\": refused " + what);
}

}  // namespace

void Collider::setCenter(const Vector3& c) {
    if (!math::isFinite(c)) {
        refuse(*this, "a non-finite center");
        return;
    }
    center_ = c;
    changed();
}

// All four values are checked before the material is stored, so a refused call leaves the old one
// whole. Zero is accepted for each.
void Collider::setMaterial(const PhysicMaterial& m) {
    if (!math::isFinite(m.friction) || !math::isFinite(m.restitution) ||
        !math::isFinite(m.rollingFriction) || !math::isFinite(m.spinningFriction) ||
        m.friction < 0.0f || m.restitution < 0.0f || m.rollingFriction < 0.0f ||
        m.spinningFriction < 0.0f) {
        refuse(*this, "a material with a negative or non-finite value");
        return;
    }
    material_ = m;
    changed();
}

// The center is added here, after describe(), so no subclass has to apply it. A part at (0, 1, 0)
// under a center of (0, 0.5, 0) comes out at (0, 1.5, 0), its rotation unchanged.
std::vector<ShapePart> Collider::parts() const {
    std::vector<ShapePart> out;
    describe(out);
    for (ShapePart& p : out) {
        p.position += center_;
    }
    return out;
}

void Collider::onEnable() {
    if (auto* w = runtime().service<PhysicsWorld>()) {
        w->colliderChanged(*this, true);
    }
}

// Goes to the world directly, since changed() can only report a collider as present.
void Collider::onDisable() {
    if (auto* w = runtime().service<PhysicsWorld>()) {
        w->colliderChanged(*this, false);
    }
}

// While the collider is inactive a new value just waits in its field; onEnable() reports the
// collider later.
void Collider::changed() {
    if (!isActiveAndEnabled()) {
        return;
    }
    if (auto* w = runtime().service<PhysicsWorld>()) {
        w->colliderChanged(*this, true);
    }
}

void BoxCollider::setSize(const Vector3& s) {
    if (!positive(s)) {
        refuse(*this, "a box size that is not positive and finite");
        return;
    }
    size_ = s;
    changed();
}

// Edge lengths are halved: a size of (4, 0.1, 8) gives half extents of (2, 0.05, 4).
void BoxCollider::describe(std::vector<ShapePart>& out) const {
    ShapePart p;
    p.kind = ShapePart::Kind::Box;
    p.halfExtents = size_ * 0.5f;
    out.push_back(p);
}

void SphereCollider::setRadius(float r) {
    if (!positive(r)) {
        refuse(*this, "a sphere radius that is not positive and finite");
        return;
    }
    radius_ = r;
    changed();
}

void SphereCollider::describe(std::vector<ShapePart>& out) const {
    ShapePart p;
    p.kind = ShapePart::Kind::Sphere;
    p.radius = radius_;
    out.push_back(p);
}

void CapsuleCollider::set(float radius, float height, int direction) {
    if (!positive(radius) || !math::isFinite(height) || height < 0.0f || direction < 0 ||
        direction > 2) {
        refuse(*this, "a capsule with a bad radius, height or direction");
        return;
    }
    radius_ = radius;
    height_ = height;
    direction_ = direction;
    changed();
}

void CapsuleCollider::describe(std::vector<ShapePart>& out) const {
    ShapePart p;
    p.kind = ShapePart::Kind::Capsule;
    p.radius = radius_;
    p.height = height_;
    p.axis = direction_;
    out.push_back(p);
}

// Four points are the fewest that can enclose a volume. The old hull is replaced only after every
// point has passed.
void ConvexHullCollider::setPoints(std::vector<Vector3> points, float margin) {
    if (points.size() < 4 || !math::isFinite(margin) || margin < 0.0f) {
        refuse(*this, "a hull of fewer than four points or with a bad margin");
        return;
    }
    for (const Vector3& p : points) {
        if (!math::isFinite(p)) {
            refuse(*this, "a hull with a non-finite point");
            return;
        }
    }
    points_ = std::move(points);
    margin_ = margin;
    changed();
}

// Until setPoints() has succeeded once there are no points, and the collider adds no part.
void ConvexHullCollider::describe(std::vector<ShapePart>& out) const {
    if (points_.empty()) {
        return;
    }
    ShapePart p;
    p.kind = ShapePart::Kind::ConvexHull;
    p.points = points_;
    p.margin = margin_;
    out.push_back(p);
}

void CompoundCollider::setShapes(std::vector<ShapePart> shapes) {
    shapes_ = std::move(shapes);
    changed();
}

void CompoundCollider::addShape(ShapePart part) {
    shapes_.push_back(std::move(part));
    changed();
}

void CompoundCollider::describe(std::vector<ShapePart>& out) const {
    out.insert(out.end(), shapes_.begin(), shapes_.end());
}

}  // namespace tenpin
