/*
 * Turns the text notation for chords and melodies into numbers, then picks the actual notes a
 * chord is played with. Progressions and melodies are cut into bars at '|' and into tokens at
 * whitespace, and the tokens go to parseChord or parsePitch, which share readPitchClass for the
 * letter and its accidentals. A missing letter, octave or length, an unknown quality and a bar
 * that does not fill up end in a std::runtime_error that quotes the text. voiceChord works on
 * parsed chords in playing order, because its result is the `previous` of the next call.
 */
#include "Theory.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <stdexcept>

namespace gen {
namespace {

std::string trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\n");
    // With nothing but blanks, `a` is npos and the substr below would throw std::out_of_range.
    if (a == std::string::npos) {
        return "";
    }
    return s.substr(a, s.find_last_not_of(" \t\n") - a + 1);
}

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(s);
    // A separator at the very end adds no empty part: "C|F|" gives two parts, but "C||F" gives
    // three with an empty one in the middle.
    while (std::getline(in, part, sep)) {
        out.push_back(trim(part));
    }
    return out;
}

std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    std::string w;
    while (in >> w) {
        out.push_back(w);
    }
    return out;
}

// A letter A-G with any # or b after it, read from `text` at `pos`.
int readPitchClass(const std::string& text, size_t& pos) {
    static const std::map<char, int> kLetters = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5},
                                                 {'G', 7}, {'A', 9}, {'B', 11}};
    if (pos >= text.size() || kLetters.count(text[pos]) == 0) {
        throw std::runtime_error("expected a note letter in \"" + text + "\"");
    }
    int pc = kLetters.at(text[pos++]);
    while (pos < text.size() && (text[pos] == '#' || text[pos] == 'b')) {
        pc += text[pos++] == '#' ? 1 : -1;
    }
    // % keeps the sign of its left side, so 12 is added before the second one: Cb is 0 - 1 = -1
    // and becomes 11.
    return (pc % 12 + 12) % 12;
}

}  // namespace

Chord parseChord(const std::string& name) {
    static const std::map<std::string, std::vector<int>> kQualities = {
        {"", {0, 4, 7}},           {"m", {0, 3, 7}},
        {"7", {0, 4, 7, 10}},      {"maj7", {0, 4, 7, 11}},
        {"m7", {0, 3, 7, 10}},     {"6", {0, 4, 7, 9}},
        {"m6", {0, 3, 7, 9}},      {"9", {0, 4, 7, 10, 14}},
        {"m9", {0, 3, 7, 10, 14}}, {"maj9", {0, 4, 7, 11, 14}},
        {"sus4", {0, 5, 7}},       {"7sus4", {0, 5, 7, 10}},
        {"sus2", {0, 2, 7}},       {"add9", {0, 4, 7, 14}},
        {"dim", {0, 3, 6}},        {"m7b5", {0, 3, 6, 10}},
    };
    Chord c;
    c.name = name;
    size_t pos = 0;
    c.root = readPitchClass(name, pos);
    c.bass = c.root;
    const size_t slash = name.find('/', pos);
    // The quality is what stands between the root and the slash. It is empty for a major triad, so
    // "A/C#" has root 9, quality "" and bass 1.
    const std::string quality =
        name.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
    auto it = kQualities.find(quality);
    if (it == kQualities.end()) {
        throw std::runtime_error("unknown chord quality in \"" + name + "\"");
    }
    c.intervals = it->second;
    if (slash != std::string::npos) {
        size_t b = slash + 1;
        c.bass = readPitchClass(name, b);
    }
    return c;
}

std::vector<std::vector<Chord>> parseProgression(const std::string& text) {
    std::vector<std::vector<Chord>> bars;
    for (const std::string& bar : split(text, '|')) {
        std::vector<Chord> chords;
        for (const std::string& w : words(bar)) {
            chords.push_back(parseChord(w));
        }
        // Guarantees at least one chord in each returned bar. An empty text has no bars at all and
        // passes.
        if (chords.empty()) {
            throw std::runtime_error("a bar without a chord in \"" + text + "\"");
        }
        bars.push_back(std::move(chords));
    }
    return bars;
}

int parsePitch(const std::string& text) {
    size_t pos = 0;
    const int pc = readPitchClass(text, pos);
    if (pos >= text.size()) {
        throw std::runtime_error("a note without an octave: \"" + text + "\"");
    }
    // Accidentals move the letter's pitch across octave lines: B#4 is C5, Cb5 is B4.
    int accidentals = 0;
    // Index 0 is the letter, and readPitchClass left `pos` on the octave, so just the accidentals
    // are counted.
    for (size_t i = 1; i < pos; ++i) {
        accidentals += text[i] == '#' ? 1 : -1;
    }
    // Takes the accidentals off again to find the letter's own pitch class. For Cb5, pc is 11 and
    // accidentals -1, so the letter is 0 and the result 12 * 6 + 0 - 1 = 71.
    const int letter = ((pc - accidentals) % 12 + 12) % 12;
    return 12 * (std::atoi(text.c_str() + pos) + 1) + letter + accidentals;
}

std::vector<std::vector<MelodyNote>> parseMelody(const std::string& text) {
    std::vector<std::vector<MelodyNote>> bars;
    for (const std::string& bar : split(text, '|')) {
        std::vector<MelodyNote> notes;
        // Rests advance it as well: "A4:2 C5:2 r:12" starts its notes at steps 0, 2 and 4 and ends
        // on 16.
        int step = 0;
        for (const std::string& w : words(bar)) {
            const size_t colon = w.find(':');
            if (colon == std::string::npos) {
                throw std::runtime_error("a melody token without a length: \"" + w + "\"");
            }
            MelodyNote n;
            n.step = step;
            n.length = std::atoi(w.c_str() + colon + 1);
            const std::string head = w.substr(0, colon);
            n.pitch = head == "r" ? -1 : parsePitch(head);
            step += n.length;
            notes.push_back(n);
        }
        if (step != 16) {
            throw std::runtime_error("a melody bar of " + std::to_string(step) +
                                     " steps instead of 16: \"" + bar + "\"");
        }
        bars.push_back(std::move(notes));
    }
    return bars;
}

std::vector<int> voiceChord(const Chord& chord, const std::vector<int>& previous, int centre) {
    std::vector<int> pcs;
    for (int i : chord.intervals) {
        pcs.push_back((chord.root + i) % 12);
    }
    // Four notes at most: the fifth goes first, then the root.
    auto drop = [&](int interval) {
        const int pc = (chord.root + interval) % 12;
        if (pcs.size() > 4) {
            pcs.erase(std::remove(pcs.begin(), pcs.end(), pc), pcs.end());
        }
    };
    // C9 has the pitch classes 0 4 7 10 2. This call removes the 7, and the next one then finds
    // four left and keeps the root.
    drop(7);
    drop(0);
    const auto mean = [](const std::vector<int>& v) {
        double s = 0.0;
        for (int x : v) {
            s += x;
        }
        return s / static_cast<double>(v.size());
    };
    std::vector<int> best;
    double bestCost = 1e9;
    // `r` chooses the lowest note, so the loops try each inversion in four octaves around the
    // centre.
    for (size_t r = 0; r < pcs.size(); ++r) {
        for (int octave = centre / 12 - 2; octave <= centre / 12 + 1; ++octave) {
            std::vector<int> v;
            int note = 12 * octave + pcs[r];
            v.push_back(note);
            for (size_t k = 1; k < pcs.size(); ++k) {
                const int pc = pcs[(r + k) % pcs.size()];
                // The smallest step up to the next pitch class, which keeps the notes ascending:
                // from 64 to class 7 it is 3, giving 67.
                note += ((pc - note) % 12 + 12) % 12;
                if (note == v.back()) {
                    note += 12;
                }
                v.push_back(note);
            }
            if (v.front() < centre - 10 || v.back() > centre + 14) {
                continue;
            }
            // A light pull toward the centre. The movement added below weighs more, in semitones
            // summed over the notes.
            double cost = 0.3 * std::fabs(mean(v) - centre);
            if (previous.size() == v.size()) {
                for (size_t k = 0; k < v.size(); ++k) {
                    cost += std::abs(v[k] - previous[k]);
                }
            } else if (!previous.empty()) {
                // Chords of different sizes have no note pairs to compare, so the shift of their
                // mean stands in.
                cost += 2.0 * std::fabs(mean(v) - mean(previous));
            }
            if (cost < bestCost) {
                bestCost = cost;
                best = v;
            }
        }
    }
    if (best.empty()) {
        throw std::runtime_error("no voicing for \"" + chord.name + "\"");
    }
    return best;
}

}  // namespace gen
