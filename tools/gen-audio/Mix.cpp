/*
 * Turns accumulated dry signal and effect sends into finished samples. Route converts a bus into
 * per-channel and send gains. applyEffects reads the two mono sends and adds echo and reverb to
 * the dry channels, so it belongs before foldTail or endWithFade, which cut the length in frames_.
 * master measures the peak and therefore comes after whatever adds signal, and interleaved copies
 * the result out. right_ is filled only for two channels, so each access to it is guarded.
 */
#include "Mix.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Dsp.h"

namespace gen {
namespace {

// A feedback comb with a damped loop (the body of a Schroeder-Moorer reverb).
class Comb {
  public:
    explicit Comb(int length) : buf_(static_cast<size_t>(length), 0.0f) {}
    float process(float x, float feedback, float damp) {
        const float y = buf_[pos_];
        // A low-pass inside the loop makes high frequencies fade faster with each round, as in a
        // furnished room.
        store_ = y * (1.0f - damp) + store_ * damp;
        buf_[pos_] = x + store_ * feedback;
        if (++pos_ == buf_.size()) {
            pos_ = 0;
        }
        return y;
    }

  private:
    std::vector<float> buf_;
    size_t pos_ = 0;
    float store_ = 0.0f;
};

class Allpass {
  public:
    explicit Allpass(int length) : buf_(static_cast<size_t>(length), 0.0f) {}
    // Spreads a signal out in time: an impulse of 1 returns -1 at once, then 1 after one buffer
    // length, 0.5 after two, and so on.
    float process(float x) {
        const float b = buf_[pos_];
        buf_[pos_] = x + b * 0.5f;
        if (++pos_ == buf_.size()) {
            pos_ = 0;
        }
        return b - x;
    }

  private:
    std::vector<float> buf_;
    size_t pos_ = 0;
};

// One channel of the room: eight combs in parallel, four allpasses in series.
class Room {
  public:
    // `spread` lengthens every delay, so two rooms with different values give unlike echoes and a
    // wide image: the first comb is 1116 samples with 0 and 1139 with 23.
    explicit Room(int spread) {
        static constexpr std::array<int, 8> kCombs{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
        static constexpr std::array<int, 4> kAllpasses{556, 441, 341, 225};
        for (int c : kCombs) {
            combs_.emplace_back(c + spread);
        }
        for (int a : kAllpasses) {
            allpasses_.emplace_back(a + spread);
        }
    }
    float process(float x, float feedback, float damp) {
        float sum = 0.0f;
        for (Comb& c : combs_) {
            sum += c.process(x, feedback, damp);
        }
        for (Allpass& a : allpasses_) {
            sum = a.process(sum);
        }
        return sum;
    }

  private:
    std::vector<Comb> combs_;
    std::vector<Allpass> allpasses_;
};

}  // namespace

Route::Route(const Bus& bus) {
    // Maps pan -1..1 to 0..90 degrees for constant power. With unit gain the centre gives 1 on
    // both sides, and hard left gives about 1.41 and 0.
    const double angle = (std::clamp(bus.pan, -1.0, 1.0) + 1.0) * kPi / 4.0;
    left = static_cast<float>(bus.gain * std::cos(angle) * std::sqrt(2.0));
    right = static_cast<float>(bus.gain * std::sin(angle) * std::sqrt(2.0));
    reverb = static_cast<float>(bus.gain * bus.reverb);
    echo = static_cast<float>(bus.gain * bus.echo);
}

Mix::Mix(double seconds, int channels)
    : channels_(channels), frames_(static_cast<long>(std::ceil(seconds * kRate))) {
    const auto n = static_cast<size_t>(frames_);
    left_.assign(n, 0.0f);
    if (channels_ == 2) {
        right_.assign(n, 0.0f);
    }
    reverbSend_.assign(n, 0.0f);
    echoSend_.assign(n, 0.0f);
}

void Mix::applyEffects(double echoSeconds, double echoFeedback, double echoLevel, double roomSize,
                       double reverbLevel) {
    // At least one frame, so that the delay lines have a cell to read and pos can wrap.
    const auto delay = static_cast<size_t>(std::max(1.0, echoSeconds * kRate));
    std::vector<float> dl(delay, 0.0f), dr(delay, 0.0f);
    OnePole toneL, toneR;
    toneL.setHz(3500.0);
    toneR.setHz(3500.0);
    Room roomL(0), roomR(23);
    // A roomSize of 0 to 1 gives a feedback of 0.7 to 0.98. It has to stay below 1, or the combs
    // would no longer die away.
    const auto feedback = static_cast<float>(0.7 + 0.28 * roomSize);
    const float damp = 0.35f;
    const auto fb = static_cast<float>(echoFeedback);
    const auto wet = static_cast<float>(reverbLevel * 0.05);  // the combs sum to a loud signal
    const auto echoGain = static_cast<float>(echoLevel);
    size_t pos = 0;
    for (long i = 0; i < frames_; ++i) {
        // Ping-pong: the send enters on the left, each repeat crosses to the other side.
        const float outL = dl[pos];
        const float outR = dr[pos];
        // The oldest samples were read above because these writes reuse their cells. Crossing
        // passes through a low-pass, so each repeat is duller as well as scaled by fb.
        dl[pos] = echoSend_[i] + fb * static_cast<float>(toneR.lowpass(outR));
        dr[pos] = fb * static_cast<float>(toneL.lowpass(outL));
        if (++pos == delay) {
            pos = 0;
        }

        const float in = reverbSend_[i] + (outL + outR) * 0.15f;
        const float rl = roomL.process(in, feedback, damp) * wet;
        if (channels_ == 2) {
            const float rr = roomR.process(in, feedback, damp) * wet;
            left_[i] += rl + outL * echoGain;
            right_[i] += rr + outR * echoGain;
        } else {
            left_[i] += rl + (outL + outR) * 0.5f * echoGain;
        }
    }
}

// Adds what rings past the loop point to the beginning, so the loop repeats without a gap. With
// 130 frames and a loop of 100, frames 100 to 129 land on 0 to 29.
void Mix::foldTail(long loopFrames) {
    loopFrames = std::min(loopFrames, frames_);
    for (long i = loopFrames; i < frames_; ++i) {
        left_[i - loopFrames] += left_[i];
        if (channels_ == 2) {
            right_[i - loopFrames] += right_[i];
        }
    }
    frames_ = loopFrames;
    left_.resize(static_cast<size_t>(frames_));
    if (channels_ == 2) {
        right_.resize(static_cast<size_t>(frames_));
    }
}

void Mix::endWithFade(long endFrames, double seconds) {
    frames_ = std::min(endFrames, frames_);
    left_.resize(static_cast<size_t>(frames_));
    if (channels_ == 2) {
        right_.resize(static_cast<size_t>(frames_));
    }
    // Limiting the fade to the remaining length keeps the index from going negative; a fade of
    // zero frames skips the loop and its division.
    const long fade = std::min(frames_, static_cast<long>(seconds * kRate));
    for (long k = 0; k < fade; ++k) {
        const long i = frames_ - fade + k;
        const double g = std::cos(0.5 * kPi * static_cast<double>(k) / fade);
        left_[i] *= static_cast<float>(g * g);
        if (channels_ == 2) {
            right_[i] *= static_cast<float>(g * g);
        }
    }
}

double Mix::master(double peak, double drive) {
    double raw = 0.0;
    for (long i = 0; i < frames_; ++i) {
        raw = std::max(raw, static_cast<double>(std::fabs(left_[i])));
        if (channels_ == 2) {
            raw = std::max(raw, static_cast<double>(std::fabs(right_[i])));
        }
    }
    // Silence has no peak to scale by, so the samples stay as they are and 0 is returned.
    if (raw <= 0.0) {
        return 0.0;
    }
    // Normalised to 1, driven, then a knee that bends everything above it toward 1.
    const double knee = 0.6;
    // One scale for both channels keeps the stereo balance. With drive 1 the loudest sample
    // becomes 0.6 + 0.4 * tanh(1), about 0.90, times `peak`; more drive pushes it closer to
    // `peak`.
    const double scale = drive / raw;
    auto shape = [&](float& s) {
        const double x = s * scale;
        const double a = std::fabs(x);
        const double y = a <= knee ? a : knee + (1.0 - knee) * std::tanh((a - knee) / (1.0 - knee));
        s = static_cast<float>(std::copysign(y * peak, x));
    };
    for (long i = 0; i < frames_; ++i) {
        shape(left_[i]);
        if (channels_ == 2) {
            shape(right_[i]);
        }
    }
    // Returns the level found before scaling, not the new one.
    return raw;
}

std::vector<float> Mix::interleaved() const {
    std::vector<float> out(static_cast<size_t>(frames_ * channels_));
    for (long i = 0; i < frames_; ++i) {
        out[static_cast<size_t>(i * channels_)] = left_[i];
        if (channels_ == 2) {
            out[static_cast<size_t>(i * 2 + 1)] = right_[i];
        }
    }
    return out;
}

}  // namespace gen
