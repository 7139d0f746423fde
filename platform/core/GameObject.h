#pragma once
// A named object of a scene: a transform, a tag, an active flag and components. Owned by its
// Scene; create objects with Scene::createObject and remove them with GameObject::destroy.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace tenpin {

class Runtime;
class Scene;

class GameObject {
  public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string newName) { name_ = std::move(newName); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string newTag) { tag_ = std::move(newTag); }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }
    Runtime& runtime() const;

    bool activeSelf() const { return activeSelf_; }
    // Active and every ancestor active.
    bool activeInHierarchy() const;
    // Activation reaches the components of this object and of its children: onEnable/onDisable,
    // and awake on first activation. Deactivation ends their routines.
    void setActive(bool active);

    // Adds a component. In a loaded scene it is awoken (and enabled) at once when the object
    // is active; during a scene build, when the scene is activated.
    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        attach(std::move(owned));
        return raw;
    }
    // First component of type T (or derived), or nullptr.
    template <class T>
    T* getComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                out.push_back(t);
            }
        }
        return out;
    }
    // This object's and its descendants' components of type T, depth first.
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> out;
        collectInChildren<T>(*this, includeInactive, out);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool isDestroyed() const { return destroyed_; }

    // Lookups over the active objects of every loaded scene of the current runtime.
    static GameObject* find(std::string_view name);
    static std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag);
    // Marks the object and its children for destruction at the end of the frame.
    static void destroy(GameObject* obj);
    // Keeps a root object (and its children) alive across scene loads.
    static void dontDestroyOnLoad(GameObject* obj);

  private:
    friend class Transform;
    friend class Scene;
    friend class Runtime;

    void attach(std::unique_ptr<Component> c);
    void onParentChanged();
    void propagateActivation(bool wasActive);
    template <class T>
    static void collectInChildren(GameObject& obj, bool includeInactive, std::vector<T*>& out) {
        if (!includeInactive && !obj.activeInHierarchy()) {
            return;
        }
        for (T* t : obj.getComponents<T>()) {
            out.push_back(t);
        }
        for (Transform* c : obj.transform_.children()) {
            collectInChildren<T>(c->gameObject(), includeInactive, out);
        }
    }

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    Transform transform_;
    bool activeSelf_ = true;
    bool destroyed_ = false;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace tenpin
