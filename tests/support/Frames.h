#pragma once
// Frames of a runtime run until something holds, for tests whose answers come from other
// threads (an HTTP client, the desktop ads SDK).
#include <chrono>
#include <functional>
#include <thread>

#include "platform/core/Runtime.h"

namespace tenpin::test {

// Runs frames of the runtime (sleeping a little between them, as a real frame would take time)
// until `done` holds or `limitSeconds` of wall time have passed; whether it held.
inline bool runFramesUntil(Runtime& rt, const std::function<bool()>& done,
                           double limitSeconds = 10.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        rt.frame(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace tenpin::test
