#include "lane/FrameTotals.h"

#include <algorithm>
#include <cstddef>

namespace tenpin {

std::vector<int> completedTotals(const std::vector<int>& slots, const std::vector<int>& totals,
                                 int frame, bool openTenth) {
    const int S = frame;
    const auto recorded = [&](int slot) {
        return slot >= 0 && slot < static_cast<int>(slots.size()) && slot < 21;
    };
    const auto at = [&](int slot) { return slots[static_cast<size_t>(slot)]; };
    int p = 2 * S - 2;
    if (!recorded(p)) {
        return {};
    }
    // From the frame's first slot on until three balls count (a strike or a spare and its
    // bonus balls), or two that leave pins standing; a strike's placeholder is stepped over.
    int score = 0;
    int balls = 0;
    bool pair = false;  // the frame after completes too: an open frame thrown as its bonus
    while (true) {
        score += at(p);
        if (balls < 3) {
            ++balls;
        }
        if (p % 2 == 0 && at(p) <= 9 && recorded(p + 1) && at(p) + at(p + 1) <= 9) {
            if (balls == 2) {
                pair = true;
            }
            score += at(p + 1);
            balls = 3;
        }
        if (p % 2 == 0 && p <= 16 && at(p) == 10) {
            ++p;  // past the strike's placeholder
        }
        if (balls == 3 || (openTenth && p == static_cast<int>(slots.size()) - 1)) {
            break;
        }
        ++p;
        if (!recorded(p)) {
            return {};
        }
    }
    int total = score;
    if (S >= 2 && static_cast<int>(totals.size()) >= S - 1) {
        total += totals[static_cast<size_t>(S - 2)];
    }
    if (!pair) {
        return {total};
    }
    return {total, total + at(p) + at(p + 1)};
}

std::vector<int> frameTotals(const std::vector<int>& slots) {
    std::vector<int> totals;
    std::vector<int> thrown;
    for (const int pins : slots) {
        thrown.push_back(pins);
        const size_t n = thrown.size();
        // The tenth frame's second ball at pins its first left standing ends the game.
        const bool openTenth = n == 20 && thrown[18] <= 9 && thrown[18] + thrown[19] < 10;
        const int frame = std::min(static_cast<int>(totals.size()) + 1, 10);
        for (const int total : completedTotals(thrown, totals, frame, openTenth)) {
            totals.push_back(total);
        }
    }
    return totals;
}

}  // namespace tenpin
