#pragma once
// A component that plays clips on the runtime's AudioDevice: its own clip (once or looping)
// and one-shots over it. Playing follows the device: a clip that is not looping stops playing
// after its length. Disabling the component, deactivating its object or destroying it stops
// every sound it plays. The clips are shared; the source keeps its clip alive.
#include <memory>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/core/Component.h"

namespace tenpin {

class AudioClip;

class AudioSource : public Component {
  public:
    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // Puts a clip on the source (nullptr for none). Nothing starts; a different clip stops the
    // one playing (one-shots go on). Putting the same clip again changes nothing.
    void setClip(std::shared_ptr<AudioClip> clip);

    bool loop() const { return loop_; }
    // Also applies to the clip playing: turned off, it finishes its current pass.
    void setLoop(bool on);

    float volume() const { return volume_; }
    // Clamped to [0, 1]; a value that is not finite is refused (logged). Applies at once.
    void setVolume(float value);

    // Plays the clip from its start, restarting it if it is playing. Without a clip nothing
    // plays. Refused (logged) while the source is not active and enabled.
    void play();
    // Stops the clip and every one-shot.
    void stop();
    // The clip or a one-shot is sounding.
    bool isPlaying() const;
    // Plays `oneShot` once over whatever is playing, at volume() * volumeScale (clamped to
    // [0, 1]), without changing clip() or loop(). A missing clip, a scale that is not finite or
    // a source that is not active and enabled is refused (logged).
    void playOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f);

    void onDisable() override;
    void onDestroy() override;

  private:
    struct OneShot {
        VoiceId voice;
        float volumeScale;
    };
    // The device this source's sounds play on; installs the silent one if the runtime has none.
    AudioDevice& device();
    bool refuseWhenInactive(const char* what) const;
    void stopClip();
    void forgetFinishedOneShots() const;

    std::shared_ptr<AudioClip> clip_;
    bool loop_ = false;
    float volume_ = 1.0f;
    AudioDevice* device_ = nullptr;  // borrowed from the runtime; set with the first sound
    VoiceId voice_ = 0;              // the clip's voice, 0 when it has none
    mutable std::vector<OneShot> oneShots_;
};

}  // namespace tenpin
