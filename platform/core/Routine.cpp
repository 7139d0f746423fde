/*
 * Links coroutine frames to the runtime's scheduler. A RoutineWait records in the running
 * RoutineState which coroutine to resume and when, and control then returns to whoever resumed the
 * routine. Awaiting a Routine jumps straight into the child, and the child's final suspend jumps
 * back to its parent. Only a top-level routine marks its state finished.
 */
#include "platform/core/Routine.h"

#include <cstdlib>
#include <exception>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"

namespace tenpin {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation) {
        return p.continuation;
    }
    // The frame stays suspended at its end; Runtime::reapRoutines() destroys it once the state is
    // marked.
    if (p.state != nullptr) {
        p.state->finished = true;
    }
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
#if defined(__cpp_exceptions)
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::error(std::string("routine threw: ") + e.what());
    } catch (...) {
        Log::error("routine threw an unknown exception");
    }
#endif
    std::abort();  // no exception crosses the runtime
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) {
            handle_.destroy();
        }
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) {
        handle_.destroy();
    }
}

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<> parent) noexcept {
    // Stored before the child runs, since the child may reach its end without ever suspending.
    handle_.promise().continuation = parent;
    return handle_;
}

// Clears the handle so that the destructor doesn't destroy a frame the caller now owns.
std::coroutine_handle<Routine::promise_type> Routine::release() {
    auto h = handle_;
    handle_ = {};
    return h;
}

bool RoutineWait::await_ready() const noexcept {
    return false;
}

void RoutineWait::await_suspend(std::coroutine_handle<> h) const {
    Runtime* rt = Runtime::current();
    RoutineState* state = rt == nullptr ? nullptr : rt->running_;
    if (state == nullptr) {
        Log::error("a routine wait was awaited outside a routine started with startRoutine");
        return;
    }
    // h may belong to a sub-routine far below the top one; resuming it directly leaves its waiting
    // parents suspended.
    state->leaf = h;
    state->wait = kind;
    state->predicate = predicate;
    // Awaited in frame 7, nextFrame() wakes in frame 8, even if the routine phase of frame 7 is
    // still to come.
    state->wakeFrame = rt->frameNumber_ + 1;
    state->wakeStep = rt->stepCount_ + 1;
    state->wakeTime = Time::time() + seconds;
}

RoutineWait nextFrame() {
    return {WaitKind::NextFrame, 0.0, {}};
}
RoutineWait endOfFrame() {
    return {WaitKind::EndOfFrame, 0.0, {}};
}
RoutineWait nextStep() {
    return {WaitKind::NextStep, 0.0, {}};
}
RoutineWait seconds(double t) {
    return {WaitKind::Seconds, t, {}};
}
RoutineWait until(std::function<bool()> predicate) {
    return {WaitKind::Until, 0.0, std::move(predicate)};
}

}  // namespace tenpin
