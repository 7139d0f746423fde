/*
 * Synthesises the game's sound effects from sines and filtered noise. Each generator seeds its own
 * random generator, so a sound doesn't depend on the others or on their order, and adds its
 * samples to a mono Mix. The usual path is then effects, fade, master and interleaved samples; the
 * fade comes before the master, so that the peak is set on what remains. The rolling loop skips
 * effects and fade, because its end has to run on into its start. gameSounds calls the generators
 * and names the results.
 */
#include "Sounds.h"

#include <algorithm>
#include <cmath>

#include "Dsp.h"
#include "Mix.h"

namespace gen {
namespace {

long frameOf(double seconds) {
    return static_cast<long>(std::lround(seconds * kRate));
}

// A struck maple pin: a few inharmonic modes, each ringing down on its own, over a short
// click of the contact.
void pinKnock(Mix& mix, double start, double gain, double baseHz, Rng& rng) {
    static constexpr double kRatio[4] = {1.0, 2.27, 3.9, 5.6};
    static constexpr double kLevel[4] = {1.0, 0.6, 0.35, 0.2};
    static constexpr double kDecay[4] = {0.06, 0.04, 0.025, 0.015};
    double hz[4], decay[4];
    for (int m = 0; m < 4; ++m) {
        // Detuned by up to 3% and given its own decay for each knock, so that many knocks in a row
        // don't sound like one sample repeated.
        hz[m] = baseHz * kRatio[m] * rng.range(0.97, 1.03);
        decay[m] = kDecay[m] * rng.range(0.7, 1.3);
    }
    const Route route(Bus{gain, 0.0, 0.3, 0.0});
    const long first = frameOf(start);
    OnePole hp;
    hp.setHz(2500.0);
    for (long k = 0; k < frameOf(0.25); ++k) {
        const double t = static_cast<double>(k) / kRate;
        // The click falls to a third within 1.5 ms, leaving the ringing modes to carry the pitch.
        double s = hp.highpass(rng.noise()) * 0.5 * std::exp(-t / 0.0015);
        for (int m = 0; m < 4; ++m) {
            s += kLevel[m] * std::sin(kTwoPi * hz[m] * t) * std::exp(-t / decay[m]);
        }
        // A knock near the end may run past the buffer; add() drops those frames.
        mix.add(first + k, s * 0.4, route);
    }
}

// The heavy ball meeting something: a falling low tone with a dull knock on top.
void thud(Mix& mix, double start, double gain, double fromHz, double toHz, double decay, Rng& rng) {
    const Route route(Bus{gain, 0.0, 0.15, 0.0});
    const long first = frameOf(start);
    OnePole lp;
    lp.setHz(700.0);
    double phase = 0.0;
    // After six decay times the tone is down to e^-6, about 0.25%, so stopping there is not heard.
    for (long k = 0; k < frameOf(decay * 6.0); ++k) {
        const double t = static_cast<double>(k) / kRate;
        // The phase is summed up in cycles because the pitch moves; a plain sin(hz * t) with a
        // changing hz would bend it wrongly. From 140 to 70 Hz it has reached about 96 Hz after 40
        // ms.
        phase += (toHz + (fromHz - toHz) * std::exp(-t / 0.04)) / kRate;
        const double s = std::sin(kTwoPi * phase) * std::exp(-t / decay) +
                         lp.lowpass(rng.noise()) * 1.5 * std::exp(-t / 0.03);
        mix.add(first + k, s, route);
    }
}

// The first hit and the pins flying: `knocks` pin-on-pin contacts, dense at first and thinning
// out over `spread` seconds, and a few pins landing on the deck.
std::vector<float> pinCrash(std::uint64_t seed, double seconds, double ballGain, int knocks,
                            int landings, double spread, double peak) {
    Rng rng(seed);
    // The extra second gives tails room before endWithFade cuts back to `seconds`.
    Mix mix(seconds + 1.0, 1);
    thud(mix, 0.0, ballGain, 140.0, 70.0, 0.09, rng);
    for (int i = 0; i < knocks; ++i) {
        // An exponential draw, which crowds the knocks at the start, capped at `spread`. With
        // spread 1.1 a draw of 0.5 gives 0.01 + 0.693 * 1.1 / 3 = 0.264 s. Taking 1 - uniform()
        // keeps a draw of 0 away from log(0).
        const double t = 0.01 + std::min(spread, -std::log(1.0 - rng.uniform()) * spread / 3.0);
        const double gain = std::exp(-t / (spread * 0.6)) * rng.range(0.35, 1.0);
        pinKnock(mix, t, gain, rng.range(620.0, 900.0), rng);
    }
    for (int i = 0; i < landings; ++i) {
        // Landings are spread evenly and pitched well below the knocks, and may come up to 0.2 s
        // after the last of them.
        const double t = rng.range(0.15, spread + 0.2);
        pinKnock(mix, t, 0.5 * rng.range(0.4, 1.0), rng.range(210.0, 320.0), rng);
    }
    mix.applyEffects(0.1, 0.0, 0.0, 0.75, 1.0);
    mix.endWithFade(frameOf(seconds), 0.4);
    mix.master(peak, 1.2);
    return mix.interleaved();
}

// Brown rumble of a ball rolling on wood, `rotationHz` thumps of its finger holes; the end
// flows into the start.
std::vector<float> rollLoop(std::uint64_t seed, double seconds, double rotationHz, double toneHz) {
    Rng rng(seed);
    // The preroll lets the filters and the brown noise settle from zero before the first sample
    // used; the overlap is extra sound past the loop's end, for the crossfade.
    const double preroll = 0.5, overlap = 0.25;
    const long n = frameOf(preroll + seconds + overlap);
    std::vector<double> raw(static_cast<size_t>(n));
    double brown = 0.0;
    Svf body, wood;
    body.set(toneHz, 0.8);
    wood.set(620.0, 1.2);
    for (long k = 0; k < n; ++k) {
        const double t = static_cast<double>(k) / kRate - preroll;
        // The factor 0.996 leaks a little on each sample, so the summed noise can't drift away.
        brown = 0.996 * brown + 0.06 * rng.noise();
        body.process(brown);
        wood.process(rng.noise());
        // Fraction of the current rotation. t is negative during the preroll and fmod would keep
        // the sign; adding 10 whole turns prevents that without moving the phase.
        const double turn = std::fmod(t * rotationHz + 10.0, 1.0);
        // turn / rotationHz is the time since the turn began, so each thump is a 90 Hz burst.
        // `seconds` * rotationHz should be whole, as 2 * 8 and 2 * 6 are, or the thumps and the
        // sway jump at the seam.
        const double holes = std::sin(kTwoPi * 90.0 * turn / rotationHz) * std::exp(-turn / 0.08);
        const double sway = 1.0 + 0.15 * std::sin(kTwoPi * rotationHz * t);
        raw[static_cast<size_t>(k)] = (body.low() * 2.0 + wood.band() * 0.04) * sway + 0.12 * holes;
    }
    const long first = frameOf(preroll), loop = frameOf(seconds), fade = frameOf(overlap);
    Mix mix(seconds, 1);
    const Route route(Bus{});
    for (long k = 0; k < loop; ++k) {
        double s = raw[static_cast<size_t>(first + k)];
        // At k = 0 the output is entirely the sample that follows the loop's last one, so the jump
        // back is continuous; by the end of the fade it is the loop's own start.
        if (k < fade) {
            // Equal-power crossfade with what follows the loop's end.
            const double w = static_cast<double>(k) / fade;
            s = s * std::sin(0.5 * kPi * w) +
                raw[static_cast<size_t>(first + loop + k)] * std::cos(0.5 * kPi * w);
        }
        mix.add(k, s, route);
    }
    mix.master(0.45, 1.0);
    return mix.interleaved();
}

// The ball set down on the lane at the release: a thud, a small bounce and the roll starting.
std::vector<float> launch(std::uint64_t seed, double seconds, double bounceAt, double fromHz) {
    Rng rng(seed);
    Mix mix(seconds + 0.5, 1);
    thud(mix, 0.0, 1.0, fromHz, fromHz * 0.5, 0.11, rng);
    thud(mix, bounceAt, 0.3, fromHz * 0.9, fromHz * 0.5, 0.06, rng);
    Svf body;
    body.set(240.0, 0.8);
    double brown = 0.0;
    const Route route(Bus{0.8, 0.0, 0.0, 0.0});
    for (long k = 0; k < frameOf(seconds); ++k) {
        const double t = static_cast<double>(k) / kRate;
        brown = 0.996 * brown + 0.06 * rng.noise();
        body.process(brown);
        // The roll is silent for 50 ms, rises over 200 ms and meanwhile falls in a straight line
        // to zero at `seconds`. At 0.15 s of 0.8 that is 0.5 * 0.81 = 0.41.
        const double env =
            std::min(1.0, std::max(0.0, t - 0.05) / 0.2) * std::max(0.0, 1.0 - t / seconds);
        mix.add(k, body.low() * 2.0 * env, route);
    }
    mix.applyEffects(0.1, 0.0, 0.0, 0.5, 0.5);
    mix.endWithFade(frameOf(seconds), 0.15);
    mix.master(0.75, 1.0);
    return mix.interleaved();
}

std::vector<float> click() {
    Rng rng(5);
    Mix mix(0.09, 1);
    const Route route(Bus{});
    OnePole hp;
    hp.setHz(4000.0);
    for (long k = 0; k < mix.frames(); ++k) {
        const double t = static_cast<double>(k) / kRate;
        const double s = 0.6 * std::sin(kTwoPi * 2200.0 * t) * std::exp(-t / 0.006) +
                         0.5 * std::sin(kTwoPi * 1100.0 * t) * std::exp(-t / 0.012) +
                         0.3 * hp.highpass(rng.noise()) * std::exp(-t / 0.0015);
        // A ramp of 0.5 ms from zero, so that the noise doesn't start with a jump.
        mix.add(k, s * std::min(1.0, t / 0.0005), route);
    }
    // Given the full length, this cuts nothing and just fades the last 20 ms.
    mix.endWithFade(mix.frames(), 0.02);
    mix.master(0.6, 1.0);
    return mix.interleaved();
}

// A celebration: bell-like notes one after another (MIDI numbers), each a sine with two soft
// overtones ringing down, and a shimmer of noise under the last for the bigger marks.
std::vector<float> chime(std::uint64_t seed, const std::vector<int>& notes, double gap, double ring,
                         double shimmer) {
    Rng rng(seed);
    // The last note starts one gap before gap * size, so its four ring times fit, after which it
    // is down to about 2%.
    const double seconds = gap * static_cast<double>(notes.size()) + ring * 4.0;
    Mix mix(seconds + 0.3, 1);
    const Route route(Bus{0.8, 0.0, 0.25, 0.0});
    for (size_t n = 0; n < notes.size(); ++n) {
        // Note 69 is 440 Hz and 12 semitones double it: 72 gives 523 Hz.
        const double hz = 440.0 * std::pow(2.0, (notes[n] - 69) / 12.0);
        const long first = frameOf(gap * static_cast<double>(n));
        const double level = n + 1 == notes.size() ? 1.0 : 0.75;
        for (long k = 0; k < frameOf(ring * 4.0); ++k) {
            const double t = static_cast<double>(k) / kRate;
            const double env = std::min(1.0, t / 0.004) * std::exp(-t / ring);
            const double s = std::sin(kTwoPi * hz * t) + 0.35 * std::sin(kTwoPi * 2.0 * hz * t) +
                             0.12 * std::sin(kTwoPi * 3.01 * hz * t) * std::exp(-t / 0.08);
            mix.add(first + k, s * env * level * 0.4, route);
        }
    }
    if (shimmer > 0.0) {
        OnePole hp;
        hp.setHz(6000.0);
        // Starts with the last note; `notes` must not be empty here, as size() - 1 would wrap
        // around.
        const long first = frameOf(gap * static_cast<double>(notes.size() - 1));
        for (long k = 0; k < frameOf(ring * 3.0); ++k) {
            const double t = static_cast<double>(k) / kRate;
            mix.add(first + k, hp.highpass(rng.noise()) * shimmer * std::exp(-t / ring), route);
        }
    }
    mix.applyEffects(0.3, 0.0, 0.0, 0.5, 0.5);
    mix.endWithFade(mix.frames(), 0.1);
    mix.master(0.7, 1.0);
    return mix.interleaved();
}

// A gutter ball: a sad slide down, twice.
std::vector<float> slideDown(std::uint64_t seed) {
    Rng rng(seed);
    Mix mix(1.4, 1);
    const Route route(Bus{0.7, 0.0, 0.2, 0.0});
    double phase = 0.0;
    for (long k = 0; k < frameOf(1.1); ++k) {
        const double t = static_cast<double>(k) / kRate;
        // The second slide restarts its own clock at 0.45 s. The phase runs on, and the envelope
        // starts again from zero.
        const double local = t < 0.45 ? t : t - 0.45;
        const double from = t < 0.45 ? 392.0 : 349.0;
        // The pitch drops an octave per 0.9 s: the first slide goes from 392 to 277 Hz, the
        // second, longer one from 349 to about 212 Hz.
        phase += from * std::pow(0.5, local / 0.9) / kRate;
        const double env = std::min(1.0, local / 0.02) * std::exp(-local / 0.35);
        const double s = std::sin(kTwoPi * phase) + 0.3 * std::sin(kTwoPi * 2.0 * phase);
        mix.add(k, s * env * 0.45, route);
    }
    mix.endWithFade(mix.frames(), 0.1);
    mix.master(0.6, 1.0);
    return mix.interleaved();
}

}  // namespace

std::vector<SoundEffect> gameSounds() {
    std::vector<SoundEffect> out;
    out.push_back({"shoot_1", launch(101, 0.8, 0.09, 110.0)});
    out.push_back({"shoot_2", launch(102, 0.7, 0.12, 95.0)});
    out.push_back({"roll_1", rollLoop(201, 2.0, 8.0, 250.0), true});
    out.push_back({"roll_2", rollLoop(202, 2.0, 6.0, 210.0), true});
    // Fewer knocks, a lighter ball, a shorter spread and a lower peak mark the smaller hits. The
    // numbered variants differ in seed as well as in their counts.
    out.push_back({"hit_strike_1", pinCrash(301, 2.2, 1.0, 26, 8, 1.1, 0.89)});
    out.push_back({"hit_strike_2", pinCrash(302, 2.2, 1.0, 30, 7, 1.2, 0.89)});
    out.push_back({"hit_half_1", pinCrash(401, 1.8, 0.8, 13, 4, 0.8, 0.8)});
    out.push_back({"hit_half_2", pinCrash(402, 1.8, 0.8, 11, 5, 0.75, 0.8)});
    out.push_back({"hit_low_1", pinCrash(501, 1.3, 0.6, 5, 2, 0.4, 0.7)});
    out.push_back({"hit_low_2", pinCrash(502, 1.3, 0.6, 4, 2, 0.35, 0.7)});
    out.push_back({"click", click()});
    // The celebration banners, rising with the size of the mark.
    out.push_back({"banner_strike", chime(601, {72, 76, 79, 84}, 0.07, 0.35, 0.15)});
    out.push_back({"banner_double", chime(602, {72, 76, 79, 84, 88}, 0.06, 0.4, 0.2)});
    out.push_back({"banner_turkey", chime(603, {72, 76, 79, 84, 88, 91}, 0.055, 0.45, 0.25)});
    out.push_back({"banner_bagger", chime(604, {72, 79, 84, 88, 91, 96}, 0.05, 0.5, 0.3)});
    out.push_back({"banner_spare", chime(605, {74, 79, 83}, 0.08, 0.3, 0.0)});
    // Two notes falling by six semitones, without shimmer, set this apart from the rising chimes.
    out.push_back({"banner_split", chime(606, {67, 61}, 0.16, 0.25, 0.0)});
    out.push_back({"banner_gutter", slideDown(607)});
    return out;
}

}  // namespace gen
