#pragma once
// A sound effect of a scene, readied on the runtime's sound device while the scene loads rather
// than at its first play (a decode in the middle of a throw, and memory that grows games later,
// when a rare one first plays).
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"

namespace tenpin::scene {

// The clip at path, readied. A file that cannot be read is logged by the loader and leaves a
// silent clip of no length, named silentName, in its place.
inline std::shared_ptr<AudioClip> readiedClip(Scene& scene, const std::string& path,
                                              const std::string& silentName) {
    std::shared_ptr<AudioClip> clip = AudioClip::load(path);
    if (!clip) {
        return std::make_shared<AudioClip>(silentName, 0.0f);
    }
    if (AudioDevice* device = scene.runtime().service<AudioDevice>()) {
        device->prepare(*clip);
    }
    return clip;
}

}  // namespace tenpin::scene
