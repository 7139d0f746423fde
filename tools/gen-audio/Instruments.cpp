/*
 * Synthesises one note or drum hit per call and adds it, frame by frame, to a shared Mix. playNote
 * and playDrum turn the Bus into a Route, pick a renderer and pass it the settings that tell
 * related sounds apart. A renderer works out its first frame and frame count, then shapes
 * oscillators, filters and noise with decay curves before mix.add. Phases and filter state are
 * local to a call, so overlapping notes do not disturb each other. The caller's Rng is the state
 * that carries over: noisy sounds advance it, so the order of calls affects the exact samples.
 */
#include "Instruments.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace gen {
namespace {

// Rounds to the nearest frame, so a product that lands just below a whole number does not lose
// one: 0.25 s gives 11025.
long frameOf(double seconds) {
    return static_cast<long>(std::lround(seconds * kRate));
}

// A delayed vibrato in semitones: silent for `delay` seconds, then rising to `depth`.
double vibrato(double t, double delay, double depth, double hz) {
    if (t < delay) {
        return 0.0;
    }
    // The depth takes 0.4 s to build up: with a delay of 0.2, t = 0.4 gives half depth. Counting
    // the sine from the end of the delay starts it at zero, so the pitch does not jump.
    const double ramp = std::min(1.0, (t - delay) / 0.4);
    return depth * ramp * std::sin(kTwoPi * hz * (t - delay));
}

void ePiano(Mix& mix, const Note& n, const Route& route) {
    const double f = midiHz(n.pitch);
    // Higher notes die away sooner: 2.4 s at 261.6 Hz becomes 1.2 s two octaves up, with limits of
    // 0.6 and 4 s.
    const double decay = std::clamp(2.4 * std::sqrt(261.6 / f), 0.6, 4.0);
    // A zero decay with full sustain keeps the envelope level at 1 after the attack; the audible
    // fall comes from the exponential in the loop.
    const Adsr env{0.002, 0.0, 1.0, 0.25};
    const long first = frameOf(n.start);
    const long count = frameOf(std::min(env.length(n.length), decay * 3.0));
    double c = 0.0, m = 0.0, tine = 0.0;
    for (long k = 0; k < count; ++k) {
        const double t = static_cast<double>(k) / kRate;
        // The modulation depth falls from 2.0 to 0.3 times the velocity, so the attack is bright
        // and the rest mellow. Velocity also scales the output, which makes a harder note both
        // louder and brighter.
        const double index = n.velocity * (1.7 * std::exp(-t / 0.2) + 0.3);
        const double s = std::sin(kTwoPi * c + index * std::sin(kTwoPi * m)) +
                         0.12 * n.velocity * std::exp(-t / 0.012) * std::sin(kTwoPi * tine);
        mix.add(first + k, s * env.at(t, n.length) * std::exp(-t / decay) * n.velocity, route);
        c += f / kRate;
        m += f / kRate;
        tine += 7.0 * f / kRate;
    }
}

void vibes(Mix& mix, const Note& n, const Route& route) {
    const double f = midiHz(n.pitch);
    const Adsr env{0.001, 0.0, 1.0, 0.35};
    const long first = frameOf(n.start);
    const long count = frameOf(std::min(env.length(n.length), 5.0));
    for (long k = 0; k < count; ++k) {
        const double t = static_cast<double>(k) / kRate;
        // The pitch is fixed, so phases can come straight from t without accumulating. The upper
        // partials fade much faster than the fundamental, which leaves a nearly pure tone after
        // the strike.
        const double s = std::sin(kTwoPi * f * t) +
                         0.22 * std::exp(-t / 0.35) * std::sin(kTwoPi * 4.0 * f * t) +
                         0.07 * std::exp(-t / 0.05) * std::sin(kTwoPi * 9.92 * f * t);
        // The gain swings between 0.78 and 1.0 and starts at 0.89.
        const double tremolo = 1.0 - 0.22 * (0.5 + 0.5 * std::sin(kTwoPi * 5.2 * t));
        mix.add(first + k, s * tremolo * std::exp(-t / 2.0) * env.at(t, n.length) * n.velocity,
                route);
    }
}

void pluck(Mix& mix, const Note& n, const Route& route, Rng& rng) {
    const double f = midiHz(n.pitch);
    // The loop's averaging filter delays by half a sample.
    const double period = kRate / f - 0.5;
    // The loop length is split into whole samples and a fraction to keep the string in tune. At
    // 441 Hz the period is 99.5, so whole is 99, frac is 0.5 and the line has 101 cells.
    const auto whole = static_cast<size_t>(period);
    const double frac = period - static_cast<double>(whole);
    std::vector<double> line(whole + 2, 0.0);
    OnePole bright;
    // The noise that excites the string is duller for soft notes: the corner runs from 1500 Hz at
    // velocity 0 to 6500 Hz at velocity 1.
    bright.setHz(1500.0 + 5000.0 * n.velocity);
    for (double& v : line) {
        v = bright.lowpass(rng.noise());
    }
    const double t60 = std::clamp(1.8 * std::sqrt(196.0 / f), 0.4, 3.0);
    // The signal goes round the loop f * t60 times in t60 seconds, so this factor per pass adds up
    // to 0.001, or -60 dB. At 196 Hz that is about 353 passes of 0.981 each. The averaging in the
    // loop makes high partials fade sooner still.
    const double loss = std::pow(0.001, 1.0 / (f * t60));
    const Adsr env{0.0005, 0.0, 1.0, 0.12};
    const long first = frameOf(n.start);
    const long count = frameOf(std::min(env.length(n.length), t60 * 1.2));
    const size_t size = line.size();
    size_t w = 0;
    double last = 0.0;
    for (long k = 0; k < count; ++k) {
        // Read `period` samples back with linear interpolation.
        const size_t r0 = w >= whole ? w - whole : w + size - whole;
        // r1 is one sample older than r0. With 101 cells, whole = 99 and w = 0, r0 is 2 and r1 is
        // 1. Both are read before line[w] is overwritten.
        const size_t r1 = r0 == 0 ? size - 1 : r0 - 1;
        const double out = line[r0] * (1.0 - frac) + line[r1] * frac;
        const double next = loss * 0.5 * (out + last);
        last = out;
        line[w] = next;
        if (++w == size) {
            w = 0;
        }
        const double t = static_cast<double>(k) / kRate;
        mix.add(first + k, out * env.at(t, n.length) * n.velocity, route);
    }
}

// Detuned saws through a low-pass; one layer per side for width.
void pad(Mix& mix, const Note& n, const Bus& bus, bool strings) {
    const double f = midiHz(n.pitch);
    const Adsr env = strings ? Adsr{0.6, 0.4, 0.85, 1.2} : Adsr{0.35, 0.5, 0.8, 0.9};
    const long first = frameOf(n.start);
    const long count = frameOf(env.length(n.length));
    for (int side = 0; side < 2; ++side) {
        Bus b = bus;
        // Only the pan of the caller's bus is replaced; its gain and effect sends still apply to
        // both layers.
        b.pan = side == 0 ? -0.65 : 0.65;
        const Route route(b);
        const double spread = side == 0 ? -1.0 : 1.0;
        Osc a(0.11 + 0.3 * side), c(0.57 + 0.2 * side), d(0.83 - 0.4 * side);
        // The detuning is in cents and mirrored between the sides. On the right `up` is 7 cents
        // sharp and `down` 11 flat; on the left the signs swap, so `up` is the flat one.
        const double up = std::pow(2.0, spread * 7.0 / 1200.0);
        const double down = std::pow(2.0, spread * -11.0 / 1200.0);
        Svf lp;
        double g = 1.0;
        for (long k = 0; k < count; ++k) {
            const double t = static_cast<double>(k) / kRate;
            // Filter and vibrato settings are refreshed every 32 frames, about 0.7 ms, to save a
            // tan and a pow per sample. Frame 0 must be included: an Svf that has not been set
            // outputs silence on its low-pass.
            if (k % 32 == 0) {
                // The sweep follows the time in the piece, not in the note, so the notes of a
                // chord open and close together. Adding `side` shifts the right layer by one
                // radian.
                const double sweep = 0.5 + 0.5 * std::sin(kTwoPi * 0.11 * (n.start + t) + side);
                lp.set((strings ? 2600.0 : 1300.0) + 900.0 * sweep, 0.7);
                g = strings ? std::pow(2.0, vibrato(t, 0.3, 0.08, 5.0) / 12.0) : 1.0;
            }
            const double s = a.saw(f * g * up) + c.saw(f * g * down) + 0.6 * d.saw(f * g * 0.5);
            lp.process(s);
            mix.add(first + k, lp.low() * 0.3 * env.at(t, n.length) * n.velocity, route);
        }
    }
}

void lead(Mix& mix, const Note& n, const Route& route, bool square) {
    const Adsr env = square ? Adsr{0.004, 0.15, 0.6, 0.08} : Adsr{0.01, 0.25, 0.75, 0.14};
    const long first = frameOf(n.start);
    const long count = frameOf(env.length(n.length));
    Osc a(0.0), b(0.37), sub(0.5);
    Svf lp;
    double f = midiHz(n.pitch);
    for (long k = 0; k < count; ++k) {
        const double t = static_cast<double>(k) / kRate;
        if (k % 16 == 0) {
            // Vibrato is added to the note number before conversion, so its depth in semitones is
            // the same at any pitch.
            f = midiHz(n.pitch + vibrato(t, 0.22, square ? 0.12 : 0.22, 5.6));
            // At velocity 1 the square lead's cutoff starts at 4900 Hz and settles at 2400 Hz;
            // softer notes start lower.
            lp.set((square ? 2400.0 : 2000.0) + 2500.0 * n.velocity * std::exp(-t / 0.18), 1.1);
        }
        double s = 0.0;
        if (square) {
            s = a.pulse(f, 0.32) * 0.8;
        } else {
            s = 0.5 * (a.saw(f * 1.0035) + b.saw(f * 0.9965)) + 0.25 * sub.pulse(f * 0.5, 0.5);
        }
        lp.process(s);
        mix.add(first + k, lp.low() * 0.55 * env.at(t, n.length) * n.velocity, route);
    }
}

void flute(Mix& mix, const Note& n, const Route& route, Rng& rng) {
    const Adsr env{0.06, 0.1, 0.85, 0.1};
    const long first = frameOf(n.start);
    const long count = frameOf(env.length(n.length));
    Osc p;
    double h2 = 0.0, h3 = 0.0;
    Svf breath;
    breath.set(midiHz(n.pitch), 4.0);
    double f = midiHz(n.pitch);
    for (long k = 0; k < count; ++k) {
        const double t = static_cast<double>(k) / kRate;
        if (k % 16 == 0) {
            f = midiHz(n.pitch + vibrato(t, 0.2, 0.15, 5.0));
        }
        // These phases are accumulated because f moves with the vibrato; multiplying the current f
        // by t would make the phase jump at each update.
        h2 += 2.0 * f / kRate;
        h3 += 3.0 * f / kRate;
        breath.process(rng.noise());
        const double s = p.sine(f) + 0.18 * std::sin(kTwoPi * h2) + 0.06 * std::sin(kTwoPi * h3) +
                         0.9 * breath.band();
        mix.add(first + k, s * 0.6 * env.at(t, n.length) * n.velocity, route);
    }
}

void bass(Mix& mix, const Note& n, const Route& route, bool synth) {
    const double f = midiHz(n.pitch);
    const Adsr env = synth ? Adsr{0.003, 0.2, 0.6, 0.04} : Adsr{0.004, 0.3, 0.7, 0.05};
    const long first = frameOf(n.start);
    const long count = frameOf(env.length(n.length));
    Osc body, edge(0.25);
    Svf lp;
    for (long k = 0; k < count; ++k) {
        const double t = static_cast<double>(k) / kRate;
        if (k % 16 == 0) {
            const double open = n.velocity * std::exp(-t / (synth ? 0.12 : 0.09));
            lp.set(synth ? 220.0 + 2200.0 * open : 300.0 + 1400.0 * open, synth ? 2.2 : 0.9);
        }
        lp.process(edge.saw(f));
        const double s = synth ? lp.low() + 0.35 * body.sine(f) : 0.7 * body.sine(f) + lp.low();
        // Saturation comes before the envelope and velocity, so a fading note gets quieter without
        // losing its drive.
        mix.add(first + k, soft(1.4 * s) * 0.7 * env.at(t, n.length) * n.velocity, route);
    }
}

// Six detuned square waves: the metallic core of hats and cymbals.
double metal(double t, double scale) {
    static constexpr double kHz[6] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    double s = 0.0;
    for (double hz : kHz) {
        const double cycles = hz * scale * t;
        // Each oscillator is high for the first half of its cycle. Four high and two low give 2 /
        // 6, so the result stays within -1 and 1.
        s += cycles - std::floor(cycles) < 0.5 ? 1.0 : -1.0;
    }
    return s / 6.0;
}

void kick(Mix& mix, long first, double v, const Route& route, Rng& rng) {
    double phase = 0.0;
    const long count = frameOf(0.6);
    for (long k = 0; k < count; ++k) {
        const double t = static_cast<double>(k) / kRate;
        // The pitch drops from 158 Hz towards 48 Hz. The phase is summed step by step because the
        // frequency changes on each frame.
        phase += (48.0 + 110.0 * std::exp(-t / 0.035)) / kRate;
        const double body = std::sin(kTwoPi * phase) * std::exp(-t / 0.32);
        const double click = rng.noise() * 0.25 * std::exp(-t / 0.002);
        mix.add(first + k, soft(1.6 * (body + click)) * v, route);
    }
}

void snare(Mix& mix, long first, double v, const Route& route, Rng& rng) {
    Svf bp;
    bp.set(3500.0, 0.7);
    const long count = frameOf(0.45);
    for (long k = 0; k < count; ++k) {
        const double t = static_cast<double>(k) / kRate;
        bp.process(rng.noise());
        // The two drum-head tones fade within tens of milliseconds, while the noise below lasts
        // longer and forms the tail.
        const double tone = 0.5 * std::sin(kTwoPi * 180.0 * t) * std::exp(-t / 0.05) +
                            0.3 * std::sin(kTwoPi * 330.0 * t) * std::exp(-t / 0.04);
        const double noise = (bp.band() + 0.5 * bp.high()) * std::exp(-t / 0.14);
        mix.add(first + k, (tone + noise) * 0.8 * v, route);
    }
}

void clap(Mix& mix, long first, double v, const Route& route, Rng& rng) {
    Svf bp;
    bp.set(1100.0, 1.2);
    const long count = frameOf(0.35);
    for (long k = 0; k < count; ++k) {
        const double t = static_cast<double>(k) / kRate;
        bp.process(rng.noise());
        // The remainder restarts the burst at 0, 11 and 22 ms, like several hands just out of
        // step. From 33 ms a single longer tail takes over.
        double e = std::exp(-std::fmod(t, 0.011) / 0.004);
        if (t >= 0.033) {
            e = 0.8 * std::exp(-(t - 0.033) / 0.12);
        }
        mix.add(first + k, bp.band() * 1.6 * e * v, route);
    }
}

// Shared by the hats and the crash. `decay` sets how fast the sound fades and `seconds` where
// rendering stops, so they should be changed together: the closed hat's 0.12 s is almost five
// decays of 0.025 s. `scale` moves the metallic pitches.
void cymbal(Mix& mix, long first, double v, const Route& route, Rng& rng, double decay,
            double seconds, double hpHz, double scale) {
    Svf hp;
    hp.set(hpHz, 0.7);
    const long count = frameOf(seconds);
    for (long k = 0; k < count; ++k) {
        const double t = static_cast<double>(k) / kRate;
        hp.process(metal(t, scale) + 0.6 * rng.noise());
        mix.add(first + k, hp.high() * 0.5 * std::exp(-t / decay) * v, route);
    }
}

void shaker(Mix& mix, long first, double v, const Route& route, Rng& rng) {
    Svf bp;
    bp.set(6500.0, 1.0);
    const long count = frameOf(0.12);
    for (long k = 0; k < count; ++k) {
        const double t = static_cast<double>(k) / kRate;
        bp.process(rng.noise());
        // An 8 ms rise from zero softens the start; the decay already runs during it, so the peak
        // is about 0.8.
        const double e = std::min(1.0, t / 0.008) * std::exp(-t / 0.035);
        mix.add(first + k, bp.band() * 0.8 * e * v, route);
    }
}

void rim(Mix& mix, long first, double v, const Route& route, Rng& rng) {
    Svf bp;
    bp.set(3000.0, 2.0);
    const long count = frameOf(0.08);
    for (long k = 0; k < count; ++k) {
        const double t = static_cast<double>(k) / kRate;
        bp.process(rng.noise());
        const double s = 0.6 * std::sin(kTwoPi * 1700.0 * t) * std::exp(-t / 0.008) +
                         0.4 * std::sin(kTwoPi * 820.0 * t) * std::exp(-t / 0.012) +
                         0.5 * bp.band() * std::exp(-t / 0.004);
        mix.add(first + k, s * v, route);
    }
}

}  // namespace

// Pad and Strings receive the bus itself because pad builds one route per side. Only Pluck and
// Flute draw from rng, so the other voices leave its sequence unchanged.
void playNote(Mix& mix, Voice voice, const Note& note, const Bus& bus, Rng& rng) {
    const Route route(bus);
    switch (voice) {
        case Voice::EPiano:
            ePiano(mix, note, route);
            break;
        case Voice::Vibes:
            vibes(mix, note, route);
            break;
        case Voice::Pluck:
            pluck(mix, note, route, rng);
            break;
        case Voice::Pad:
            pad(mix, note, bus, false);
            break;
        case Voice::Strings:
            pad(mix, note, bus, true);
            break;
        case Voice::SawLead:
            lead(mix, note, route, false);
            break;
        case Voice::SquareLead:
            lead(mix, note, route, true);
            break;
        case Voice::Flute:
            flute(mix, note, route, rng);
            break;
        case Voice::FingerBass:
            bass(mix, note, route, false);
            break;
        case Voice::SynthBass:
            bass(mix, note, route, true);
            break;
    }
}

// Every drum draws one random value per frame, so adding, removing or lengthening a hit changes
// the noise of later sounds that share the rng.
void playDrum(Mix& mix, Drum drum, double start, double velocity, const Bus& bus, Rng& rng) {
    const Route route(bus);
    const long first = frameOf(start);
    switch (drum) {
        case Drum::Kick:
            kick(mix, first, velocity, route, rng);
            break;
        case Drum::Snare:
            snare(mix, first, velocity, route, rng);
            break;
        case Drum::Clap:
            clap(mix, first, velocity, route, rng);
            break;
        case Drum::Hat:
            cymbal(mix, first, velocity, route, rng, 0.025, 0.12, 7000.0, 1.0);
            break;
        case Drum::OpenHat:
            cymbal(mix, first, velocity, route, rng, 0.22, 0.7, 7000.0, 1.0);
            break;
        case Drum::Crash:
            cymbal(mix, first, velocity, route, rng, 1.1, 3.0, 4500.0, 1.37);
            break;
        case Drum::Shaker:
            shaker(mix, first, velocity, route, rng);
            break;
        case Drum::Rim:
            rim(mix, first, velocity, route, rng);
            break;
    }
}

}  // namespace gen
