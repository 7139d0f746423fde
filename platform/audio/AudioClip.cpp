/*
 * Makes clips from given values or from a resource file, which is probed for its length before the
 * clip is built.
 */
#include "platform/audio/AudioClip.h"

#include <cmath>
#include <utility>

#include "platform/audio/AudioFile.h"
#include "platform/core/Log.h"
#include "platform/services/Resources.h"

namespace tenpin {

AudioClip::AudioClip(std::string name, float lengthSeconds, std::string path)
    : name_(std::move(name)), length_(lengthSeconds), path_(std::move(path)) {
    // NaN compares false with everything, so the sign test alone would let it through. The clip is
    // still made, with length 0.
    if (!std::isfinite(lengthSeconds) || lengthSeconds < 0.0f) {
        Log::error("AudioClip \"" + name_ + "\": refused a length that is negative or not finite");
        length_ = 0.0f;
    }
}

std::shared_ptr<AudioClip> AudioClip::load(std::string_view name) {
    const auto path = Resources::resolve(name, {kOgg, kWav});
    if (!path) {
        return nullptr;  // logged with the name and the folder
    }
    std::string error;
    const auto info = AudioFile::probe(*path, error);
    if (!info) {
        Log::error("AudioClip \"" + std::string(name) + "\": " + error);
        return nullptr;
    }
    // Frames over sample rate: 66150 frames at 44100 Hz give 1.5 seconds.
    return std::make_shared<AudioClip>(std::string(name), static_cast<float>(info->seconds()),
                                       *path);
}

}  // namespace tenpin
