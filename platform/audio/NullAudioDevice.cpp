/*
 * Simulates playback by time alone: a voice is a start and an end, and it sounds while the clock
 * is before that end. Nothing fires when a voice finishes; its entry stays in voices_ until stop
 * erases it or the next play sweeps it out, so lookups must test the time as well.
 */
#include "platform/audio/NullAudioDevice.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/audio/AudioClip.h"
#include "platform/core/Time.h"

namespace tenpin {
namespace {

constexpr double kForever = std::numeric_limits<double>::infinity();
// A voice counts as over this close to its end, so that a clip whose length is a whole number
// of physics steps ends on that step despite rounding.
constexpr double kEndSlack = 1e-6;

}  // namespace

NullAudioDevice::NullAudioDevice(std::function<double()> clock) : clock_(std::move(clock)) {}

double NullAudioDevice::now() const {
    return clock_ ? clock_() : Time::time();
}

const NullAudioDevice::Voice* NullAudioDevice::find(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

bool NullAudioDevice::sounding(const Voice& v, double time) const {
    // An end of 2.0 counts as reached from 1.999999 on; an infinite end is never reached.
    return time < v.end - kEndSlack;
}

void NullAudioDevice::forgetFinished() {
    const double time = now();
    std::erase_if(voices_, [&](const auto& entry) { return !sounding(entry.second, time); });
}

VoiceId NullAudioDevice::play(std::shared_ptr<const AudioClip> clip, bool loop, float volume) {
    if (!clip) {
        return 0;
    }
    forgetFinished();
    const double start = now();
    // Read before the clip is moved into the voice below.
    const double length = clip->length();
    // Ids start at 1 and only rise, which leaves 0 for no voice and lets soundingVoices sort by
    // start order.
    const VoiceId id = nextVoice_++;
    voices_[id] = Voice{std::move(clip), start, loop ? kForever : start + length,
                        std::clamp(volume, 0.0f, 1.0f)};
    return id;
}

void NullAudioDevice::stop(VoiceId voice) {
    voices_.erase(voice);
}

void NullAudioDevice::setLoop(VoiceId voice, bool loop) {
    auto it = voices_.find(voice);
    const double time = now();
    // A finished voice may still be in the map; without the time test, turning looping on would
    // revive it.
    if (it == voices_.end() || !sounding(it->second, time)) {
        return;
    }
    Voice& v = it->second;
    if (loop) {
        v.end = kForever;
        return;
    }
    // A finite end already marks the last pass.
    if (v.end != kForever) {
        return;
    }
    // The pass under way is the last one.
    const double length = v.clip->length();
    // Also keeps the division below from dividing by zero.
    if (length <= 0.0) {
        v.end = time;
        return;
    }
    // Started at 10 with length 2, a voice at time 15 is 2.5 passes in, so it gets 3 and ends at
    // 16. The slack counts a pass that is within rounding of its end as done; otherwise the voice
    // would stop at once instead of playing the pass just beginning.
    const double passes = std::floor((time - v.start) / length + kEndSlack / length) + 1.0;
    v.end = v.start + passes * length;
}

void NullAudioDevice::setVolume(VoiceId voice, float volume) {
    auto it = voices_.find(voice);
    if (it != voices_.end()) {
        it->second.volume = std::clamp(volume, 0.0f, 1.0f);
    }
}

bool NullAudioDevice::isPlaying(VoiceId voice) const {
    const Voice* v = find(voice);
    return v != nullptr && sounding(*v, now());
}

std::vector<NullAudioDevice::VoiceInfo> NullAudioDevice::soundingVoices() const {
    const double time = now();
    std::vector<VoiceInfo> out;
    for (const auto& [id, v] : voices_) {
        if (sounding(v, time)) {
            out.push_back({id, v.clip.get(), v.end == kForever, v.volume});
        }
    }
    // The map has no useful order of its own.
    std::sort(out.begin(), out.end(),
              [](const VoiceInfo& a, const VoiceInfo& b) { return a.voice < b.voice; });
    return out;
}

}  // namespace tenpin
