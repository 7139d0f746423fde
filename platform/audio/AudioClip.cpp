#include "platform/audio/AudioClip.h"

#include <cmath>
#include <utility>

#include "platform/core/Log.h"

namespace tenpin {

AudioClip::AudioClip(std::string name, float lengthSeconds)
    : name_(std::move(name)), length_(lengthSeconds) {
    if (!std::isfinite(lengthSeconds) || lengthSeconds < 0.0f) {
        Log::error("AudioClip \"" + name_ + "\": refused a length that is negative or not finite");
        length_ = 0.0f;
    }
}

}  // namespace tenpin
