/*
 * Starts each voice in one of three ways: play() tries to stream a long clip, then to mix it from
 * decoded memory, then falls back to timed silence, so a given clip gets an id even when its sound
 * fails. channelOwner_ and streamOwner_ record which voice holds an output now; stop(),
 * setVolume() and setLoop() check them before acting on it. The mixing thread runs trackPasses()
 * and shares only ChannelState with the rest. A voice that ends by itself stays in voices_ until
 * the next play() or a stop() removes it.
 */
#include "platform/audio/SdlAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"
#include "platform/services/Resources.h"

namespace tenpin {

// What the mixing thread and the main thread share about one channel. Every mixed voice plays
// its chunk looping; the channel's effect counts the bytes mixed and, once looping is off,
// silences everything after the pass under way and marks the voice done. So a voice's loop
// switch takes effect exactly at the end of a pass, which SDL_mixer alone cannot do.
struct SdlAudioDevice::ChannelState {
    // Written by the main thread; trackPasses() reads it only at the start of a new pass, so a
    // change made halfway through a pass waits for its end.
    std::atomic<bool> loop{false};
    // Set by trackPasses() and cleared by startMixed() when the channel is reused. Turning loop
    // back on does not clear it, so an ended voice cannot come back.
    std::atomic<bool> done{false};
    // Relaxed access is enough in the effect: while the channel plays, only the mixing thread
    // touches this count.
    std::atomic<long long> mixedBytes{0};
    long long passBytes = 1;  // set before the channel starts; read-only while it plays
};

namespace {

// Set once open() can no longer fail and cleared last in the destructor, so a failed open() can be
// tried again.
bool gDeviceOpen = false;
constexpr int kMaxChannels = 256;
// An end time the clock does not reach: a looping silent voice counts as sounding until it is
// stopped or its loop is switched off.
constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();

// Maps 0 to 1 onto SDL_mixer's whole steps, 0 to 128: 0.5 gives 64, and 0.3 gives 38.4, rounded to
// 38.
int mixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// Runs on the mixing thread for each stretch of a channel's chunk; a stretch never crosses the
// end of a pass.
void SDLCALL trackPasses(int /*channel*/, void* stream, int len, void* udata) {
    auto* s = static_cast<SdlAudioDevice::ChannelState*>(udata);
    if (!s->done.load(std::memory_order_acquire)) {
        const long long before = s->mixedBytes.load(std::memory_order_relaxed);
        // A pass begins when the count is a whole multiple of its size, except at 0, where the
        // first pass must play whatever the loop flag says. With passBytes 1000 and stretches of
        // 600 and 400, the calls see 0, 600 and then 1000; only the third is a new pass and asks
        // for the loop flag.
        const bool newPass = before > 0 && before % s->passBytes == 0;
        if (!newPass || s->loop.load(std::memory_order_acquire)) {
            s->mixedBytes.store(before + len, std::memory_order_relaxed);
            return;
        }
        s->done.store(true, std::memory_order_release);
    }
    // The channel itself keeps looping, so every stretch after the end must be blanked until the
    // main thread halts it. Zero is silence in the signed 16-bit default format.
    std::memset(stream, 0, static_cast<size_t>(len));
}

}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open(const SdlAudioOptions& options) {
    if (gDeviceOpen) {
        Log::error("SdlAudioDevice: refused a second device; close the open one first");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::error(std::string("SdlAudioDevice: no audio: ") + SDL_GetError());
        return nullptr;
    }
    // A missing Ogg decoder is logged but does not stop the device from opening, since other
    // formats can still play.
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) {
        Log::error(std::string("SdlAudioDevice: no Ogg Vorbis decoder, music stays silent: ") +
                   Mix_GetError());
    }
    if (Mix_OpenAudio(options.frequency, MIX_DEFAULT_FORMAT, 2, options.bufferFrames) != 0) {
        Log::error(std::string("SdlAudioDevice: cannot open the sound device: ") + Mix_GetError());
        // Undo the earlier steps in reverse, so a failure leaves no audio subsystem open.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    gDeviceOpen = true;
    Log::info(std::string("SdlAudioDevice: playing through the \"") + SDL_GetCurrentAudioDriver() +
              "\" driver");
    return std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice(options));
}

SdlAudioDevice::SdlAudioDevice(const SdlAudioOptions& options) : options_(options) {
    // The mixer's own count sizes both vectors, which must stay the same length: a channel number
    // indexes each of them. Owner 0 means free, as voice ids start at 1.
    const int n = Mix_AllocateChannels(std::clamp(options.channels, 1, kMaxChannels));
    channelOwner_.assign(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        channelState_.push_back(std::make_unique<ChannelState>());
    }
}

SdlAudioDevice::~SdlAudioDevice() {
    // Halt everything before freeing: the mixing thread reads the chunks, the music and the
    // channel states while anything plays. The files are then freed while the mixer is still open.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [path, chunk] : chunks_) {
        if (chunk != nullptr) {
            Mix_FreeChunk(chunk);
        }
    }
    for (auto& [path, music] : streams_) {
        if (music != nullptr) {
            Mix_FreeMusic(music);
        }
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    gDeviceOpen = false;
}

// The pointer refers either into the clip or into pathByName_, whose elements keep their address
// when the map grows. A failed lookup is stored too, so the search is not repeated.
const std::string* SdlAudioDevice::pathOf(const AudioClip& clip) {
    if (!clip.path().empty()) {
        return &clip.path();
    }
    auto it = pathByName_.find(clip.name());
    if (it == pathByName_.end()) {
        // Resources logs a name it cannot find; remembered so the log says it once.
        const auto found = Resources::resolve(clip.name(), {AudioClip::kOgg, AudioClip::kWav});
        it = pathByName_.emplace(clip.name(), found.value_or("")).first;
    }
    return it->second.empty() ? nullptr : &it->second;
}

Mix_Chunk* SdlAudioDevice::chunkFor(const std::string& path) {
    auto it = chunks_.find(path);
    if (it == chunks_.end()) {
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        // An empty chunk counts as undecodable, because its length becomes passBytes, which
        // trackPasses() divides by.
        if (chunk == nullptr || chunk->alen == 0) {
            Log::error("SdlAudioDevice: cannot decode " + path + " (" + Mix_GetError() +
                       "); it plays as silence");
            if (chunk != nullptr) {
                Mix_FreeChunk(chunk);
                chunk = nullptr;
            }
        }
        // Failures are cached as nullptr, so a bad file is tried and logged once, not at each
        // play.
        it = chunks_.emplace(path, chunk).first;
    }
    return it->second;
}

Mix_Music* SdlAudioDevice::streamFor(const std::string& path) {
    auto it = streams_.find(path);
    if (it == streams_.end()) {
        Mix_Music* music = Mix_LoadMUS(path.c_str());
        if (music == nullptr) {
            Log::error("SdlAudioDevice: cannot stream " + path + " (" + Mix_GetError() + ")");
        }
        it = streams_.emplace(path, music).first;
    }
    return it->second;
}

// Takes the first channel whose owner is gone or has stopped sounding. Clearing the owner here
// also cuts the old voice off from the channel, so a late stop() or setVolume() for it cannot
// affect the next one.
int SdlAudioDevice::freeChannel() {
    for (size_t ch = 0; ch < channelOwner_.size(); ++ch) {
        const VoiceId owner = channelOwner_[ch];
        auto it = owner == 0 ? voices_.end() : voices_.find(owner);
        if (it != voices_.end() && sounding(owner, it->second)) {
            continue;
        }
        if (Mix_Playing(static_cast<int>(ch))) {
            Mix_HaltChannel(static_cast<int>(ch));  // a finished voice looping in silence
        }
        channelOwner_[ch] = 0;
        return static_cast<int>(ch);
    }
    const int have = static_cast<int>(channelOwner_.size());
    if (have >= kMaxChannels) {
        return -1;
    }
    // Doubles the channels up to the limit and returns the first new one: with 16 in use it asks
    // for 32 and returns channel 16.
    const int now = Mix_AllocateChannels(std::min(have * 2, kMaxChannels));
    for (int ch = have; ch < now; ++ch) {
        channelOwner_.push_back(0);
        channelState_.push_back(std::make_unique<ChannelState>());
    }
    return now > have ? have : -1;
}

bool SdlAudioDevice::startMixed(Voice& v, VoiceId id, Mix_Chunk* chunk) {
    const int ch = freeChannel();
    if (ch < 0) {
        Log::error("SdlAudioDevice: every channel is busy; \"" + v.clip->name() +
                   "\" plays as silence");
        return false;
    }
    // Reset while the channel is idle, before the effect is registered; afterwards the mixing
    // thread reads this state.
    ChannelState& s = *channelState_[static_cast<size_t>(ch)];
    s.loop.store(v.loop);
    s.done.store(false);
    s.mixedBytes.store(0);
    s.passBytes = chunk->alen;
    // Registered on an idle channel, so the effect sees the voice's first byte.
    Mix_UnregisterAllEffects(ch);
    Mix_RegisterEffect(ch, trackPasses, nullptr, &s);
    Mix_Volume(ch, mixVolume(v.volume));
    // Plays with endless loops even for a one-shot voice, as trackPasses() decides where it ends.
    // The owner is recorded only on success, so a failure leaves the channel free and play() falls
    // back to silence.
    if (Mix_PlayChannel(ch, chunk, -1) != ch) {
        Log::error("SdlAudioDevice: cannot play \"" + v.clip->name() + "\": " + Mix_GetError());
        return false;
    }
    v.kind = VoiceKind::Mixed;
    v.channel = ch;
    channelOwner_[static_cast<size_t>(ch)] = id;
    return true;
}

bool SdlAudioDevice::startStreamed(Voice& v, VoiceId id, Mix_Music* music) {
    Mix_VolumeMusic(mixVolume(v.volume));
    if (Mix_PlayMusic(music, v.loop ? -1 : 0) != 0) {
        Log::error("SdlAudioDevice: cannot stream \"" + v.clip->name() + "\": " + Mix_GetError());
        return false;
    }
    v.kind = VoiceKind::Streamed;
    streamOwner_ = id;
    return true;
}

// Gives a voice without sound the clip's length on the real clock: 2.5 s ends 2500 ms from now. A
// clip of zero length has ended at once.
void SdlAudioDevice::startSilent(Voice& v) {
    v.kind = VoiceKind::Silent;
    v.startMs = SDL_GetTicks64();
    v.endMs = v.loop
                  ? kNever
                  : v.startMs + static_cast<std::uint64_t>(std::llround(v.clip->length() * 1000.0));
}

VoiceId SdlAudioDevice::play(std::shared_ptr<const AudioClip> clip, bool loop, float volume) {
    if (!clip) {
        return 0;
    }
    // Comes first so that a finished track gives up the stream and finished voices give up their
    // channels before this one looks for a place.
    forgetFinished();
    const VoiceId id = nextVoice_++;
    Voice v{std::move(clip), VoiceKind::Silent, -1, std::clamp(volume, 0.0f, 1.0f), loop};
    bool started = false;
    if (const std::string* path = pathOf(*v.clip)) {
        const bool streamBusy = streamOwner_ != 0 && Mix_PlayingMusic();
        // The limit is inclusive: at the default, a clip of exactly 20 s streams. A clip that
        // fails to stream also goes on to decoding below.
        if (v.clip->length() >= options_.streamFromSeconds && !streamBusy) {
            if (Mix_Music* music = streamFor(*path)) {
                started = startStreamed(v, id, music);
            }
        }
        // A second long clip while one streams is decoded instead.
        if (!started) {
            if (Mix_Chunk* chunk = chunkFor(*path)) {
                started = startMixed(v, id, chunk);
            }
        }
    }
    if (!started) {
        startSilent(v);
    }
    voices_.emplace(id, std::move(v));
    return id;
}

// Only fills the cache, so that the first play() need not wait for decoding. Long clips are
// skipped to keep them out of memory.
void SdlAudioDevice::prepare(const AudioClip& clip) {
    if (clip.length() >= options_.streamFromSeconds) {
        return;
    }
    if (const std::string* path = pathOf(clip)) {
        chunkFor(*path);
    }
}

void SdlAudioDevice::stop(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) {
        return;
    }
    const Voice& v = it->second;
    // The channel may already belong to a newer voice; halting it without this check would cut
    // that one off.
    if (v.kind == VoiceKind::Mixed && channelOwner_[static_cast<size_t>(v.channel)] == voice) {
        Mix_HaltChannel(v.channel);
        channelOwner_[static_cast<size_t>(v.channel)] = 0;
    } else if (v.kind == VoiceKind::Streamed && streamOwner_ == voice) {
        Mix_HaltMusic();
        streamOwner_ = 0;
    }
    voices_.erase(it);
}

void SdlAudioDevice::setLoop(VoiceId voice, bool loop) {
    auto it = voices_.find(voice);
    // An ended voice cannot be revived by looping it, and an unchanged value returns early so that
    // a stream is not restarted for nothing.
    if (it == voices_.end() || !sounding(voice, it->second) || it->second.loop == loop) {
        return;
    }
    Voice& v = it->second;
    v.loop = loop;
    switch (v.kind) {
        case VoiceKind::Mixed:
            channelState_[static_cast<size_t>(v.channel)]->loop.store(loop);
            break;
        case VoiceKind::Streamed: {
            // SDL_mixer fixes a track's loops when it starts: restart it where it is.
            Mix_Music* music = streams_.at(*pathOf(*v.clip));
            // The position is negative when the decoder cannot tell it; the track then restarts
            // from its beginning.
            const double at = std::max(0.0, Mix_GetMusicPosition(music));
            Mix_FadeInMusicPos(music, loop ? -1 : 0, 0, at);
            break;
        }
        case VoiceKind::Silent: {
            const std::uint64_t now = SDL_GetTicks64();
            const auto pass = static_cast<std::uint64_t>(std::llround(v.clip->length() * 1000.0));
            // Looping off ends the voice at the close of the pass under way. With a start at 1000,
            // passes of 2000 and now at 6500, 5500 / 2000 gives 2 full passes, plus 1 makes 3, so
            // it ends at 7000. A zero pass is handled apart to avoid dividing by it.
            v.endMs = loop        ? kNever
                      : pass == 0 ? now
                                  : v.startMs + ((now - v.startMs) / pass + 1) * pass;
            break;
        }
        case VoiceKind::None:
            break;
    }
}

void SdlAudioDevice::setVolume(VoiceId voice, float volume) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) {
        return;
    }
    Voice& v = it->second;
    // Stored for every kind of voice; for a silent one it is what mixerVolume() reports.
    v.volume = std::clamp(volume, 0.0f, 1.0f);
    if (v.kind == VoiceKind::Mixed && channelOwner_[static_cast<size_t>(v.channel)] == voice) {
        Mix_Volume(v.channel, mixVolume(v.volume));
    } else if (v.kind == VoiceKind::Streamed && streamOwner_ == voice) {
        Mix_VolumeMusic(mixVolume(v.volume));
    }
}

bool SdlAudioDevice::sounding(VoiceId id, const Voice& v) const {
    switch (v.kind) {
        case VoiceKind::Mixed:
            // All three are needed: the channel may have passed to another voice, and
            // Mix_Playing() alone stays true for an ended voice, whose chunk loops on in silence.
            return channelOwner_[static_cast<size_t>(v.channel)] == id &&
                   !channelState_[static_cast<size_t>(v.channel)]->done.load() &&
                   Mix_Playing(v.channel) != 0;
        case VoiceKind::Streamed:
            return streamOwner_ == id && Mix_PlayingMusic() != 0;
        case VoiceKind::Silent:
            return SDL_GetTicks64() < v.endMs;
        case VoiceKind::None:
            break;
    }
    return false;
}

bool SdlAudioDevice::isPlaying(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && sounding(voice, it->second);
}

void SdlAudioDevice::forgetFinished() {
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (sounding(it->first, it->second)) {
            ++it;
            continue;
        }
        const Voice& v = it->second;
        if (v.kind == VoiceKind::Mixed &&
            channelOwner_[static_cast<size_t>(v.channel)] == it->first) {
            // Stops the silent looping. A stream needs no halt below, because its voice counts as
            // ended only once the music has stopped.
            Mix_HaltChannel(v.channel);
            channelOwner_[static_cast<size_t>(v.channel)] = 0;
        } else if (v.kind == VoiceKind::Streamed && streamOwner_ == it->first) {
            streamOwner_ = 0;
        }
        it = voices_.erase(it);
    }
}

// A finished voice still reports its kind until it is removed from voices_.
SdlAudioDevice::VoiceKind SdlAudioDevice::kind(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? VoiceKind::None : it->second.kind;
}

float SdlAudioDevice::mixerVolume(VoiceId voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) {
        return 0.0f;
    }
    const Voice& v = it->second;
    if (v.kind == VoiceKind::Mixed) {
        // A volume of -1 asks without changing anything. The answer is in mixer steps, so 0.3
        // comes back as 38 / 128, about 0.297.
        return static_cast<float>(Mix_Volume(v.channel, -1)) / MIX_MAX_VOLUME;
    }
    if (v.kind == VoiceKind::Streamed) {
        return static_cast<float>(Mix_VolumeMusic(-1)) / MIX_MAX_VOLUME;
    }
    return v.volume;
}

int SdlAudioDevice::decodedFileCount() const {
    // Null entries are remembered failures and hold no decoded data.
    return static_cast<int>(std::count_if(chunks_.begin(), chunks_.end(),
                                          [](const auto& e) { return e.second != nullptr; }));
}

}  // namespace tenpin
