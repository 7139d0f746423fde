#pragma once
// A piece of music as an arrangement: sections of bars with a chord progression, a melody, a
// groove (drum, bass, comping and arpeggio patterns) and the layers that play; and the band of
// instruments that plays it. render() turns it into a finished stereo mix.
//
// Notation (16 steps to a 4/4 bar):
//   chords   "Fmaj7 | Em7 A7 | Dm7"  one entry per bar, several chords share a bar equally;
//                                    cycled when a section has more bars than entries
//   melody   "A4:2 C5:2 r:4 E5:8 | ..."  note (or r for a rest) and its length in steps; each
//                                    bar must add up to 16; cycled like the chords
//   drums    "X...x...o..."          X full, x medium, o soft, . nothing
//   bass     R root, O root an octave up, 5 fifth, 3 third, 7 seventh, L fifth below the root,
//            - hold, . silence
//   comp     X x o chord hits (loud to soft), - hold, . silence
//   arp      0-7 index into the chord's tones over two octaves, - hold, . silence
#include <cstdint>
#include <string>
#include <vector>

#include "Instruments.h"
#include "Mix.h"

namespace gen {

struct Groove {
    std::string kick = "", snare = "", clap = "", hat = "", openHat = "", shaker = "", rim = "";
    std::string bass = "", comp = "", arp = "";
};

// Which parts play in a section.
enum Layer : unsigned {
    kDrums = 1u << 0,
    kBass = 1u << 1,
    kKeys = 1u << 2,
    kPad = 1u << 3,
    kArp = 1u << 4,
    kLead = 1u << 5,
    kLeadLow = 1u << 6,  // the melody doubled an octave below
    kFill = 1u << 7,     // a drum fill in the section's last bar
    kCrash = 1u << 8,    // a crash cymbal on the section's first beat
};

struct Section {
    int bars = 4;
    std::string chords;
    std::string melody;  // empty: no melody
    const Groove* groove = nullptr;
    unsigned layers = 0;
};

struct Band {
    Voice keys = Voice::EPiano, pad = Voice::Pad, arp = Voice::Pluck, lead = Voice::Vibes;
    Voice bass = Voice::FingerBass;
    double keysGain = 0.16, padGain = 0.22, arpGain = 0.25, leadGain = 0.45, bassGain = 0.4;
    double drumGain = 0.8;
    int keysCentre = 62, padCentre = 60, arpCentre = 64;
    int bassLowest = 28;       // MIDI note the bass's lowest root may fall on (E1)
    double leadTranspose = 0;  // semitones added to the written melody
    double swing = 0.0;        // share of a step the off-beat sixteenths are late
    double leadReverb = 0.35, leadEcho = 0.25;
};

struct Song {
    std::string name;  // resource name below Audio/Music/
    double bpm = 100.0;
    Band band;
    std::vector<Section> sections;
    bool loops = false;        // a looping piece folds its tail onto its start
    std::string endChord;      // the final chord of a piece that does not loop
    double echoBeats = 0.75;   // echo time in beats
    double roomSize = 0.6;     // 0 to 1
    double reverbLevel = 1.0;  // reverb return
    std::uint64_t seed = 1;
};

struct RenderReport {
    double seconds = 0.0;
    double rawPeak = 0.0;  // before the master stage
    int notes = 0;
};

// Throws std::runtime_error on a notation error (a bar that does not add up, an unknown chord).
Mix render(const Song& song, RenderReport& report);

// The pieces of the game: the menu theme and the three game tracks.
std::vector<Song> gameSongs();

}  // namespace gen
