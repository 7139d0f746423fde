#pragma once
// Invariants inside the platform layer: a check that stops a debug build with a message saying
// how to fix the caller (compiled out under NDEBUG, where it costs nothing). A bad call at a
// module's edge is not one of these: it is refused, logged and returned from.
//   TENPIN_ASSERT(captures_ == this, "end captures in the reverse order they began");
#include <cstdio>
#include <cstdlib>

namespace tenpin {

[[noreturn]] inline void assertFailed(const char* condition, const char* message, const char* file,
                                      int line) {
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n  %s\n", file, line, condition, message);
    std::fflush(stderr);
    std::abort();
}

}  // namespace tenpin

#ifdef NDEBUG
#define TENPIN_ASSERT(condition, message) ((void)0)
#else
#define TENPIN_ASSERT(condition, message) \
    ((condition) ? (void)0 : ::tenpin::assertFailed(#condition, message, __FILE__, __LINE__))
#endif
