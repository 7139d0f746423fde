#pragma once
// Routines: C++20 coroutines that wait and resume across frames. A routine is started on a
// Component (Component::startRoutine) and ends early when that component is disabled or
// destroyed or its object deactivated. Inside one, `co_await` any of:
//   nextFrame()   resumes in the routine phase of the next frame
//   endOfFrame()  resumes at the end of the current frame (after every update and routine)
//   nextStep()    resumes after the fixedUpdates of the next physics step
//   seconds(t)    resumes once t seconds of scaled game time have passed
//   until(pred)   resumes in the first routine phase in which pred() is true
//   anotherRoutine()  runs a sub-routine to its end
#include <functional>
#include "platform/core/Coroutine.h"

namespace tenpin {

class Component;

enum class WaitKind { None, NextFrame, EndOfFrame, NextStep, Seconds, Until };

// One running routine as the scheduler sees it. Owned by the Runtime.
struct RoutineState {
    unsigned long long id = 0;
    Component* owner = nullptr;
    std::coroutine_handle<> top;
    std::coroutine_handle<> leaf;  // innermost suspended coroutine, resumed next
    WaitKind wait = WaitKind::None;
    double wakeTime = 0.0;    // Seconds: scaled game time to resume at
    long long wakeFrame = 0;  // NextFrame: first frame number to resume in
    long long wakeStep = 0;   // NextStep: first physics step number to resume after
    std::function<bool()> predicate;
    bool finished = false;
    bool cancelled = false;
    bool resuming = false;
};

class Routine {
  public:
    struct promise_type {
        std::coroutine_handle<> continuation;  // parent routine, resumed at our end
        RoutineState* state = nullptr;         // set on the top-level routine only

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Awaiting a routine runs it as a sub-routine of the awaiting one.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept;
    void await_resume() const noexcept {}

    // Gives up ownership of the coroutine frame (the scheduler takes it).
    std::coroutine_handle<promise_type> release();

  private:
    std::coroutine_handle<promise_type> handle_;
};

struct RoutineWait {
    WaitKind kind;
    double seconds = 0.0;
    std::function<bool()> predicate;

    bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

RoutineWait nextFrame();
RoutineWait endOfFrame();
RoutineWait nextStep();
RoutineWait seconds(double t);
RoutineWait until(std::function<bool()> predicate);

// Identifies a started routine; stopRoutine with it ends the routine if it still runs.
struct RoutineHandle {
    unsigned long long id = 0;
    bool valid() const { return id != 0; }
};

}  // namespace tenpin
