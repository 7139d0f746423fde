#pragma once
// A stereo mix being built: voices add their samples through a route (pan, gain, reverb and
// echo sends); the effects and the master stage then turn it into the finished piece.
#include <vector>

namespace gen {

// Where a voice goes: gain, pan from -1 (left) to 1 (right), and the shares sent to the room
// reverb and the tempo echo.
struct Bus {
    double gain = 1.0;
    double pan = 0.0;
    double reverb = 0.0;
    double echo = 0.0;
};

// A bus resolved to per-channel factors once per note.
struct Route {
    float left, right, reverb, echo;
    explicit Route(const Bus& bus);
};

class Mix {
  public:
    Mix(double seconds, int channels);
    long frames() const { return frames_; }
    int channels() const { return channels_; }

    // Adds a mono sample at frame `i`; frames outside the buffer are dropped.
    void add(long i, double sample, const Route& route) {
        if (i < 0 || i >= frames_) {
            return;
        }
        const float s = static_cast<float>(sample);
        left_[i] += s * route.left;
        if (channels_ == 2) {
            right_[i] += s * route.right;
        }
        reverbSend_[i] += s * route.reverb;
        echoSend_[i] += s * route.echo;
    }

    // Runs the echo (ping-pong, `echoSeconds` apart, lowpassed feedback) and the reverb over
    // their sends and adds them to the dry signal. `roomSize` from 0 to 1.
    void applyEffects(double echoSeconds, double echoFeedback, double echoLevel, double roomSize,
                      double reverbLevel);
    // Adds everything past `loopFrames` onto the start and drops it, so the piece loops without
    // a seam: the last notes' tails sound over its first bars.
    void foldTail(long loopFrames);
    // Fades the last `seconds` to silence and drops what follows `endFrames`.
    void endWithFade(long endFrames, double seconds);
    // Loudness stage: drives the mix into a soft knee and scales it so that no sample exceeds
    // `peak`. Returns the largest sample before it, for the report.
    double master(double peak, double drive);

    // Interleaved samples, for the writers.
    std::vector<float> interleaved() const;

  private:
    int channels_;
    long frames_;
    std::vector<float> left_, right_, reverbSend_, echoSend_;
};

}  // namespace gen
