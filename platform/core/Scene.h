#pragma once
// A scene: the objects one build function made, owned here in creation order. Scenes are built
// by code (Runtime::registerScene) and numbered; a loaded scene's objects receive the loop's calls.
#include <memory>
#include <string>
#include <vector>

namespace tenpin {

class GameObject;
class Runtime;
class Transform;

class Scene {
  public:
    Scene(Runtime& runtime, int index, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    int index() const { return index_; }
    const std::string& name() const { return name_; }
    bool isLoaded() const { return loaded_; }
    Runtime& runtime() const { return runtime_; }

    // Creates an object, optionally under a parent (which must belong to this scene).
    GameObject& createObject(std::string name, Transform* parent = nullptr);
    std::vector<GameObject*> rootObjects() const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

  private:
    friend class Runtime;
    friend class GameObject;

    Runtime& runtime_;
    int index_;
    std::string name_;
    bool loaded_ = false;
    std::vector<std::unique_ptr<GameObject>> objects_;
};

}  // namespace tenpin
