// The game's music: the menu theme (a looping bossa in F) and three game tracks (a funk in
// A minor, a synthwave drive in C minor, a bright pop song in D). Notation in Song.h.
#include "Song.h"

namespace gen {
namespace {

// Menu theme: Rhodes comping a bossa clave, vibraphone melody, round bass, shaker and rim.
Song mainTheme() {
    // Static because a Section keeps a bare pointer to its groove, and the returned Song outlives
    // this call. Fields left out stay empty and their lines silent; the named ones must follow the
    // order of the struct. The chord hits fall on steps 0, 3, 6, 10 and 13, each held up to the
    // next.
    static const Groove intro{.shaker = "XoxoXoxoXoxoXoxo",
                              .bass = "R-----5-R-----5-",
                              .comp = "X--x--x---x--x--",
                              .arp = "0-1-2-3-4-3-2-1-"};
    // The rim clicks on 0, 3, 6, 10 and 12, parting from the chords only at the last hit. The
    // arpeggio is heard just in the section that sets kArp.
    static const Groove verse{.kick = "x.......x.......",
                              .shaker = "XoxoXoxoXoxoXoxo",
                              .rim = "x..x..x...x.x...",
                              .bass = "R-----5-R-----5-",
                              .comp = "X--x--x---x--x--",
                              .arp = "0-1-2-3-4-3-2-1-"};
    // Chord hits on steps 0 and 8 fit the bars with two chords, which change at step 8, so both
    // chords get a full half bar.
    static const Groove bridge{.kick = "x..x....x..x....",
                               .hat = "..o...o...o...o.",
                               .shaker = "XoxoXoxoXoxoXoxo",
                               .bass = "R-----5-O-----5-",
                               .comp = "X-------x-------",
                               .arp = "0-2-4-6-7-6-4-2-"};
    // Four entries for a four-bar section. The closing C7 pulls back to Fmaj7, which opens both
    // the next section and, when the piece loops, its first bar.
    const std::string turnaround = "Fmaj7 | Em7 A7 | Dm7 | Gm7 C7";
    // In the bars with two chords the bass changes at step 8, but the chord hit on step 6 is held
    // to step 10, so the keys reach the second chord two steps later.
    const std::string aChords =
        "Fmaj7 | Em7 A7 | Dm7 | Cm7 F7 | Bbmaj7 | Bbm6 Eb9 | Am7 D7 | Gm7 C7";
    // Eight bars to match the eight chord entries, as both are cycled by the same bar number. Each
    // bar has to add up to 16 or parsing throws: the first is 2 + 2 + 2 + 6 + 2 + 2.
    const std::string melodyA =
        "r:2 A4:2 C5:2 E5:6 D5:2 C5:2 | D5:4 C#5:2 E5:2 G5:6 r:2 | F5:6 E5:2 D5:2 C5:2 A4:4 | "
        "G4:4 Bb4:2 Eb5:2 D5:4 C5:2 A4:2 | Bb4:2 D5:2 F5:2 A5:8 G5:2 | F5:4 Db5:4 F5:2 G5:2 F5:4 "
        "| E5:4 C5:2 A4:2 F#5:4 E5:2 D5:2 | D5:6 Bb4:2 C5:4 r:4";
    // The first four bars repeat melodyA and the rest climbs higher. The last bar has no rest but
    // runs up to E5, leading into the F5 that opens melodyB.
    const std::string melodyA2 =
        "r:2 A4:2 C5:2 E5:6 D5:2 C5:2 | D5:4 C#5:2 E5:2 G5:6 r:2 | F5:6 E5:2 D5:2 C5:2 A4:4 | "
        "G4:4 Bb4:2 Eb5:2 D5:4 C5:2 A4:2 | D5:2 F5:2 A5:2 C6:6 A5:2 F5:2 | Db5:6 Bb4:2 G5:4 F5:4 "
        "| E5:2 G5:2 E5:2 C5:2 A4:4 F#4:4 | G4:4 A4:2 Bb4:2 C5:4 E5:4";
    // In the sixth bar the F#5 comes on step 8, just as the chord turns to D7, whose third it is;
    // moving either would make them clash.
    const std::string melodyB =
        "F5:8 A5:4 G5:4 | E5:12 r:2 C5:2 | D5:4 F5:4 Bb5:4 A5:2 G5:2 | A5:12 r:4 | "
        "D6:4 C6:2 A5:2 F5:8 | G5:4 E5:4 F#5:4 A5:4 | Bb5:6 A5:2 G5:2 F5:2 D5:4 | "
        "F5:4 G5:4 E5:4 C5:4";
    // The last bar holds the suspended fourth for half a bar and resolves it at step 8.
    const std::string bChords = "Bbmaj7 | Am7 | Gm7 | Fmaj7 | Bbmaj7 | Am7 D7 | Gm7 | C7sus4 C7";

    Song s;
    s.name = "Main";
    s.bpm = 96.0;
    // A looping piece goes without playEnding, so it needs no endChord.
    s.loops = true;
    // Fixes the random timing and velocities; another seed gives the same notes with a different
    // feel.
    s.seed = 11;
    // Three sixteenth steps, so the echoes land on the grid between the beats.
    s.echoBeats = 0.75;
    s.roomSize = 0.7;
    s.band.keys = Voice::EPiano;
    s.band.lead = Voice::Vibes;
    s.band.arp = Voice::Pluck;
    s.band.pad = Voice::Pad;
    s.band.bass = Voice::FingerBass;
    s.band.keysGain = 0.22;
    s.band.leadGain = 0.59;
    s.band.arpGain = 0.42;
    s.band.padGain = 0.22;
    s.band.drumGain = 0.7;
    s.band.bassGain = 0.55;
    s.band.leadEcho = 0.18;
    // 40 bars of 2.5 s make a loop of 100 s. It closes with the section it opened with, so the
    // return to the start changes neither groove nor layers.
    s.sections = {
        {4, turnaround, "", &intro, kDrums | kKeys | kArp | kBass},
        {8, aChords, melodyA, &verse, kDrums | kKeys | kBass | kLead},
        {8, aChords, melodyA2, &verse, kDrums | kKeys | kBass | kLead | kPad},
        {8, bChords, melodyB, &bridge, kDrums | kKeys | kBass | kLead | kPad},
        {8, aChords, melodyA2, &verse, kDrums | kKeys | kBass | kLead | kPad | kArp},
        {4, turnaround, "", &intro, kDrums | kKeys | kArp | kBass},
    };
    return s;
}

// Game track 1: four-on-the-floor funk, octave bass, Rhodes chops, a clavinet-like pulse lead.
Song funk() {
    // The closed hat rests on the third step of each beat, where the open hat sounds. The dots in
    // the bass cut each note to a single step, 0.119 s at this tempo; dashes would join them up.
    static const Groove intro{.kick = "X...X...X...X...",
                              .hat = "xo.oxo.oxo.oxo.o",
                              .openHat = "..x...x...x...x.",
                              .bass = "R.O.R.O.R.O.R.O."};
    // The chords hit on steps 2, 6, 10 and 13 with nothing held, which makes them short chops
    // between the beats.
    static const Groove verse{.kick = "X...X...X...X...",
                              .snare = "....X.......X...",
                              .hat = "xo.oxo.oxo.oxo.o",
                              .openHat = "..x...x...x...x.",
                              .bass = "R.O.R.O.R.O.5.O.",
                              .comp = "..X...x...X..x..",
                              .arp = "0.1.2.3.4.3.2.1."};
    // The clap doubles the snare on steps 4 and 12. In a bar with a fill, where the snare pattern
    // is replaced, it still marks the second beat.
    static const Groove chorus{.kick = "X...X...X...X...",
                               .snare = "....X.......X...",
                               .clap = "....x.......x...",
                               .hat = "xo.oxo.oxo.oxo.o",
                               .openHat = "..x...x...x...x.",
                               .bass = "R.O.R.O.R.O.R.O.",
                               .comp = "..X...x...X..x..",
                               .arp = "0.1.2.3.4.3.2.1."};
    // The arpeggio climbs through all eight indexes, which a four-note chord fills exactly: its
    // tones and then the same an octave up.
    static const Groove bridge{.kick = "X.......X.......",
                               .snare = "....X.......X...",
                               .hat = "x.x.x.x.x.x.x.x.",
                               .bass = "R---R---5---O---",
                               .comp = "X-------x-------",
                               .arp = "0.1.2.3.4.5.6.7."};
    // Eight bars over the two-bar vamp, so the odd bars meet Am7 and the even ones D9; the F#5
    // notes sit in the even bars, as the third of D9.
    const std::string verseMelody =
        "A4:2 r:1 C5:1 r:2 D5:2 E5:2 G5:2 E5:2 D5:2 | F#5:3 E5:1 D5:2 C5:2 r:4 A4:2 C5:2 | "
        "A4:2 r:1 C5:1 r:2 D5:2 E5:2 G5:2 A5:2 G5:2 | E5:6 D5:2 F#5:4 r:4 | "
        "A4:2 r:1 C5:1 r:2 D5:2 E5:2 G5:2 E5:2 D5:2 | F#5:3 E5:1 D5:2 C5:2 r:4 A4:2 C5:2 | "
        "A5:2 r:1 G5:1 r:2 E5:2 D5:2 E5:2 G5:2 A5:2 | E5:2 D5:2 C5:2 A4:2 r:8";
    // Written an octave above what sounds, since leadTranspose is -12: the top note E6 is heard as
    // E5. The four chorus chords pass twice under it.
    const std::string chorusMelody =
        "C6:4 A5:2 G5:2 A5:4 C6:4 | B5:4 G5:2 E5:2 D5:4 E5:4 | G5:4 E5:2 D5:2 E5:2 G5:2 B5:4 | "
        "A5:12 r:4 | C6:4 A5:2 G5:2 A5:4 E6:4 | D6:4 B5:2 G5:2 E5:4 D5:4 | "
        "E5:2 G5:2 B5:2 D6:2 B5:4 G5:4 | A5:8 r:8";
    const std::string vamp = "Am7 | D9";
    const std::string chorusChords = "Fmaj7 | G6 | Em7 | Am7";

    Song s;
    s.name = "Game1";
    s.bpm = 116.0;
    s.seed = 23;
    s.endChord = "Am9";
    s.echoBeats = 0.5;
    s.roomSize = 0.45;
    s.reverbLevel = 0.8;
    s.band.keys = Voice::EPiano;
    s.band.pad = Voice::Strings;
    s.band.arp = Voice::Pluck;
    s.band.lead = Voice::SquareLead;
    s.band.bass = Voice::FingerBass;
    s.band.leadTranspose = -12.0;
    s.band.leadGain = 0.56;
    s.band.keysGain = 0.21;
    s.band.padGain = 0.20;
    s.band.arpGain = 0.31;
    // Reaches every part, as they all take their times from stepTime, but moves only odd steps.
    // The kick, written on even steps, stays straight.
    s.band.swing = 0.08;
    s.band.leadEcho = 0.15;
    const unsigned groove = kDrums | kBass | kKeys;
    // 50 bars at 116 bpm are 103.4 s; the ending bar and 3 s of ringing bring the piece to about
    // 108.5 s.
    s.sections = {
        {4, vamp, "", &intro, kDrums | kBass | kFill},
        {8, vamp, verseMelody, &verse, groove | kLead | kCrash},
        {8, chorusChords, chorusMelody, &chorus, groove | kPad | kLead | kCrash | kFill},
        {8, vamp, verseMelody, &verse, groove | kLead | kArp | kCrash},
        {8, chorusChords, chorusMelody, &chorus, groove | kPad | kLead | kCrash | kFill},
        {4, "Dm7 | G7 | Cmaj7 | E7", "", &bridge, groove | kPad | kArp | kFill},
        {8, chorusChords, chorusMelody, &chorus, groove | kPad | kLead | kArp | kCrash},
        {2, vamp, "", &intro, kDrums | kBass | kKeys},
    };
    return s;
}

// Game track 2: synthwave: a sixteenth-note pulse arpeggio, wide pad, driving saw bass and a
// saw lead with echoes.
Song synthwave() {
    // One note on every step. With a triad, index 3 is the lowest tone an octave up and 4 the
    // next, so this pattern stays clear of the wrap.
    static const Groove intro{.arp = "0123432101234321"};
    // Each bass note is held for two steps, about 0.27 s, which keeps the line nearly unbroken;
    // the octave on step 12 marks the last beat.
    static const Groove verse{.kick = "X.......X.......",
                              .snare = "....X.......X...",
                              .hat = "x.x.x.x.x.x.x.x.",
                              .bass = "R-R-R-R-R-R-O-R-",
                              .arp = "0123432101234321"};
    static const Groove chorus{.kick = "X...X...X...X...",
                               .snare = "....X.......X...",
                               .clap = "....x.......x...",
                               .hat = "xoxoxoxoxoxoxoxo",
                               .bass = "R-R-R-R-R-R-O-R-",
                               .arp = "0123432101234321"};
    const std::string verseMelody =
        "G4:6 Ab4:2 G4:4 Eb4:4 | C5:6 Bb4:2 Ab4:4 G4:4 | Bb4:6 C5:2 Bb4:4 G4:4 | F4:8 D4:4 F4:4 | "
        "G4:6 Ab4:2 G4:4 Eb4:4 | C5:6 Bb4:2 Ab4:4 G4:4 | Eb5:6 D5:2 Bb4:4 G4:4 | D5:12 r:4";
    // The B5 in the last bar is the third of G7, the last entry of chorusChords, so the two must
    // keep the same length.
    const std::string chorusMelody =
        "Eb5:4 C5:4 Eb5:4 F5:4 | D5:8 F5:4 Bb5:4 | G5:12 F5:2 Eb5:2 | C5:4 Eb5:4 G5:8 | "
        "Ab5:4 G5:4 F5:4 Eb5:4 | F5:4 D5:4 Bb4:4 D5:4 | Eb5:8 G5:4 Bb5:4 | B5:8 D6:4 r:4";
    const std::string verseChords = "Cm | Ab | Eb | Bb";
    // The two Cm bars in a row are one pad note of 4.6 s, not two strikes, because the chord's
    // name repeats.
    const std::string chorusChords = "Ab | Bb | Cm | Cm | Ab | Bb | Eb | G7";

    Song s;
    s.name = "Game2";
    s.bpm = 104.0;
    s.seed = 37;
    s.endChord = "Cm";
    s.echoBeats = 0.75;
    s.roomSize = 0.8;
    s.reverbLevel = 1.2;
    s.band.pad = Voice::Pad;
    s.band.arp = Voice::SquareLead;
    s.band.lead = Voice::SawLead;
    s.band.bass = Voice::SynthBass;
    // No section here sets kKeys; the electric piano is heard just once, in the final chord, which
    // playEnding plays whatever the layers.
    s.band.keys = Voice::EPiano;
    s.band.padGain = 0.28;
    s.band.arpGain = 0.20;
    s.band.leadGain = 0.53;
    s.band.bassGain = 0.4;
    s.band.arpCentre = 67;
    s.band.leadEcho = 0.35;
    const unsigned drive = kDrums | kBass | kPad | kArp;
    // 44 bars, about 101.5 s before the ending. The last section stops on Bb, and endChord then
    // brings the piece home to Cm.
    s.sections = {
        {4, verseChords, "", &intro, kPad | kArp},
        {8, verseChords, verseMelody, &verse, drive | kLead | kCrash},
        {8, chorusChords, chorusMelody, &chorus, drive | kLead | kLeadLow | kCrash | kFill},
        {4, "Ab | Bb | Cm | Cm", "", &intro, kPad | kArp | kBass},
        {8, verseChords, verseMelody, &verse, drive | kLead | kCrash},
        {8, chorusChords, chorusMelody, &chorus, drive | kLead | kLeadLow | kCrash | kFill},
        {4, verseChords, "", &verse, drive | kCrash},
    };
    return s;
}

// Game track 3: a bright pop song: strummed plucked strings, a flute melody, strings in the
// chorus and a vibraphone arpeggio in the bridge.
Song pop() {
    // A '.' ends the chord before it, and the '-' after it stays silent too. The gaps on steps 4
    // and 12 leave room for the verse's snare.
    static const Groove intro{.hat = "x.x.x.x.x.x.x.x.", .comp = "X-x-.-x-X-x-.-x-"};
    static const Groove verse{.kick = "X......xX.x.....",
                              .snare = "....X.......X...",
                              .hat = "x.x.x.x.x.x.x.x.",
                              .bass = "R---R-5-R---O-5-",
                              .comp = "X-x-.-x-X-x-.-x-"};
    // Chord hits every two steps, closing the gaps the verse leaves on 4 and 12.
    static const Groove chorus{.kick = "X...X...X...X...",
                               .snare = "....X.......X...",
                               .clap = "....x.......x...",
                               .hat = "xoxoxoxoxoxoxoxo",
                               .bass = "R-R-5-R-R-R-5-O-",
                               .comp = "X-x-x-x-X-x-x-x-"};
    // A single snare on step 8 halves the felt tempo. On a triad the indexes 6 and 7 wrap to the
    // two lowest tones; only Em7 has enough tones for the whole climb.
    static const Groove bridge{.kick = "X.......X.......",
                               .snare = "........X.......",
                               .hat = "..x...x...x...x.",
                               .bass = "R-------5-------",
                               .comp = "X---------------",
                               .arp = "0.2.4.6.7.6.4.2."};
    const std::string verseMelody =
        "F#5:4 A5:2 F#5:2 E5:4 D5:4 | E5:4 C#5:2 E5:2 A5:8 | B5:4 A5:2 F#5:2 D5:4 F#5:4 | "
        "G5:6 F#5:2 E5:8 | F#5:4 A5:2 F#5:2 E5:2 D5:2 E5:2 F#5:2 | E5:4 C#5:2 A4:2 C#5:4 E5:4 | "
        "D5:4 F#5:4 B5:4 A5:4 | G5:4 F#5:4 E5:4 r:4";
    const std::string chorusMelody =
        "D6:6 B5:2 A5:4 G5:4 | A5:6 C#6:2 E6:4 C#6:4 | C#6:6 A5:2 F#5:4 A5:4 | B5:12 r:4 | "
        "D6:6 B5:2 A5:4 G5:4 | A5:4 B5:4 C#6:4 E6:4 | F#6:8 E6:4 D6:4 | D6:12 r:4";
    // A/C# is an A chord over a C# bass, so the bass steps down D, C#, B before it drops to G.
    const std::string verseChords = "D | A/C# | Bm | G";
    // The pad joins the two closing D bars, and since the verse after the first chorus also has
    // the pad and opens on D, that chord is held over the section border for three bars, about 5.8
    // s.
    const std::string chorusChords = "G | A | F#m | Bm | G | A | D | D";

    Song s;
    s.name = "Game3";
    s.bpm = 124.0;
    s.seed = 41;
    s.endChord = "D";
    s.echoBeats = 0.75;
    s.roomSize = 0.55;
    // The comping part played with a plucked voice; the small roll in keys() makes each chord a
    // strum.
    s.band.keys = Voice::Pluck;
    s.band.pad = Voice::Strings;
    s.band.arp = Voice::Vibes;
    s.band.lead = Voice::Flute;
    s.band.bass = Voice::FingerBass;
    s.band.keysGain = 0.30;
    s.band.keysCentre = 60;
    s.band.padGain = 0.18;
    s.band.arpGain = 0.28;
    s.band.arpCentre = 72;
    s.band.leadGain = 0.56;
    s.band.leadEcho = 0.2;
    const unsigned band = kDrums | kBass | kKeys;
    // 54 bars, about 104.5 s. The last two bars, G and A, lead to the D of endChord.
    s.sections = {
        {4, verseChords, "", &intro, kDrums | kKeys | kFill},
        {8, verseChords, verseMelody, &verse, band | kLead | kCrash},
        {8, chorusChords, chorusMelody, &chorus, band | kPad | kLead | kCrash | kFill},
        {8, verseChords, verseMelody, &verse, band | kPad | kLead | kCrash},
        {8, chorusChords, chorusMelody, &chorus, band | kPad | kLead | kLeadLow | kCrash | kFill},
        {8, "Em7 | G | A | A", "", &bridge, band | kPad | kArp | kFill},
        {8, chorusChords, chorusMelody, &chorus, band | kPad | kLead | kLeadLow | kCrash},
        {2, "G | A", "", &chorus, band},
    };
    return s;
}

}  // namespace

// The songs can be copied or kept for as long as needed, as the grooves they point to last until
// the program ends.
std::vector<Song> gameSongs() {
    return {mainTheme(), funk(), synthwave(), pop()};
}

}  // namespace gen
