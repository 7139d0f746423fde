#pragma once
// The backend that makes the sounds of every AudioSource of a runtime: the silent
// NullAudioDevice for headless runs and tests, a mixer on a real sound device in the app.
// Sources find it as the runtime's service: register it under this interface's type,
// runtime.setService<AudioDevice>(&device) (borrowed: it must outlive the runtime's scenes) or
// runtime.ownService<AudioDevice>(std::move(device)). A runtime without one gets a
// NullAudioDevice the first time a source needs a device.
//
// All calls come from the main thread. A device may finish voices on a thread of its own, so
// isPlaying() is the only truth about a voice's end.
#include <cstdint>
#include <memory>

namespace tenpin {

class AudioClip;

// One sound a device plays: a clip from its start, once or looping. 0 is no voice.
using VoiceId = std::uint64_t;

class AudioDevice {
  public:
    virtual ~AudioDevice() = default;

    // Starts `clip` from its beginning at `volume` (0 to 1) and returns the new voice; 0 when
    // the device cannot play it, which callers treat as a sound already over. The device keeps
    // the clip alive while the voice plays.
    virtual VoiceId play(std::shared_ptr<const AudioClip> clip, bool loop, float volume) = 0;
    // Ends a voice at once. Finished and unknown voices are ignored.
    virtual void stop(VoiceId voice) = 0;
    // Turning looping off lets a looping voice finish the pass it is in; turning it on keeps a
    // voice that is still sounding going round.
    virtual void setLoop(VoiceId voice, bool loop) = 0;
    // 0 to 1.
    virtual void setVolume(VoiceId voice, float volume) = 0;
    // The voice was started, has not been stopped and has not reached its clip's end.
    virtual bool isPlaying(VoiceId voice) const = 0;
    // Readies a clip that will be played: a device that decodes clips into memory decodes it
    // now, so that its first play costs no decode and the memory is taken while the game loads.
    virtual void prepare(const AudioClip& /*clip*/) {}
};

}  // namespace tenpin
