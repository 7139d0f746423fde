#pragma once
// Signal building blocks of the sound and music generator: a seeded random source,
// band-limited oscillators, envelopes and filters. Everything runs at kRate samples per second
// and is deterministic for a given seed, so every build writes the same files.
#include <cmath>
#include <cstdint>

namespace gen {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

// Hz of a MIDI note number (69 is A4, 440 Hz).
inline double midiHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// A small, fast generator (xorshift64*); one per voice or per piece, seeded by the caller.
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : state_(seed * 2654435761u + 0x9E3779B97F4A7C15ull) {}
    std::uint64_t next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 0x2545F4914F6CDD1Dull;
    }
    // Uniform in [0, 1).
    double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    // Uniform in [-1, 1).
    double noise() { return uniform() * 2.0 - 1.0; }

  private:
    std::uint64_t state_;
};

// The band-limiting correction of a step in a naive oscillator (PolyBLEP).
inline double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Saw, pulse and sine from one phase in [0, 1).
class Osc {
  public:
    explicit Osc(double phase = 0.0) : phase_(phase) {}
    double saw(double hz) {
        const double dt = hz / kRate;
        const double v = 2.0 * phase_ - 1.0 - polyBlep(phase_, dt);
        advance(dt);
        return v;
    }
    // `width` is the share of the period spent high.
    double pulse(double hz, double width) {
        const double dt = hz / kRate;
        double second = phase_ + (1.0 - width);
        second -= std::floor(second);
        const double v = (2.0 * phase_ - 1.0 - polyBlep(phase_, dt)) -
                         (2.0 * second - 1.0 - polyBlep(second, dt));
        advance(dt);
        return v;
    }
    double sine(double hz) {
        const double v = std::sin(kTwoPi * phase_);
        advance(hz / kRate);
        return v;
    }
    double phase() const { return phase_; }

  private:
    void advance(double dt) {
        phase_ += dt;
        phase_ -= std::floor(phase_);
    }
    double phase_;
};

// Attack, decay to sustain, release after the note's end; times in seconds.
struct Adsr {
    double attack = 0.005, decay = 0.1, sustain = 1.0, release = 0.05;

    // Level `t` seconds after the start of a note held for `held` seconds.
    double at(double t, double held) const {
        if (t < 0.0) {
            return 0.0;
        }
        if (t < held) {
            return heldLevel(t);
        }
        const double r = t - held;
        return r >= release ? 0.0 : heldLevel(held) * (1.0 - r / release);
    }
    double length(double held) const { return held + release; }

  private:
    double heldLevel(double t) const {
        if (t < attack) {
            return t / attack;
        }
        const double d = t - attack;
        return d < decay ? 1.0 - (1.0 - sustain) * (d / decay) : sustain;
    }
};

// One-pole low-pass; `hz` sets the corner.
class OnePole {
  public:
    void setHz(double hz) { a_ = 1.0 - std::exp(-kTwoPi * hz / kRate); }
    double lowpass(double x) {
        y_ += a_ * (x - y_);
        return y_;
    }
    double highpass(double x) { return x - lowpass(x); }

  private:
    double a_ = 1.0;
    double y_ = 0.0;
};

// State-variable filter (topology-preserving form); stable for any cutoff below Nyquist.
class Svf {
  public:
    // `q` about 0.5 (soft) to 5 (ringing).
    void set(double hz, double q) {
        hz = std::fmin(hz, kRate * 0.45);
        g_ = std::tan(kPi * hz / kRate);
        k_ = 1.0 / q;
        a1_ = 1.0 / (1.0 + g_ * (g_ + k_));
    }
    void process(double x) {
        const double v3 = x - ic2_;
        const double v1 = a1_ * ic1_ + g_ * a1_ * v3;
        const double v2 = ic2_ + g_ * v1;
        ic1_ = 2.0 * v1 - ic1_;
        ic2_ = 2.0 * v2 - ic2_;
        low_ = v2;
        band_ = v1;
        high_ = x - k_ * v1 - v2;
    }
    double low() const { return low_; }
    double band() const { return band_; }
    double high() const { return high_; }

  private:
    double g_ = 0.0, k_ = 2.0, a1_ = 1.0;
    double ic1_ = 0.0, ic2_ = 0.0;
    double low_ = 0.0, band_ = 0.0, high_ = 0.0;
};

// Soft saturation that stays within (-1, 1).
inline double soft(double x) {
    return std::tanh(x);
}

}  // namespace gen
