/*
 * Keeps an object's active flag, components and place in the hierarchy in step with the Runtime.
 * Changes of activation or parent walk down the tree and ask the Runtime to refresh each
 * component; destruction and keeping across loads are handed to it as well.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"

namespace tenpin {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

Runtime& GameObject::runtime() const {
    return scene_->runtime();
}

// One inactive object on the way up to the root is enough to make this false.
bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t != nullptr; t = t->parent()) {
        if (!t->gameObject().activeSelf_) {
            return false;
        }
    }
    return true;
}

void GameObject::setActive(bool active) {
    if (active == activeSelf_) {
        return;
    }
    activeSelf_ = active;
    propagateActivation(!active);
}

// The argument is not used: refresh() gets only the component, so callers may pass either value.
void GameObject::propagateActivation(bool /*wasActive*/) {
    Runtime& rt = runtime();
    for (auto& c : components_) {
        rt.refresh(c.get());
    }
    // Children may be destroyed by a callback above; walk a copy of the list.
    const std::vector<Transform*> kids = transform_.children();
    for (Transform* child : kids) {
        child->gameObject().propagateActivation(false);
    }
}

void GameObject::onParentChanged() {
    propagateActivation(false);
}

void GameObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The back pointer and the list entry must be in place before refresh(), which can run awake()
    // at once, and that hook may use gameObject() or getComponent().
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    runtime().registerComponent(raw);
    runtime().refresh(raw);
}

GameObject* GameObject::find(std::string_view name) {
    Runtime* rt = Runtime::current();
    return rt == nullptr ? nullptr : rt->find(name);
}

std::vector<GameObject*> GameObject::findGameObjectsWithTag(std::string_view tag) {
    Runtime* rt = Runtime::current();
    return rt == nullptr ? std::vector<GameObject*>{} : rt->findWithTag(tag);
}

void GameObject::destroy(GameObject* obj) {
    if (obj == nullptr || obj->destroyed_) {
        return;
    }
    obj->runtime().queueDestroy(*obj);
}

void GameObject::dontDestroyOnLoad(GameObject* obj) {
    if (obj == nullptr || obj->destroyed_) {
        return;
    }
    // Climbs to the root, since the whole tree is moved: a grandchild keeps its parent,
    // grandparent and their other children too.
    GameObject* root = obj;
    while (root->transform_.parent() != nullptr) {
        root = &root->transform_.parent()->gameObject();
    }
    if (root != obj) {
        Log::info("dontDestroyOnLoad: \"" + obj->name_ + "\" is not a root; keeping its root \"" +
                  root->name_ + "\"");
    }
    root->runtime().moveToDdol(*root);
}

}  // namespace tenpin
