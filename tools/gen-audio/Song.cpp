/*
 * Renders a Song into a finished stereo Mix. render sizes the mix and hands the sections in order
 * to one Performer, which parses the notation, turns bars and steps into seconds and plays every
 * hit and note into that mix. The Performer carries state from bar to bar: the random generator,
 * one running voicing per chordal part and the pad chord still being held. That held chord has to
 * be flushed before the effects run, and the tail is folded or faded before the master stage sets
 * the peak.
 */
#include "Song.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Theory.h"

namespace gen {
namespace {

constexpr int kSteps = 16;

// Other characters, '-' included, give 0, which drumLine and keys take as "nothing starts here".
double velocityOf(char c) {
    switch (c) {
        case 'X':
            return 1.0;
        case 'x':
            return 0.7;
        case 'o':
            return 0.4;
        default:
            return 0.0;
    }
}

// Renders one piece: keeps the running voicings and the player's timing.
class Performer {
  public:
    // A step is a sixteenth note: at 96 bpm 60 / 96 / 4 = 0.156 s. The song and the mix are held
    // by reference, so both must outlive the performer.
    Performer(const Song& song, Mix& mix)
        : song_(song), band_(song.band), mix_(mix), rng_(song.seed), step_(60.0 / song.bpm / 4.0) {}

    void playSection(const Section& s, int firstBar);
    void playEnding(int bar);
    // Sounds the pad chord still being held.
    void flushPad();
    int notes() const { return notes_; }

  private:
    // Start of a step in seconds from the start of the piece; `bar` counts across sections. Swing
    // delays the odd steps by a share of a step: at 116 bpm a step is 0.129 s, so a swing of 0.08
    // makes them about 10 ms late.
    double stepTime(int bar, int step) const {
        const double swing = (step % 2 == 1) ? band_.swing : 0.0;
        return (bar * kSteps + step + swing) * step_;
    }
    // A little looseness in time (seconds) and velocity.
    double jitter() { return rng_.range(-0.003, 0.003); }
    // Each call draws from the shared generator, so an added or reordered call changes the timing
    // and velocities of what follows.
    double humanise(double v) { return v * rng_.range(0.92, 1.05); }
    void note(Voice v, double start, double length, double pitch, double velocity, const Bus& bus) {
        playNote(mix_, v, Note{start, length, pitch, velocity}, bus, rng_);
        ++notes_;
    }
    void drums(const Groove& g, int bar, bool fill, bool crash);
    void drumLine(const std::string& pattern, Drum drum, int bar, double gain, double pan,
                  double reverb);
    void bass(const std::string& pattern, const std::vector<Chord>& chords, int bar);
    void keys(const std::string& pattern, const std::vector<Chord>& chords, int bar);
    void pad(const std::vector<Chord>& chords, int bar);
    void arp(const std::string& pattern, const std::vector<Chord>& chords, int bar);
    void lead(const std::vector<MelodyNote>& bar, int barIndex, bool low);
    // Length in steps of the token at `i` of `pattern`: up to the next token that is not '-'.
    static int heldSteps(const std::string& pattern, int i) {
        // "R-----5-" gives 6 at index 0. A pattern shorter than 16 steps ends the loop too, since
        // a const string reads as '\0' at its size.
        int n = 1;
        while (i + n < kSteps && pattern[static_cast<size_t>(i + n)] == '-') {
            ++n;
        }
        return n;
    }
    // Integer division shares the steps out: two chords change at step 8, three at steps 6 and 11.
    // The list must not be empty, and a step below 16 keeps the index in range.
    static const Chord& chordAt(const std::vector<Chord>& chords, int step) {
        return chords[static_cast<size_t>(step * static_cast<int>(chords.size()) / kSteps)];
    }

    const Song& song_;
    const Band& band_;
    Mix& mix_;
    Rng rng_;
    double step_;
    // One voicing per part, so that each moves on from its own previous chord and not from another
    // part's.
    std::vector<int> keysVoicing_, padVoicing_, arpVoicing_;
    // The pad chord not yet sounded, in seconds; an empty name means that none is held.
    struct HeldPad {
        std::string chord;
        double start = 0.0, length = 0.0;
    } pad_;
    int notes_ = 0;
};

void Performer::drumLine(const std::string& pattern, Drum drum, int bar, double gain, double pan,
                         double reverb) {
    for (int i = 0; i < kSteps && i < static_cast<int>(pattern.size()); ++i) {
        const double v = velocityOf(pattern[static_cast<size_t>(i)]);
        if (v > 0.0) {
            // The kick stays exactly on the grid while the others waver around it. Jitter can pull
            // a hit on the very first step below zero, hence the clamp.
            const double t = stepTime(bar, i) + (drum == Drum::Kick ? 0.0 : jitter());
            playDrum(mix_, drum, std::max(0.0, t), humanise(v),
                     Bus{gain * band_.drumGain, pan, reverb, 0.0}, rng_);
            ++notes_;
        }
    }
}

void Performer::drums(const Groove& g, int bar, bool fill, bool crash) {
    drumLine(g.kick, Drum::Kick, bar, 0.55, 0.0, 0.05);
    // The fill takes the place of the snare pattern for the whole bar: silent for two beats, then
    // growing denser from step 8. The other lines play on.
    drumLine(fill ? "........o.xxXxXX" : g.snare, Drum::Snare, bar, 0.75, 0.05, 0.3);
    drumLine(g.clap, Drum::Clap, bar, 0.5, -0.1, 0.35);
    drumLine(g.hat, Drum::Hat, bar, 0.45, 0.35, 0.1);
    drumLine(g.openHat, Drum::OpenHat, bar, 0.35, 0.35, 0.15);
    drumLine(g.shaker, Drum::Shaker, bar, 0.5, -0.4, 0.15);
    drumLine(g.rim, Drum::Rim, bar, 0.35, -0.2, 0.3);
    if (crash) {
        playDrum(mix_, Drum::Crash, stepTime(bar, 0), 0.9,
                 Bus{0.35 * band_.drumGain, -0.3, 0.3, 0.0}, rng_);
    }
}

void Performer::bass(const std::string& pattern, const std::vector<Chord>& chords, int bar) {
    for (int i = 0; i < kSteps && i < static_cast<int>(pattern.size()); ++i) {
        const char c = pattern[static_cast<size_t>(i)];
        if (c == '-' || c == '.') {
            continue;
        }
        const Chord& chord = chordAt(chords, i);
        // Folds the chord's bass into the octave from bassLowest up. The second + 12 and % 12 are
        // needed because % keeps the sign: with a lowest note of 28, a bass of 5 gives -23 % 12 =
        // -11, then 1, so 29.
        const int root = band_.bassLowest + ((chord.bass - band_.bassLowest) % 12 + 12) % 12;
        int pitch = root;
        const auto has = [&](int interval) {
            return std::find(chord.intervals.begin(), chord.intervals.end(), interval) !=
                   chord.intervals.end();
        };
        switch (c) {
            case 'O':
                pitch = root + 12;
                break;
            case '5':
                pitch = root + 7;
                break;
            case 'L':
                // The fifth below if the range allows it, otherwise the same note an octave
                // higher: with a lowest note of 28, root 33 gives 28 but root 32 gives 39.
                pitch = root - 5 >= band_.bassLowest ? root - 5 : root + 7;
                break;
            case '3':
                // A chord without a minor third gets the major one, even if it has neither.
                pitch = root + (has(3) ? 3 : 4);
                break;
            case '7':
                // Minor seventh first, then major; a chord without a seventh plays the octave.
                pitch = root + (has(10) ? 10 : has(11) ? 11 : 12);
                break;
            // 'R' lands here and keeps the root.
            default:
                break;
        }
        const double length = heldSteps(pattern, i) * step_ * 0.92;
        note(band_.bass, stepTime(bar, i) + jitter(), length, pitch, humanise(0.85),
             Bus{band_.bassGain, 0.0, 0.02, 0.0});
    }
}

void Performer::keys(const std::string& pattern, const std::vector<Chord>& chords, int bar) {
    for (int i = 0; i < kSteps && i < static_cast<int>(pattern.size()); ++i) {
        const double v = velocityOf(pattern[static_cast<size_t>(i)]);
        if (v <= 0.0) {
            continue;
        }
        // Voiced only on a hit, starting from the previous hit's voicing. A chord change under a
        // held or silent step is not heard until the next hit.
        keysVoicing_ = voiceChord(chordAt(chords, i), keysVoicing_, band_.keysCentre);
        const double length = heldSteps(pattern, i) * step_ * 0.95;
        // One jitter for the whole chord; a draw per note could upset the order of the roll.
        const double start = stepTime(bar, i) + jitter();
        for (size_t k = 0; k < keysVoicing_.size(); ++k) {
            // A slight roll from the bottom note up.
            note(band_.keys, start + 0.004 * static_cast<double>(k), length, keysVoicing_[k],
                 humanise(v), Bus{band_.keysGain, -0.25 + 0.15 * static_cast<double>(k), 0.3, 0.1});
        }
    }
}

void Performer::pad(const std::vector<Chord>& chords, int bar) {
    const double span = kSteps * step_ / static_cast<double>(chords.size());
    for (size_t c = 0; c < chords.size(); ++c) {
        // The tolerance in the test below absorbs rounding, as the two times are summed in
        // different ways.
        const double start = stepTime(bar, 0) + span * static_cast<double>(c);
        // A chord that goes on is held, not struck again.
        if (chords[c].name == pad_.chord && std::fabs(pad_.start + pad_.length - start) < 1e-6) {
            pad_.length += span;
            continue;
        }
        // The old chord has to sound first: flushPad reads padVoicing_, which the next line
        // overwrites.
        flushPad();
        padVoicing_ = voiceChord(chords[c], padVoicing_, band_.padCentre);
        pad_ = {chords[c].name, start, span};
    }
}

void Performer::flushPad() {
    if (pad_.chord.empty()) {
        return;
    }
    for (int p : padVoicing_) {
        note(band_.pad, pad_.start, pad_.length * 0.98, p, 0.8, Bus{band_.padGain, 0.0, 0.45, 0.0});
    }
    // Clearing the chord makes a second flush do nothing. The voicing stays, as the starting point
    // for the next chord.
    pad_ = {};
}

void Performer::arp(const std::string& pattern, const std::vector<Chord>& chords, int bar) {
    for (int i = 0; i < kSteps && i < static_cast<int>(pattern.size()); ++i) {
        const char c = pattern[static_cast<size_t>(i)];
        if (c < '0' || c > '7') {
            continue;
        }
        arpVoicing_ = voiceChord(chordAt(chords, i), arpVoicing_, band_.arpCentre);
        // The voicing followed by itself an octave up. Four notes give eight tones, one per digit;
        // three give six, so '6' and '7' wrap to the two lowest. An empty voicing would make the
        // modulo divide by zero.
        std::vector<int> tones = arpVoicing_;
        for (int t : arpVoicing_) {
            tones.push_back(t + 12);
        }
        const int pitch = tones[static_cast<size_t>(c - '0') % tones.size()];
        const double length = heldSteps(pattern, i) * step_ * 0.9;
        // Alternates sides every two steps: 0 and 1 left, 2 and 3 right.
        const double pan = (i % 4 < 2) ? -0.45 : 0.45;
        note(band_.arp, stepTime(bar, i) + jitter(), length, pitch, humanise(0.8),
             Bus{band_.arpGain, pan, 0.3, 0.35});
    }
}

void Performer::lead(const std::vector<MelodyNote>& notes, int bar, bool low) {
    for (const MelodyNote& n : notes) {
        // A negative pitch is a rest; its length already counts in the steps of the notes after
        // it.
        if (n.pitch < 0) {
            continue;
        }
        const double start = stepTime(bar, n.step) + jitter();
        const double length = n.length * step_ * 0.94;
        const double pitch = n.pitch + band_.leadTranspose;
        const double accent = n.step % 4 == 0 ? 1.0 : 0.88;
        note(band_.lead, start, length, pitch, humanise(accent),
             Bus{band_.leadGain, 0.08, band_.leadReverb, band_.leadEcho});
        // The octave below shares the start and length, so the two sound as one line, but is
        // softer, panned the other way and sent no echo.
        if (low) {
            note(band_.lead, start, length, pitch - 12, humanise(accent) * 0.7,
                 Bus{band_.leadGain * 0.6, -0.15, band_.leadReverb, 0.0});
        }
    }
}

void Performer::playSection(const Section& s, int firstBar) {
    const auto progression = parseProgression(s.chords);
    const auto melody = s.melody.empty() ? decltype(parseMelody("")){} : parseMelody(s.melody);
    for (int b = 0; b < s.bars; ++b) {
        const int bar = firstBar + b;
        // Cycled by the bar within the section, so every section starts at its first chord entry.
        const auto& chords = progression[static_cast<size_t>(b) % progression.size()];
        const Groove& g = *s.groove;
        if (s.layers & kDrums) {
            drums(g, bar, (s.layers & kFill) && b == s.bars - 1, (s.layers & kCrash) && b == 0);
        }
        if (s.layers & kBass) {
            bass(g.bass, chords, bar);
        }
        if (s.layers & kKeys) {
            keys(g.comp, chords, bar);
        }
        if (s.layers & kPad) {
            pad(chords, bar);
        } else {
            // The held chord ends with the last pad bar; its stored start still puts it in the
            // right place.
            flushPad();
        }
        if (s.layers & kArp) {
            arp(g.arp, chords, bar);
        }
        if ((s.layers & kLead) && !melody.empty()) {
            lead(melody[static_cast<size_t>(b) % melody.size()], bar, (s.layers & kLeadLow) != 0);
        }
    }
}

void Performer::playEnding(int bar) {
    const std::vector<Chord> last{parseChord(song_.endChord)};
    playDrum(mix_, Drum::Kick, stepTime(bar, 0), 1.0, Bus{0.55 * band_.drumGain, 0.0, 0.1, 0.0},
             rng_);
    playDrum(mix_, Drum::Crash, stepTime(bar, 0), 1.0, Bus{0.4 * band_.drumGain, -0.3, 0.4, 0.0},
             rng_);
    keys("X---------------", last, bar);
    bass("R---------------", last, bar);
    // The second call finds the same chord joining on and lengthens it, so the pad rings for two
    // bars; the flush then sounds it.
    pad(last, bar);
    pad(last, bar + 1);
    flushPad();
}

}  // namespace

Mix render(const Song& song, RenderReport& report) {
    int bars = 0;
    for (const Section& s : song.sections) {
        // Checked for all sections before any rendering, as playSection dereferences the pointer.
        if (s.groove == nullptr) {
            throw std::runtime_error(song.name + ": a section without a groove");
        }
        bars += s.bars;
    }
    const double barSeconds = 240.0 / song.bpm;
    const double body = bars * barSeconds;
    // A piece that ends rings out over one more bar and a few seconds.
    const double length = song.loops ? body : body + barSeconds + 3.0;
    // The 6 spare seconds catch note, echo and reverb tails, which foldTail or endWithFade then
    // deals with.
    Mix mix(length + 6.0, 2);
    Performer player(song, mix);
    int bar = 0;
    for (const Section& s : song.sections) {
        player.playSection(s, bar);
        bar += s.bars;
    }
    if (song.loops) {
        player.flushPad();
    } else {
        player.playEnding(bar);
    }
    // Has to follow the last note, since the effects work on what the sends hold by now. An echo
    // of 0.75 beats at 96 bpm is 0.469 s.
    mix.applyEffects(song.echoBeats * 60.0 / song.bpm, 0.38, 0.55, song.roomSize, song.reverbLevel);
    const auto frames = static_cast<long>(std::lround(length * kRate));
    if (song.loops) {
        mix.foldTail(frames);
    } else {
        mix.endWithFade(frames, 2.5);
    }
    report.rawPeak = mix.master(0.89, 1.3);
    report.seconds = static_cast<double>(mix.frames()) / kRate;
    report.notes = player.notes();
    return mix;
}

}  // namespace gen
