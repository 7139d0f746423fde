#pragma once
// The audio backend on the real sound device, through SDL_mixer. Short clips are decoded into
// memory once per file and mixed on channels; long ones (the music) stream from their file, one
// at a time, so a track never sits decoded in memory. The app opens it at start; headless runs
// and tests of the game use the NullAudioDevice. SDL_mixer has one output, so one device is
// open at a time.
//
// A clip whose file cannot be found or decoded is logged once with its name or path and plays
// as silence for its length: the game's timing goes on as if it had sounded.
// Voices run on the device's clock (real time, not game time): a pause of the game does not
// hold them, and isPlaying() turns false once the device has mixed a clip's last sample.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioDevice.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace tenpin {

struct SdlAudioOptions {
    int frequency = 44100;
    int bufferFrames = 1024;          // output latency: 23 ms at 44.1 kHz
    int channels = 16;                // clips mixed at once; more are added when needed
    float streamFromSeconds = 20.0f;  // clips at least this long stream from their file
};

class SdlAudioDevice : public AudioDevice {
  public:
    // Opens the default output (SDL_AUDIODRIVER chooses the driver; "dummy" plays into
    // nothing in real time). nullptr, logged with SDL's reason, when there is no device or one
    // is already open.
    static std::unique_ptr<SdlAudioDevice> open(const SdlAudioOptions& options = {});
    // Stops every voice and closes the device.
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    VoiceId play(std::shared_ptr<const AudioClip> clip, bool loop, float volume) override;
    void stop(VoiceId voice) override;
    void setLoop(VoiceId voice, bool loop) override;
    void setVolume(VoiceId voice, float volume) override;
    bool isPlaying(VoiceId voice) const override;
    // Decodes a short clip (one that would not stream); a long one is left to stream.
    void prepare(const AudioClip& clip) override;

    // How a voice is being played, for tests and tools.
    enum class VoiceKind { None, Mixed, Streamed, Silent };
    VoiceKind kind(VoiceId voice) const;
    // The volume the mixer applies to a voice now (0 to 1; 0 for an unknown voice).
    float mixerVolume(VoiceId voice) const;
    // Files held decoded in memory.
    int decodedFileCount() const;

    // What the mixing thread and this device share about one channel; defined with the device.
    struct ChannelState;

  private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        VoiceKind kind = VoiceKind::Silent;
        int channel = -1;
        float volume = 1.0f;
        bool loop = false;
        std::uint64_t startMs = 0;  // silent voices: when the first pass began
        std::uint64_t endMs = 0;    // silent voices: when the last pass ends
    };

    explicit SdlAudioDevice(const SdlAudioOptions& options);
    // The file behind a clip; nothing (logged once per name) when it cannot be found.
    const std::string* pathOf(const AudioClip& clip);
    Mix_Chunk* chunkFor(const std::string& path);
    Mix_Music* streamFor(const std::string& path);
    bool startMixed(Voice& v, VoiceId id, Mix_Chunk* chunk);
    bool startStreamed(Voice& v, VoiceId id, Mix_Music* music);
    void startSilent(Voice& v);
    // A channel no sounding voice holds, halting one that only plays silence; adds channels
    // when every one is taken. -1 when none can be had.
    int freeChannel();
    bool sounding(VoiceId id, const Voice& v) const;
    // Releases the channels of voices that have ended and forgets them.
    void forgetFinished();

    SdlAudioOptions options_;
    std::unordered_map<VoiceId, Voice> voices_;
    std::vector<VoiceId> channelOwner_;
    std::vector<std::unique_ptr<ChannelState>> channelState_;  // stable addresses
    VoiceId streamOwner_ = 0;
    VoiceId nextVoice_ = 1;
    std::unordered_map<std::string, std::string> pathByName_;  // "" when missing
    std::unordered_map<std::string, Mix_Chunk*> chunks_;       // nullptr when undecodable
    std::unordered_map<std::string, Mix_Music*> streams_;      // nullptr when undecodable
};

}  // namespace tenpin
