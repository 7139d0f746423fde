#pragma once
// Chords, melodies and voicings from the text notation of Song.h.
#include <string>
#include <vector>

namespace gen {

struct Chord {
    std::string name;
    int root = 0;                // pitch class, 0 = C
    int bass = 0;                // pitch class of the bass note (the root unless "/X" is given)
    std::vector<int> intervals;  // semitones above the root, the root's 0 first
};

struct MelodyNote {
    int step = 0;    // from the bar's start
    int length = 0;  // steps
    int pitch = -1;  // MIDI; -1 for a rest
};

// "Fmaj7", "Bbm6", "C7sus4", "A/C#"; throws std::runtime_error for anything else.
Chord parseChord(const std::string& name);
// "Fmaj7 | Em7 A7" -> per bar, its chords in order.
std::vector<std::vector<Chord>> parseProgression(const std::string& text);
// "A4:2 C5:2 r:12 | ..." -> per bar, its notes; throws unless every bar has 16 steps.
std::vector<std::vector<MelodyNote>> parseMelody(const std::string& text);
// "C#5" -> 73.
int parsePitch(const std::string& text);

// Close voicing of the chord's upper notes (at most four) near `centre`, moving as little as
// possible from `previous` (empty for the first chord).
std::vector<int> voiceChord(const Chord& chord, const std::vector<int>& previous, int centre);

}  // namespace gen
