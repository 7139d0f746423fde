#pragma once
// The synthesised instruments of the music and the effects: pitched voices (FM, additive,
// subtractive and plucked-string models) and a drum kit. Each call renders one note into a mix.
#include "Dsp.h"
#include "Mix.h"

namespace gen {

enum class Voice {
    EPiano,      // two-operator FM electric piano with a tine transient
    Vibes,       // additive vibraphone with tremolo
    Pluck,       // Karplus-Strong string
    Pad,         // detuned saws through a slow low-pass, spread left and right
    Strings,     // brighter, slower pad with vibrato
    SawLead,     // two detuned saws, filter envelope, delayed vibrato
    SquareLead,  // narrow pulse lead
    Flute,       // sine harmonics with band-passed breath
    FingerBass,  // sine body and a plucked, filtered saw
    SynthBass,   // resonant saw bass
};

enum class Drum { Kick, Snare, Clap, Hat, OpenHat, Shaker, Rim, Crash };

struct Note {
    double start = 0.0;   // seconds
    double length = 0.0;  // seconds held
    double pitch = 60.0;  // MIDI note number, fractional allowed
    double velocity = 1.0;
};

void playNote(Mix& mix, Voice voice, const Note& note, const Bus& bus, Rng& rng);
void playDrum(Mix& mix, Drum drum, double start, double velocity, const Bus& bus, Rng& rng);

}  // namespace gen
