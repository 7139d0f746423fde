#pragma once
// What a throw earned, read from the thrower's sheet after it: the celebration a banner shows
// (strike and its runs, spare, split, gutter) and the standard split rule. Pure functions.
#include <string>
#include <vector>

namespace tenpin::feedback {

// One ball of a player's sheet, in the order thrown.
struct SheetBall {
    int pins = 0;           // knocked down by this ball
    bool fullRack = false;  // thrown at ten standing pins
    bool cleared = false;   // left no pin standing (a strike at a full rack, else a spare)
};

// The balls of a player's throw slots (10 and the placeholder -1 for a strike in frames 1 to 9;
// the tenth frame's balls in slots 18 to 20).
std::vector<SheetBall> ballsOf(const std::vector<int>& slots);

// Consecutive strikes ending with the last ball of the sheet.
int strikeRunOf(const std::vector<int>& slots);

// A split: the head pin is down and, of the pins standing, a fallen pin lies between two of
// them, or two stand side by side in a row and the pin immediately ahead of and between them
// is down. `standing` holds pin numbers 1 to 10 (others are ignored).
bool isSplit(const std::vector<int>& standing);

enum class Mark { None, Strike, Double, Turkey, Bagger, Spare, Split, Gutter };

struct Celebration {
    Mark mark = Mark::None;
    int run = 0;  // strikes in a row for the strike marks (4 and more: Bagger)
};

// The celebration of the last ball of `slots`: a strike (by the run it ends), a spare, a split
// left by a ball at a full rack, or a gutter ball that took no pin.
Celebration celebrationFor(const std::vector<int>& slots, const std::vector<int>& standing,
                           bool gutterBall);

// The banner's localisation term ("BannerStrike", ...), empty for None.
const char* termOf(Mark mark);
// The banner's text in the current language: the term's text, with "{0}" replaced by the run
// for Bagger ("4-BAGGER").
std::string bannerText(const Celebration& c);
// A stable lower-case name ("strike", "bagger", ...) for file names and trace lines.
const char* nameOf(Mark mark);

}  // namespace tenpin::feedback
