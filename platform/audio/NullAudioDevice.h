#pragma once
// The silent audio backend: plays nothing, but keeps every voice's time as a sound device
// would, so a source reports playing for exactly its clip's length. Time is game time
// (Time::time(), scaled: a paused game holds its sounds), or the clock given to it.
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace tenpin {

class NullAudioDevice : public AudioDevice {
  public:
    // `clock` gives the current time in seconds; empty for game time.
    explicit NullAudioDevice(std::function<double()> clock = {});

    VoiceId play(std::shared_ptr<const AudioClip> clip, bool loop, float volume) override;
    void stop(VoiceId voice) override;
    void setLoop(VoiceId voice, bool loop) override;
    void setVolume(VoiceId voice, float volume) override;
    bool isPlaying(VoiceId voice) const override;

    // What a listener would hear now, for tests and tools.
    struct VoiceInfo {
        VoiceId voice;
        const AudioClip* clip;
        bool loop;
        float volume;
    };
    // The voices sounding now, in the order they were started.
    std::vector<VoiceInfo> soundingVoices() const;

  private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        double start;
        double end;  // +infinity while looping
        float volume;
    };
    double now() const;
    const Voice* find(VoiceId voice) const;
    bool sounding(const Voice& v, double time) const;
    void forgetFinished();

    std::function<double()> clock_;
    std::unordered_map<VoiceId, Voice> voices_;
    VoiceId nextVoice_ = 1;
};

}  // namespace tenpin
