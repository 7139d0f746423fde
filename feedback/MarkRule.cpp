/*
 * Decodes a flat list of throw slots into balls and turns the last ball into a celebration and its
 * text. ballsOf notes for each ball whether it met a full rack and whether it cleared the pins,
 * and strikeRunOf and celebrationFor build on those two flags. isSplit works apart from the sheet,
 * on pin positions from a fixed table. No state is kept between calls.
 */
#include "feedback/MarkRule.h"

#include <algorithm>
#include <cstdlib>

#include "platform/services/Localization.h"

namespace tenpin::feedback {

namespace {

// A pin's place in the rack as the bowler sees it: x in half pin spacings (left negative), and
// its row from the head pin (1) to the back row (4).
struct Spot {
    int x;
    int row;
};
// Indexed by pin number, with entry 0 as filler. Neighbours in a row are 2 apart in x, which
// leaves a whole number for the pin ahead of and between them: pins 2 and 3 at -1 and 1 have pin 1
// at 0.
constexpr Spot kSpots[11] = {{0, 0}, {0, 1},  {-1, 2}, {1, 2}, {-2, 3}, {0, 3},
                             {2, 3}, {-3, 4}, {-1, 4}, {1, 4}, {3, 4}};

int pinAt(int x, int row) {
    for (int n = 1; n <= 10; ++n) {
        if (kSpots[n].x == x && kSpots[n].row == row) {
            return n;
        }
    }
    // No pin has the number 0, so it can stand for an empty spot.
    return 0;
}

}  // namespace

std::vector<SheetBall> ballsOf(const std::vector<int>& slots) {
    std::vector<SheetBall> out;
    const auto at = [&](size_t i) { return slots[i]; };
    const size_t n = slots.size();
    // Frames one to nine fill slots 0 to 17, two each, so stepping by two passes over the
    // placeholder after a strike. The slots 10, -1, 7, 3 give a strike, a 7 at a full rack and a 3
    // that clears it.
    for (size_t i = 0; i < n && i < 18; i += 2) {
        if (at(i) == 10) {
            out.push_back({10, true, true});
            continue;
        }
        out.push_back({at(i), true, false});
        if (i + 1 < n) {
            out.push_back({at(i + 1), false, at(i) + at(i + 1) == 10});
        }
    }
    if (n > 18) {
        const int a = at(18);
        out.push_back({a, true, a == 10});
        if (n > 19) {
            const int b = at(19);
            const bool full = a == 10;
            // After a strike the second ball meets a new rack and clears it only with 10;
            // otherwise both balls together must make ten.
            out.push_back({b, full, full ? b == 10 : a + b == 10});
            if (n > 20) {
                const int c = at(20);
                // The third ball meets a full rack after two strikes or a spare. The a < 10 test
                // matters because a strike followed by 0 also adds up to ten. For 10, 3, 7 the
                // rack is not full, and 3 + 7 makes the last ball a spare.
                const bool fullThird = (a == 10 && b == 10) || (a < 10 && a + b == 10);
                out.push_back({c, fullThird, fullThird ? c == 10 : b + c == 10});
            }
        }
    }
    return out;
}

int strikeRunOf(const std::vector<int>& slots) {
    const std::vector<SheetBall> balls = ballsOf(slots);
    int run = 0;
    // Walks back from the last ball to the first one that is not a strike. Testing cleared alone
    // would count spares too.
    for (auto it = balls.rbegin(); it != balls.rend() && it->fullRack && it->cleared; ++it) {
        ++run;
    }
    return run;
}

bool isSplit(const std::vector<int>& standing) {
    bool up[11] = {};
    int count = 0;
    for (int n : standing) {
        // Repeated numbers count once, so count is the number of different pins standing.
        if (n >= 1 && n <= 10 && !up[n]) {
            up[n] = true;
            ++count;
        }
    }
    if (up[1] || count < 2) {
        return false;
    }
    for (int a = 1; a <= 10; ++a) {
        for (int b = a + 1; b <= 10; ++b) {
            if (!up[a] || !up[b]) {
                continue;
            }
            const Spot sa = kSpots[a], sb = kSpots[b];
            const int left = std::min(sa.x, sb.x), right = std::max(sa.x, sb.x);
            const int top = std::min(sa.row, sb.row), bottom = std::max(sa.row, sb.row);
            // A fallen pin between the two: strictly between them across the lane, within
            // the rows they span.
            for (int c = 2; c <= 10; ++c) {
                // Pin 1 can be left out of this loop: it is known to be down, so both standing
                // pins are in row 2 or further back and row 1 is outside their span.
                const Spot sc = kSpots[c];
                // With 7 and 10 standing, x runs from -3 to 3 in row 4, and the fallen 8 at x -1
                // makes the split.
                if (!up[c] && sc.x > left && sc.x < right && sc.row >= top && sc.row <= bottom) {
                    return true;
                }
            }
            // Side by side in a row: the pin immediately ahead of and between them.
            if (sa.row == sb.row && right - left == 2) {
                // Neighbours have no pin between them in their own row, so the loop above cannot
                // find this case. Pins 5 and 6 are at x 0 and 2 in row 3; the spot ahead is x 1 in
                // row 2, which is pin 3.
                const int ahead = pinAt(left + 1, sa.row - 1);
                if (ahead != 0 && !up[ahead]) {
                    return true;
                }
            }
        }
    }
    return false;
}

Celebration celebrationFor(const std::vector<int>& slots, const std::vector<int>& standing,
                           bool gutterBall) {
    const std::vector<SheetBall> balls = ballsOf(slots);
    if (balls.empty()) {
        return {};
    }
    const SheetBall& last = balls.back();
    if (last.fullRack && last.cleared) {
        // The last ball is itself a strike, so the run is at least 1 and the final case below
        // means exactly one.
        const int run = strikeRunOf(slots);
        const Mark mark = run >= 4   ? Mark::Bagger
                          : run == 3 ? Mark::Turkey
                          : run == 2 ? Mark::Double
                                     : Mark::Strike;
        return {mark, run};
    }
    if (last.cleared) {
        return {Mark::Spare, 0};
    }
    if (gutterBall && last.pins == 0) {
        return {Mark::Gutter, 0};
    }
    // Only a ball at a full rack can leave a split; the same pins still standing after the second
    // ball earn nothing.
    if (last.fullRack && isSplit(standing)) {
        return {Mark::Split, 0};
    }
    return {};
}

const char* termOf(Mark mark) {
    switch (mark) {
        case Mark::Strike:
            return "BannerStrike";
        case Mark::Double:
            return "BannerDouble";
        case Mark::Turkey:
            return "BannerTurkey";
        case Mark::Bagger:
            return "BannerBagger";
        case Mark::Spare:
            return "BannerSpare";
        case Mark::Split:
            return "BannerSplit";
        case Mark::Gutter:
            return "BannerGutter";
        case Mark::None:
            break;
    }
    return "";
}

const char* nameOf(Mark mark) {
    switch (mark) {
        case Mark::Strike:
            return "strike";
        case Mark::Double:
            return "double";
        case Mark::Turkey:
            return "turkey";
        case Mark::Bagger:
            return "bagger";
        case Mark::Spare:
            return "spare";
        case Mark::Split:
            return "split";
        case Mark::Gutter:
            return "gutter";
        case Mark::None:
            break;
    }
    return "none";
}

std::string bannerText(const Celebration& c) {
    if (c.mark == Mark::None) {
        return {};
    }
    std::string text = Localization::translate(termOf(c.mark));
    // Only the first placeholder is replaced, and a text without one is returned as translated.
    const size_t at = text.find("{0}");
    if (at != std::string::npos) {
        text.replace(at, 3, std::to_string(c.run));
    }
    return text;
}

}  // namespace tenpin::feedback
