/*
 * Runs the game loop and owns what lives in it: scenes, pending loads, routines and the queue of
 * posted actions. frame() drains posted actions, advances loads, runs the physics steps that are
 * due, then updates, routines and deferred destruction, in that order. Scenes own the objects,
 * while the runtime keeps raw component pointers in three lists; destruction empties a slot there
 * and frame() compacts the lists at its end. refresh() is where awake(), onEnable() and the
 * onDisable() of a component that stops running are decided, from the state of the component, its
 * object and its scene.
 */
#include "platform/core/Runtime.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/Assert.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace tenpin {
namespace {

Runtime* gCurrent = nullptr;
constexpr int kDdolIndex = -1;
// Accumulated time within this much of a whole step counts as a whole step, so that 60 frames
// of 1/60 s always make 50 steps despite rounding.
constexpr double kStepSlack = 1e-9;

// Every object of a subtree, parents before children.
void collectSubtree(GameObject& obj, std::vector<GameObject*>& out) {
    out.push_back(&obj);
    for (Transform* c : obj.transform().children()) {
        collectSubtree(c->gameObject(), out);
    }
}

}  // namespace

Runtime::Runtime(RuntimeConfig config)
    : config_(config), mainQueue_(std::make_shared<MainThreadQueue>()) {
    // Written as a negation so that a NaN step is refused too; one bad value replaces the whole
    // configuration with the defaults.
    if (!(config_.fixedStep > 0.0f) || config_.maxStepsPerFrame < 1) {
        Log::error("Runtime: the physics step must be positive and at least one step allowed");
        config_ = RuntimeConfig{};
    }
    previous_ = gCurrent;
    gCurrent = this;
    Time::reset(config_.fixedStep);
    // The scene for kept objects takes slot 0 and stays there: ddolScene() returns the front, and
    // activateScene() unloads down to one entry.
    auto ddol = std::make_unique<Scene>(*this, kDdolIndex, "DontDestroyOnLoad");
    ddol->loaded_ = true;
    scenes_.push_back(std::move(ddol));
}

// Makes this runtime current during teardown, so that hooks looking it up find the one being
// destroyed. The queue closes first, which drops later posts. Scenes go next, while physics and
// services still exist for onDisable() and onDestroy(). At the end the runtime that was current
// before is restored, or the one this runtime had replaced.
Runtime::~Runtime() {
    Runtime* outer = gCurrent;
    gCurrent = this;
    mainQueue_->close();
    loads_.clear();
    // Loaded scenes in reverse order of loading, the kept objects last.
    while (!scenes_.empty()) {
        unloadScene(*scenes_.back());
        scenes_.pop_back();
    }
    reapRoutines();
    physics_ = nullptr;
    services_.clear();
    // Popped from the back, so the entries go in reverse order of being added.
    while (!owned_.empty()) {
        owned_.pop_back();
    }
    gCurrent = outer == this ? previous_ : outer;
}

Runtime* Runtime::current() {
    return gCurrent;
}

// ---- scenes -----------------------------------------------------------------------------

void Runtime::registerScene(int index, std::string name, std::vector<SceneBuildStep> steps) {
    definitions_[index] = SceneDefinition{std::move(name), std::move(steps)};
}

Scene* Runtime::loadScene(int index) {
    auto it = definitions_.find(index);
    if (it == definitions_.end()) {
        Log::error("loadScene: no scene has the number " + std::to_string(index));
        return nullptr;
    }
    // Activation destroys the loaded scenes on the spot, which would pull objects from under the
    // hooks of a running frame.
    if (inFrame_) {
        Log::error("loadScene: called during a frame; use loadSceneAsync");
        return nullptr;
    }
    auto scene = std::make_unique<Scene>(*this, index, it->second.name);
    // The scene isn't marked loaded yet, so refresh() holds back awake() until every step has run
    // and activateScene() goes over the components.
    for (const SceneBuildStep& step : it->second.steps) {
        step(*scene);
    }
    Scene* raw = scene.get();
    activateScene(std::move(scene));
    return raw;
}

std::shared_ptr<AsyncOperation> Runtime::loadSceneAsync(int index) {
    auto op = std::make_shared<AsyncOperation>();
    auto it = definitions_.find(index);
    if (it == definitions_.end()) {
        Log::error("loadSceneAsync: no scene has the number " + std::to_string(index));
        return op;  // never done; its progress stays 0
    }
    loads_.push_back(
        PendingLoad{op, std::make_unique<Scene>(*this, index, it->second.name), &it->second, 0});
    return op;
}

// Adds a scene beside the loaded ones instead of replacing them, and makes it the active one. It
// counts as loaded from the start, so refresh() doesn't hold its components back.
Scene& Runtime::createScene(std::string name) {
    auto scene = std::make_unique<Scene>(*this, static_cast<int>(scenes_.size()), std::move(name));
    Scene& ref = *scene;
    scene->loaded_ = true;
    scenes_.push_back(std::move(scene));
    active_ = &ref;
    return ref;
}

std::vector<Scene*> Runtime::loadedScenes() const {
    std::vector<Scene*> out;
    for (const auto& s : scenes_) {
        out.push_back(s.get());
    }
    return out;
}

Scene& Runtime::ddolScene() {
    return *scenes_.front();
}

// Runs at most one build step of each pending load per call, which spreads the building over
// frames. A load activates in the same call as its last step if activation is allowed; otherwise
// it stays in the list, fully built, and is checked again in each frame.
void Runtime::stepLoads() {
    for (size_t i = 0; i < loads_.size();) {
        PendingLoad& load = loads_[i];
        const size_t total = load.definition->steps.size();
        if (load.nextStep < total) {
            load.definition->steps[load.nextStep++](*load.scene);
        }
        const float built = total == 0 ? 1.0f : static_cast<float>(load.nextStep) / total;
        // The last tenth is kept for activation: a scene of four steps reports 0.25, 0.5, 0.75 and
        // then 0.9 until it is activated.
        load.op->progress_ = std::min(built, 0.9f);
        if (load.nextStep >= total && load.op->allowSceneActivation) {
            // The operation and the scene are moved out first, because erase() invalidates `load`
            // and the awake() calls made by activateScene() may append new loads.
            std::shared_ptr<AsyncOperation> op = load.op;
            std::unique_ptr<Scene> scene = std::move(load.scene);
            loads_.erase(loads_.begin() + static_cast<long>(i));
            activateScene(std::move(scene));
            op->progress_ = 1.0f;
            op->done_ = true;
            // The next load has slid into position i, so i must not advance.
            continue;
        }
        ++i;
    }
}

void Runtime::activateScene(std::unique_ptr<Scene> scene) {
    // A single-scene load replaces every loaded scene but the kept objects.
    while (scenes_.size() > 1) {
        unloadScene(*scenes_.back());
        scenes_.pop_back();
    }
    Scene* raw = scene.get();
    raw->loaded_ = true;
    scenes_.push_back(std::move(scene));
    active_ = raw;
    // Goes by index up to a fixed count, since awake() may register components and so reallocate
    // the list; those added here lie beyond the count. Slots can be null after the unloading
    // above.
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c != nullptr && &c->gameObject().scene() == raw) {
            refresh(c);
        }
    }
}

void Runtime::unloadScene(Scene& scene) {
    for (GameObject* root : scene.rootObjects()) {
        destroyNow(*root);
    }
    scene.objects_.clear();
    scene.loaded_ = false;
    // Cleared so that active_ doesn't point to a scene that the callers are about to free.
    if (active_ == &scene) {
        active_ = nullptr;
    }
}

void Runtime::moveToDdol(GameObject& root) {
    Scene& from = root.scene();
    Scene& to = ddolScene();
    if (&from == &to) {
        return;
    }
    // Parents come before children, so the objects keep that order in the scene they move to.
    std::vector<GameObject*> subtree;
    collectSubtree(root, subtree);
    for (GameObject* obj : subtree) {
        auto it = std::find_if(from.objects_.begin(), from.objects_.end(),
                               [obj](const auto& p) { return p.get() == obj; });
        if (it != from.objects_.end()) {
            to.objects_.push_back(std::move(*it));
            from.objects_.erase(it);
        }
        obj->scene_ = &to;
    }
    // Moving an object of a scene still being built makes it live now.
    for (GameObject* obj : subtree) {
        // A separate pass, so that an awake() called here finds the whole subtree already in the
        // kept scene.
        for (auto& c : obj->components_) {
            refresh(c.get());
        }
    }
}

// ---- lookups ----------------------------------------------------------------------------

GameObject* Runtime::find(std::string_view name) const {
    // Slot 0 is searched first, so a kept object wins over one of the same name in a loaded scene.
    // Destroyed and inactive objects are passed over.
    for (const auto& scene : scenes_) {
        for (const auto& obj : scene->objects_) {
            if (!obj->destroyed_ && obj->name_ == name && obj->activeInHierarchy()) {
                return obj.get();
            }
        }
    }
    return nullptr;
}

std::vector<GameObject*> Runtime::findWithTag(std::string_view tag) const {
    // Creation order across scenes: the registry order of objects is their scenes' order.
    std::vector<GameObject*> out;
    for (const auto& scene : scenes_) {
        for (const auto& obj : scene->objects_) {
            if (!obj->destroyed_ && obj->tag_ == tag && obj->activeInHierarchy()) {
                out.push_back(obj.get());
            }
        }
    }
    return out;
}

// ---- component lifecycle ----------------------------------------------------------------

void Runtime::registerComponent(Component* c) {
    // A component enters all three lists; callEach() later takes it out of an updater list if it
    // has no use for that hook.
    c->creationIndex_ = nextCreationIndex_++;
    components_.push_back(c);
    fixedUpdaters_.push_back(c);
    updaters_.push_back(c);
}

// Brings one component in line with its present state, and may be called again at no cost if
// nothing changed. awake() runs once, even for a disabled component, as soon as its object is
// live. enabledCalled_ remembers the last hook sent, so onEnable() and onDisable() alternate.
void Runtime::refresh(Component* c) {
    if (c->destroyed_) {
        return;
    }
    GameObject& obj = c->gameObject();
    const bool live = obj.scene().isLoaded() && !obj.destroyed_ && obj.activeInHierarchy();
    if (live && !c->awoken_) {
        c->awoken_ = true;
        c->awake();
    }
    // awake() may have changed the object's state.
    const bool shouldRun = c->enabled_ && c->awoken_ && obj.scene().isLoaded() && !obj.destroyed_ &&
                           obj.activeInHierarchy();
    if (shouldRun && !c->enabledCalled_) {
        // Set before the hook runs, so that a refresh from inside onEnable() doesn't call it a
        // second time.
        c->enabledCalled_ = true;
        if (!c->started_) {
            ++pendingStarts_;
        }
        c->onEnable();
    } else if (!shouldRun && c->enabledCalled_) {
        c->enabledCalled_ = false;
        // Stopped before the hook, so onDisable() runs with the component's earlier routines
        // already cancelled.
        stopRoutinesOf(c);
        c->onDisable();
    }
}

void Runtime::runPendingStarts() {
    if (pendingStarts_ <= 0) {
        return;
    }
    // Reset before the loop, so that a component enabled by some start() raises it again and is
    // picked up by the next call. The number only tells that a scan is worthwhile; the checks in
    // the loop decide who starts. A component disabled before its start is counted again when it
    // is next enabled.
    pendingStarts_ = 0;
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c != nullptr && !c->started_ && c->isActiveAndEnabled()) {
            c->started_ = true;
            c->start();
        }
    }
}

void Runtime::callEach(std::vector<Component*>& list, void (Component::*hook)(),
                       bool Component::*lacks) {
    // Components added by a hook wait for the next pass; the list may grow meanwhile.
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        // A component added or enabled since the last runPendingStarts() is skipped, which keeps
        // start() ahead of its first update.
        if (c == nullptr || !c->started_ || !c->isActiveAndEnabled()) {
            continue;
        }
        (c->*hook)();
        // The slot is compared before c is read, because destroyNow() empties the slots of
        // components it removes. A component whose flag is set gives up its place in this list
        // only and stays in the others.
        if (list[i] == c && c->*lacks) {
            list[i] = nullptr;
            slotsEmptied_ = true;
        }
    }
}

// Marks the whole subtree at once, so lookups stop finding it, but queues only its root. During a
// frame the objects stay in memory until the end of that frame, so pointers held by running hooks
// remain usable; outside a frame they are removed before this returns.
void Runtime::queueDestroy(GameObject& obj) {
    std::vector<GameObject*> subtree;
    collectSubtree(obj, subtree);
    for (GameObject* o : subtree) {
        o->destroyed_ = true;
    }
    destroyQueue_.push_back(&obj);
    if (!inFrame_) {
        flushDestroyed();
    }
}

void Runtime::flushDestroyed() {
    // onDestroy may destroy more objects; those go in the same flush.
    while (!destroyQueue_.empty()) {
        std::vector<GameObject*> queue;
        // Swapped out because onDestroy() may append to destroyQueue_ while this batch is being
        // walked.
        queue.swap(destroyQueue_);
        for (GameObject* obj : queue) {
            // Skip objects already removed as part of an earlier subtree.
            bool alive = false;
            // Only addresses are compared, since obj may already be freed: if a parent and then
            // its child are queued in one frame, removing the parent frees the child too.
            for (const auto& scene : scenes_) {
                for (const auto& o : scene->objects_) {
                    alive = alive || o.get() == obj;
                }
            }
            if (alive) {
                destroyNow(*obj);
            }
        }
    }
}

// Removes a subtree in a fixed order: mark it, run the hooks, empty the list slots, drop the
// routines, detach the root, then free the objects. All hooks finish before the first object is
// freed, so a component can still reach others of the same subtree from onDestroy().
void Runtime::destroyNow(GameObject& root) {
    std::vector<GameObject*> subtree;
    collectSubtree(root, subtree);
    for (GameObject* obj : subtree) {
        obj->destroyed_ = true;
    }
    // Children's components go first, like the tree's exit order.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        for (auto& c : (*it)->components_) {
            Component* comp = c.get();
            if (comp->enabledCalled_) {
                comp->enabledCalled_ = false;
                stopRoutinesOf(comp);
                comp->onDisable();
            }
            // Repeated for a component that wasn't enabled, or whose onDisable() started a new
            // routine.
            stopRoutinesOf(comp);
            // A component that never had awake() gets no onDestroy() either, as in a load dropped
            // half built.
            if (comp->awoken_) {
                comp->onDestroy();
            }
            comp->destroyed_ = true;
            // Slots are emptied, not erased, so that loops going through these lists by index keep
            // their positions.
            for (std::vector<Component*>* list : {&components_, &fixedUpdaters_, &updaters_}) {
                auto slot = std::find(list->begin(), list->end(), comp);
                if (slot != list->end()) {
                    *slot = nullptr;
                    slotsEmptied_ = true;
                }
            }
        }
    }
    reapRoutines();
    // Only the root has a parent that survives; the links inside the subtree go with it.
    if (Transform* parent = root.transform().parent()) {
        parent->detachChild(&root.transform());
        root.transform().parent_ = nullptr;
    }
    Scene& scene = root.scene();
    for (GameObject* obj : subtree) {
        auto it = std::find_if(scene.objects_.begin(), scene.objects_.end(),
                               [obj](const auto& p) { return p.get() == obj; });
        if (it != scene.objects_.end()) {
            // Taken out of the list before it is freed, so the scene's list is already consistent
            // when the destructors run.
            std::unique_ptr<GameObject> dying = std::move(*it);
            scene.objects_.erase(it);
            dying.reset();
        }
    }
}

// ---- routines ---------------------------------------------------------------------------

RoutineHandle Runtime::startRoutine(Component* owner, Routine routine) {
    auto handle = routine.release();
    if (!handle) {
        return {};
    }
    auto state = std::make_unique<RoutineState>();
    state->id = nextRoutineId_++;
    state->owner = owner;
    state->top = handle;
    state->leaf = handle;
    // Only the top-level promise gets the state, so the end of a sub-routine doesn't mark the
    // whole routine finished.
    handle.promise().state = state.get();
    RoutineState& ref = *state;
    routines_.push_back(std::move(state));
    const RoutineHandle result{ref.id};
    // Runs the routine at once, up to its first wait. One that never waits is finished on return,
    // and its state stays in the list until the next reapRoutines().
    resume(ref);
    return result;
}

void Runtime::resume(RoutineState& state) {
    if (state.finished || state.cancelled || !state.leaf) {
        return;
    }
    // Saved and restored because a routine may start another one while it runs;
    // RoutineWait::await_suspend() uses running_ to find the state to fill in.
    RoutineState* outer = running_;
    running_ = &state;
    state.resuming = true;
    // Cleared so that the wait just served can't wake the routine again; the next co_await sets a
    // new one.
    state.wait = WaitKind::None;
    std::coroutine_handle<> leaf = state.leaf;
    leaf.resume();
    state.resuming = false;
    running_ = outer;
    // A routine that cancelled itself, for example by disabling its own component, couldn't be
    // destroyed while it was executing, so its frame is destroyed here.
    if (state.cancelled && state.top) {
        state.top.destroy();
        state.top = {};
    }
}

// Destroys the frame now if it is suspended, and otherwise leaves that to resume(). Clearing top
// keeps reapRoutines() from destroying it twice. Sub-routines held in the frame go with it through
// ~Routine().
void Runtime::cancel(RoutineState& state) {
    state.cancelled = true;
    if (!state.resuming && state.top) {
        state.top.destroy();
        state.top = {};
    }
}

void Runtime::stopRoutine(unsigned long long id) {
    for (auto& s : routines_) {
        if (s->id == id) {
            cancel(*s);
        }
    }
}

void Runtime::stopRoutinesOf(Component* owner) {
    for (auto& s : routines_) {
        if (s->owner == owner && !s->finished && !s->cancelled) {
            cancel(*s);
        }
    }
}

void Runtime::resumeWaiting(WaitKind phase) {
    // Routines started during this pass lie beyond the count and wait for a later one; the second
    // test in the loop covers a list that has become shorter.
    const size_t count = routines_.size();
    for (size_t i = 0; i < count && i < routines_.size(); ++i) {
        RoutineState& s = *routines_[i];
        if (s.finished || s.cancelled || s.resuming) {
            continue;
        }
        bool wake = false;
        switch (s.wait) {
            case WaitKind::NextFrame:
                wake = phase == WaitKind::NextFrame && s.wakeFrame <= frameNumber_;
                break;
            // Timed and predicate waits have no phase of their own and are tested once per frame,
            // together with nextFrame().
            case WaitKind::Seconds:
                wake = phase == WaitKind::NextFrame && Time::time() >= s.wakeTime;
                break;
            case WaitKind::Until:
                wake = phase == WaitKind::NextFrame && s.predicate && s.predicate();
                break;
            case WaitKind::EndOfFrame:
                wake = phase == WaitKind::EndOfFrame;
                break;
            case WaitKind::NextStep:
                // Awaited in a fixedUpdate() of step 5, nextStep() holds 6, so the pass that
                // closes step 5 leaves it waiting.
                wake = phase == WaitKind::NextStep && s.wakeStep <= stepCount_;
                break;
            case WaitKind::None:
                break;
        }
        if (wake) {
            resume(s);
        }
    }
    reapRoutines();
}

// A state still being resumed is kept, because resume() uses it after the coroutine returns. A
// finished routine is suspended at its end, so its frame has to be destroyed explicitly.
void Runtime::reapRoutines() {
    std::erase_if(routines_, [](const std::unique_ptr<RoutineState>& s) {
        if (s->resuming || !(s->finished || s->cancelled)) {
            return false;
        }
        if (s->top) {
            s->top.destroy();
        }
        return true;
    });
}

// ---- the loop ---------------------------------------------------------------------------

void Runtime::addFrameStartHook(std::function<void()> hook) {
    frameStart_.push_back(std::move(hook));
}

void Runtime::runOnMainThread(std::function<void()> action) {
    mainQueue_->post(std::move(action));
}

void Runtime::physicsStep() {
    const float step = config_.fixedStep;
    inStep_ = true;
    // Raised before any hook runs, so that waits made during this step count from it.
    ++stepCount_;
    fixedTime_ += step;
    // Hooks of a step read the fixed clock; frame() puts the frame's own time back after the last
    // step.
    Time::time_ = fixedTime_;
    Time::deltaTime_ = step;
    Time::unscaledDeltaTime_ = step;
    runPendingStarts();
    callEach(fixedUpdaters_, &Component::fixedUpdate, &Component::noFixedUpdate_);
    resumeWaiting(WaitKind::NextStep);
    // Simulation comes after the hooks and routines, so forces or moves they make take part in
    // this same step.
    if (physics_ != nullptr) {
        physics_->simulate(step);
        physics_->deliverContacts();
    }
    inStep_ = false;
}

void Runtime::frame(float dt) {
    if (!std::isfinite(dt) || dt < 0.0f) {
        Log::error("Runtime::frame: refused a frame time that is negative or not finite");
        // The frame still runs, with no time passing, so posted actions, loads and updates go on.
        dt = 0.0f;
    }
    TENPIN_ASSERT(!inFrame_,
                  "Runtime::frame: a frame began inside a frame (a component, hook or posted "
                  "action ran frame or runFrames); only the loop's owner runs frames");
    gCurrent = this;
    inFrame_ = true;
    ++frameNumber_;
    unscaledTime_ += dt;
    Time::realtime_ = clock_ ? clock_() : unscaledTime_;
    // Read before the hooks below, so a time scale changed during this frame takes effect in the
    // next one.
    const float scaled = dt * Time::timeScale();

    // 1. actions from other threads, input and background loads
    mainQueue_->drain();
    for (auto& hook : frameStart_) {
        hook();
    }
    stepLoads();

    // 2. physics steps
    frameTime_ += scaled;
    accumulator_ += scaled;
    const double step = config_.fixedStep;
    int steps = 0;
    // With a step of 0.02, a frame of 0.05 runs two steps and carries 0.01 over; a shorter frame
    // may run none.
    while (accumulator_ + kStepSlack >= step && steps < config_.maxStepsPerFrame) {
        physicsStep();
        accumulator_ -= step;
        ++steps;
    }
    // Reached when the step limit cut the loop short. With a step of 0.02, a limit of 5 and 0.25
    // accumulated, five steps leave 0.15, of which only 0.01 is kept, so the backlog can't grow
    // from frame to frame.
    if (accumulator_ >= step) {
        accumulator_ = std::fmod(accumulator_, step);  // a stall slows the game
    }
    // The slack lets a step run slightly early, which can leave a tiny negative remainder.
    accumulator_ = std::max(accumulator_, 0.0);
    stepsInLastFrame_ = steps;

    // 3. updates
    Time::time_ = frameTime_;
    Time::deltaTime_ = scaled;
    Time::unscaledDeltaTime_ = dt;
    // Needed again after the physics steps: there may have been none, or they may have added
    // components.
    runPendingStarts();
    callEach(updaters_, &Component::update, &Component::noUpdate_);

    // 4, 5. routines
    resumeWaiting(WaitKind::NextFrame);
    // A second pass, so a routine that awaits endOfFrame() in the pass above still resumes in this
    // frame.
    resumeWaiting(WaitKind::EndOfFrame);

    // 6. deferred destruction
    flushDestroyed();
    // Compacted only here, where no loop is walking the lists; erasing earlier would shift entries
    // under callEach() and make it skip some.
    if (slotsEmptied_) {
        slotsEmptied_ = false;
        std::erase(components_, nullptr);
        std::erase(fixedUpdaters_, nullptr);
        std::erase(updaters_, nullptr);
    }
    // Cleared after the flush, so that a destroy made in onDestroy() joins the queue that
    // flushDestroyed() is still working through.
    inFrame_ = false;

    Time::frameCount_ = frameNumber_;
}

void Runtime::runFrames(int n, float dt) {
    for (int i = 0; i < n; ++i) {
        frame(dt);
    }
}

}  // namespace tenpin
