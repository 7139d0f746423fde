// Scoring: each throw's slot and mark on the score sheet, the frame totals as they become known,
// and the user's strike run, reward and turkeys.
#include <string>

#include "data/DataController.h"
#include "game/PlayControl.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/ui/Text.h"

namespace tenpin {

namespace {

// A slot's first-throw mark: "X" for a strike, else the count.
std::string firstMark(int pins) {
    return pins == 10 ? "X" : std::to_string(pins);
}

}  // namespace

// Fills the first child with this name and also makes it visible; a name with no cell is logged.
void PlayControl::writeCell(const std::string& cell, const std::string& text) {
    if (ScorePanel == nullptr) {
        return;
    }
    for (Transform* c : ScorePanel->transform().children()) {
        if (c->gameObject().name() != cell) {
            continue;
        }
        if (auto* label = c->gameObject().getComponent<Text>()) {
            label->setText(text);
        }
        c->gameObject().setActive(true);
        return;
    }
    Log::error("PlayControl: the score sheet has no cell \"" + cell + "\"");
}

// Unlike writeCell, this leaves the cell shown or hidden as it was and stays silent when the name
// is not found.
void PlayControl::setCellText(const std::string& cell, const std::string& text) {
    if (ScorePanel == nullptr) {
        return;
    }
    for (Transform* c : ScorePanel->transform().children()) {
        if (c->gameObject().name() == cell) {
            if (auto* label = c->gameObject().getComponent<Text>()) {
                label->setText(text);
            }
            return;
        }
    }
}

// Must run once for every throw, with curRoundNum and roundFirstNum already set for it: the slots
// carry no frame number, only their position. One call writes no total, one, or two when it closes
// an open frame after a strike.
void PlayControl::setScore(bool leftRound, int roundScore) {
    if (curPlayerIdx < 0 || curPlayerIdx >= static_cast<int>(playerInfo.size())) {
        return;
    }
    const std::string& player = playerInfo[static_cast<size_t>(curPlayerIdx)];
    std::vector<int>& slots = RoundScoreData[player];
    std::vector<int>& totals = ScoreData[player];
    if (strikeCombo.size() < playerInfo.size()) {
        strikeCombo.resize(playerInfo.size(), 0);
    }

    // 1. The strike run and the statistics; only the user's throws count.
    if (curPlayerIdx == 0 && !leftRound && roundScore == 10) {
        const int run = ++strikeCombo[0];
        DataController::strikeReward += 20 * run;
        // The stored counts stay at the int maximum rather than wrap.
        DataController::totalStrike = DataController::saturatingAdd(DataController::totalStrike, 1);
        // turkeyCombo holds the turkeys already counted in this run, so three strikes count once:
        // run 3 gives (3 - 0) / 3 = 1, run 4 gives (4 - 3) / 3 = 0, run 6 gives (6 - 3) / 3 = 1.
        const int turkeys = (run - 3 * DataController::turkeyCombo) / 3;
        DataController::turkey = DataController::saturatingAdd(DataController::turkey, turkeys);
        DataController::turkeyCombo += turkeys;
        DataController::saveStatisticsData();
    } else if (roundScore <= 9) {
        // Cleared along with the run: left at 1, the next three strikes would give (3 - 3) / 3 = 0
        // turkeys.
        if (curPlayerIdx == 0) {
            DataController::turkeyCombo = 0;
        }
        strikeCombo[static_cast<size_t>(curPlayerIdx)] = 0;
    }

    // 2. The slot and its mark.
    const std::string f = std::to_string(curRoundNum);
    const size_t n = slots.size();
    if (curRoundNum <= 9) {
        if (!leftRound && roundScore == 10) {
            writeCell("round_" + f, "X");
            writeCell("leftRound_" + f, "-");
            slots.push_back(10);
            // Holds the second slot's place, so that frame f starts at slot 2f - 2 and the tenth
            // at 18. It is no pin count, and the totals step over it.
            slots.push_back(-1);
        } else if (!leftRound) {
            writeCell("round_" + f, std::to_string(roundScore));
            slots.push_back(roundScore);
        } else {
            writeCell("leftRound_" + f,
                      roundFirstNum + roundScore == 10 ? "/" : std::to_string(roundScore));
            slots.push_back(roundScore);
        }
    } else if (!leftRound) {
        const std::string cell =
            n == 18 ? "round_10" : (n == 19 ? "leftRound_10" : "attachRound_10");
        writeCell(cell, firstMark(roundScore));
        slots.push_back(roundScore);
    } else {
        // The ball before must be under 10, so that a 0 after a strike is not marked as a spare.
        const bool spare = n >= 1 && slots[n - 1] <= 9 && roundFirstNum + roundScore == 10;
        writeCell(n == 19 ? "leftRound_10" : "attachRound_10",
                  spare ? "/" : std::to_string(roundScore));
        if (n == 19 && roundFirstNum + roundScore < 10) {
            overScore = true;  // an open tenth frame: its second ball is its last
        }
        slots.push_back(roundScore);
    }

    // 3. The total of the first frame without one, when its balls are all in.
    const int S = curScoreRoundNum;
    const auto recorded = [&](int slot) {
        return slot >= 0 && slot < static_cast<int>(slots.size()) && slot < 21;
    };
    int p = 2 * S - 2;
    if (recorded(p)) {
        curRoundScore = 0;
        int balls = 0;
        bool pair = false;
        bool complete = false;
        // Adds balls from the frame's first slot until three are counted: a spare of 7 and 3 waits
        // for the next ball, and a 5 makes it 15. That third ball must still be the newest slot,
        // or the open-frame step below could add the ball after it too.
        while (true) {
            curRoundScore += slots[static_cast<size_t>(p)];
            if (balls < 3) {
                ++balls;
            }
            // Both balls of an open frame go in together and end the count: 3 and 4 give 7. When
            // they follow a strike they are its bonus, and their own frame is complete as well,
            // which pair records.
            if (p % 2 == 0 && slots[static_cast<size_t>(p)] <= 9 && recorded(p + 1) &&
                slots[static_cast<size_t>(p)] + slots[static_cast<size_t>(p + 1)] <= 9) {
                if (balls == 2) {
                    pair = true;
                }
                curRoundScore += slots[static_cast<size_t>(p + 1)];
                balls = 3;
            }
            // The tenth frame has no placeholders, so slots from 18 on are read one by one.
            if (p % 2 == 0 && p <= 16 && slots[static_cast<size_t>(p)] == 10) {
                ++p;  // past the strike's placeholder
            }
            if (balls == 3 || (overScore && p == static_cast<int>(slots.size()) - 1)) {
                complete = true;
                break;
            }
            ++p;
            if (!recorded(p)) {
                break;
            }
        }
        if (complete) {
            int total = curRoundScore;
            // The totals are running sums: the frame before S is at index S - 2, and frame 1 has
            // nothing to add.
            if (S >= 2 && static_cast<int>(totals.size()) >= S - 1) {
                total += totals[static_cast<size_t>(S - 2)];
            }
            totals.push_back(total);
            writeCell("score_" + std::to_string(S), std::to_string(total));
            if (pair) {
                // p still stands on the open frame's first ball. A strike in frame 1, then 3 and
                // 4, gives 10 + 3 + 4 = 17 and here 17 + 3 + 4 = 24.
                const int total2 =
                    total + slots[static_cast<size_t>(p)] + slots[static_cast<size_t>(p + 1)];
                totals.push_back(total2);
                // Moves on here only for the second of two totals; a single total leaves it at S.
                curScoreRoundNum += 1;
                writeCell("score_" + std::to_string(curScoreRoundNum), std::to_string(total2));
            }
        }
    }
    curRoundScore = 0;
    overScore = false;
}

}  // namespace tenpin
