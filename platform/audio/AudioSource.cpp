/*
 * Turns a component's calls into voices on the runtime's audio device and remembers their ids,
 * voice_ for the clip and oneShots_ for the sounds over it. Only play and playOneShot fetch the
 * device; the other methods use the cached pointer, which is set whenever an id is held. Voices
 * can end on the device unannounced, so a held id may be stale and isPlaying asks the device.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/audio/AudioClip.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace tenpin {

// The device is cached on first use, so one registered later does not replace it for this source.
AudioDevice& AudioSource::device() {
    if (device_ == nullptr) {
        Runtime& rt = runtime();
        device_ = rt.service<AudioDevice>();
        if (device_ == nullptr) {
            device_ = rt.ownService<AudioDevice>(std::make_unique<NullAudioDevice>());
        }
    }
    return *device_;
}

bool AudioSource::refuseWhenInactive(const char* what) const {
    if (isActiveAndEnabled()) {
        return false;
    }
    Log::error(std::string("AudioSource::") + what + " on \"" + gameObject().name() +
               "\": refused, the source is not active and enabled");
    return true;
}

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
    if (clip == clip_) {
        return;
    }
    stopClip();
    clip_ = std::move(clip);
}

void AudioSource::setLoop(bool on) {
    loop_ = on;
    if (voice_ != 0) {
        device_->setLoop(voice_, on);
    }
}

void AudioSource::setVolume(float value) {
    if (!std::isfinite(value)) {
        Log::error("AudioSource::setVolume on \"" + gameObject().name() +
                   "\": refused a volume that is not finite");
        return;
    }
    volume_ = std::clamp(value, 0.0f, 1.0f);
    if (device_ == nullptr) {
        return;
    }
    if (voice_ != 0) {
        device_->setVolume(voice_, volume_);
    }
    // Each one-shot keeps its own scale: with scale 1.5, volume 0.5 gives 0.75 and volume 1 is
    // clamped to 1.
    for (const OneShot& s : oneShots_) {
        device_->setVolume(s.voice, std::clamp(volume_ * s.volumeScale, 0.0f, 1.0f));
    }
}

void AudioSource::play() {
    if (refuseWhenInactive("play")) {
        return;
    }
    stopClip();
    if (clip_) {
        // A result of 0 leaves the source as if no clip were playing.
        voice_ = device().play(clip_, loop_, volume_);
    }
}

void AudioSource::stop() {
    stopClip();
    if (device_ != nullptr) {
        for (const OneShot& s : oneShots_) {
            device_->stop(s.voice);
        }
    }
    oneShots_.clear();
}

void AudioSource::stopClip() {
    if (voice_ != 0) {
        device_->stop(voice_);
        voice_ = 0;
    }
}

// Needs device_ set if the list holds anything. It is const, with a mutable list, so that
// isPlaying can prune.
void AudioSource::forgetFinishedOneShots() const {
    std::erase_if(oneShots_, [this](const OneShot& s) { return !device_->isPlaying(s.voice); });
}

bool AudioSource::isPlaying() const {
    if (device_ == nullptr) {
        return false;
    }
    forgetFinishedOneShots();
    return (voice_ != 0 && device_->isPlaying(voice_)) || !oneShots_.empty();
}

void AudioSource::playOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!oneShot || !std::isfinite(volumeScale)) {
        Log::error("AudioSource::playOneShot on \"" + gameObject().name() +
                   "\": refused a missing clip or a volume scale that is not finite");
        return;
    }
    if (refuseWhenInactive("playOneShot")) {
        return;
    }
    AudioDevice& dev = device();
    // Pruning here too keeps the list from growing when isPlaying is not called.
    forgetFinishedOneShots();
    // Kept without an upper limit, as only the product is clamped: scale 3 at volume 0.2 plays at
    // 0.6.
    const float scale = std::max(volumeScale, 0.0f);
    const VoiceId voice =
        dev.play(std::move(oneShot), false, std::clamp(volume_ * scale, 0.0f, 1.0f));
    if (voice != 0) {
        oneShots_.push_back({voice, scale});
    }
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::onDestroy() {
    stop();
}

}  // namespace tenpin
