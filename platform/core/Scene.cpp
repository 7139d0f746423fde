/*
 * Creates a scene's objects and lists its live roots. The scene holds each object by unique_ptr,
 * so the references createObject() returns stay valid while objects_ grows.
 */
#include "platform/core/Scene.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace tenpin {

Scene::Scene(Runtime& runtime, int index, std::string name)
    : runtime_(runtime), index_(index), name_(std::move(name)) {}

// Defined here, where GameObject is complete: the header only forward-declares it, and unique_ptr
// needs the full type to delete.
Scene::~Scene() = default;

GameObject& Scene::createObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& obj = *objects_.back();
    if (parent != nullptr) {
        if (&parent->gameObject().scene() != this) {
            Log::error("Scene::createObject: the parent of \"" + obj.name() +
                       "\" belongs to another scene; created as a root");
        } else {
            // With false the object keeps its local pose, which is now read in the parent's frame.
            obj.transform().setParent(parent, false);
        }
    }
    return obj;
}

std::vector<GameObject*> Scene::rootObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& o : objects_) {
        if (o->transform().parent() == nullptr && !o->isDestroyed()) {
            roots.push_back(o.get());
        }
    }
    return roots;
}

}  // namespace tenpin
