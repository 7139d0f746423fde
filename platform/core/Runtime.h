#pragma once
// The runtime: scenes, the component registry, routines and the frame loop. One Runtime is
// current at a time (the app's, or a test's); the static lookups and Time read the current one.
//
// One frame of the loop, in this order:
//   1. actions handed to the main thread (runOnMainThread) since the last frame, then the
//      frame-start hooks (input is read here), then one step of each background scene load
//   2. k physics steps of fixedStep seconds (accumulated scaled time, k <= maxStepsPerFrame;
//      a longer stall drops the excess, so the game slows instead of spiralling). Each step:
//      start() of new components, every fixedUpdate(), routines waiting on a step, the physics
//      simulation, then the contact reports (onCollisionEnter)
//   3. start() of new components, then every update()
//   4. routines waiting on a frame, on time or on a condition
//   5. end-of-frame routines
//   6. objects destroyed during the frame are removed
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Routine.h"

namespace tenpin {

class Component;
class MainThreadQueue;
class GameObject;
class Scene;

struct RuntimeConfig {
    float fixedStep = 0.02f;  // seconds per physics step
    int maxStepsPerFrame = 5;
};

// The simulation the loop steps after each round of fixedUpdates (the physics layer).
class PhysicsStepper {
  public:
    virtual ~PhysicsStepper() = default;
    virtual void simulate(float step) = 0;
    // Hands the contacts that began during the last simulate() to the components.
    virtual void deliverContacts() = 0;
};

// A scene load in progress. progress() runs from 0 to 1; isDone() once the scene is active.
class AsyncOperation {
  public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    // With false the load stops before activation at progress 0.9 until set back to true.
    bool allowSceneActivation = true;

  private:
    friend class Runtime;
    float progress_ = 0.0f;
    bool done_ = false;
};

using SceneBuildStep = std::function<void(Scene&)>;

class Runtime {
  public:
    explicit Runtime(RuntimeConfig config = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The current runtime, or nullptr.
    static Runtime* current();

    const RuntimeConfig& config() const { return config_; }

    // Scenes. A scene definition is a list of build steps; a background load runs one step per
    // frame and reports progress, an immediate load runs them all.
    void registerScene(int index, std::string name, std::vector<SceneBuildStep> steps);
    Scene* loadScene(int index);  // nullptr (logged) for an unknown index
    std::shared_ptr<AsyncOperation> loadSceneAsync(int index);
    // An empty, loaded scene for code that builds objects directly (tests, tools).
    Scene& createScene(std::string name);
    Scene* activeScene() const { return active_; }
    std::vector<Scene*> loadedScenes() const;

    // The loop.
    void frame(float dt);
    // Headless driver: n frames of dt seconds each (1/60 s by default).
    void runFrames(int n, float dt = 1.0f / 60.0f);
    int stepsInLastFrame() const { return stepsInLastFrame_; }
    long long stepCount() const { return stepCount_; }
    long long frameNumber() const { return frameNumber_; }

    // The physics the loop steps (borrowed; usually also an owned service).
    void setPhysics(PhysicsStepper* physics) { physics_ = physics; }
    PhysicsStepper* physics() const { return physics_; }
    void addFrameStartHook(std::function<void()> hook);
    // Any thread: runs `action` on the main thread at the start of the next frame (actions in
    // the order they were posted). Actions still waiting when the runtime is destroyed are
    // dropped. Code that may post after the runtime is gone keeps mainThreadQueue() instead.
    void runOnMainThread(std::function<void()> action);
    const std::shared_ptr<MainThreadQueue>& mainThreadQueue() const { return mainQueue_; }
    // Unscaled seconds since start-up; by default the sum of frame times.
    void setClock(std::function<double()> clock) { clock_ = std::move(clock); }

    // Services that components look up by type (the physics world, the audio device).
    // setService borrows; ownService keeps it until after every scene has been unloaded.
    template <class T>
    void setService(T* service) {
        services_[std::type_index(typeid(T))] = service;
    }
    template <class T>
    T* ownService(std::unique_ptr<T> service) {
        T* raw = service.get();
        setService<T>(raw);
        owned_.push_back(std::shared_ptr<void>(std::move(service)));
        return raw;
    }
    template <class T>
    T* service() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second);
    }

    GameObject* find(std::string_view name) const;
    std::vector<GameObject*> findWithTag(std::string_view tag) const;

  private:
    friend class Component;
    friend class GameObject;
    friend class Scene;
    friend struct RoutineWait;

    struct SceneDefinition {
        std::string name;
        std::vector<SceneBuildStep> steps;
    };
    struct PendingLoad {
        std::shared_ptr<AsyncOperation> op;
        std::unique_ptr<Scene> scene;
        const SceneDefinition* definition;
        size_t nextStep = 0;
    };

    // Component registry and lifecycle.
    void registerComponent(Component* c);
    // Brings a component's awake/onEnable/onDisable in line with its object's state.
    void refresh(Component* c);
    void runPendingStarts();
    // Calls `hook` on each listed component that is started, active and enabled, in order; a
    // component whose class turned out to have no hook of its own (`lacks` set by the base
    // class's) leaves the list.
    void callEach(std::vector<Component*>& list, void (Component::*hook)(), bool Component::*lacks);
    void activateScene(std::unique_ptr<Scene> scene);
    void unloadScene(Scene& scene);
    void destroyNow(GameObject& obj);
    void queueDestroy(GameObject& obj);
    void flushDestroyed();
    Scene& ddolScene();
    void moveToDdol(GameObject& root);

    // Routines.
    RoutineHandle startRoutine(Component* owner, Routine routine);
    void stopRoutine(unsigned long long id);
    void cancel(RoutineState& state);
    void stopRoutinesOf(Component* owner);
    void resumeWaiting(WaitKind phase);
    void resume(RoutineState& state);
    void reapRoutines();

    void physicsStep();
    void stepLoads();

    RuntimeConfig config_;
    std::unordered_map<int, SceneDefinition> definitions_;
    std::vector<std::unique_ptr<Scene>> scenes_;  // loaded scenes; [0] keeps dontDestroyOnLoad
    Scene* active_ = nullptr;
    std::vector<PendingLoad> loads_;

    std::vector<Component*> components_;  // creation order; nullptr once destroyed
    // Those that may have a fixedUpdate or an update of their own, creation order; nullptr once
    // destroyed or found to have none.
    std::vector<Component*> fixedUpdaters_;
    std::vector<Component*> updaters_;
    bool slotsEmptied_ = false;  // a nullptr is waiting in one of the three lists
    long long nextCreationIndex_ = 0;
    std::vector<GameObject*> destroyQueue_;

    std::vector<std::unique_ptr<RoutineState>> routines_;
    RoutineState* running_ = nullptr;
    unsigned long long nextRoutineId_ = 1;
    int pendingStarts_ = 0;
    bool inFrame_ = false;

    PhysicsStepper* physics_ = nullptr;
    std::shared_ptr<MainThreadQueue> mainQueue_;
    std::vector<std::function<void()>> frameStart_;
    std::function<double()> clock_;
    std::unordered_map<std::type_index, void*> services_;
    std::vector<std::shared_ptr<void>> owned_;

    double accumulator_ = 0.0;
    double unscaledTime_ = 0.0;
    double fixedTime_ = 0.0;
    double frameTime_ = 0.0;
    long long stepCount_ = 0;
    long long frameNumber_ = 0;
    int stepsInLastFrame_ = 0;
    bool inStep_ = false;
    Runtime* previous_ = nullptr;
};

}  // namespace tenpin
