// Turns and the score sheet: who throws next, the end of the game, and the sheet redrawn for
// the player at the lane.
#include <string>

#include "data/DataController.h"
#include "game/PlayControl.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Text.h"
#include "ui/UICore.h"

namespace tenpin {

namespace {

// The mark a slot of a player's list was given when it was recorded.
std::string slotMark(const std::vector<int>& L, size_t i) {
    // The list is flat, two slots to a frame, so frame 10 starts at index 18 and index 20 is its
    // third ball. Most marks depend on earlier slots, so those must already be filled.
    const int v = L[i];
    const auto number = [](int pins) { return std::to_string(pins); };
    if (i == 18 || (i < 18 && i % 2 == 0)) {
        return v == 10 ? "X" : number(v);
    }
    if (i < 18) {
        // A -1 is a marker, not a pin count. Without this test, 10 followed by -1 would sum to 9
        // and print "-1".
        if (v == -1) {
            return "-";
        }
        return L[i - 1] + v == 10 ? "/" : number(v);
    }
    if (i == 19) {
        // After a ten at index 18 the pins stand anew: a second 10 is another strike, and 10 then
        // 0 is no spare although it sums to 10. 0 then 10 is a spare.
        if (L[18] == 10 && v == 10) {
            return "X";
        }
        return L[18] <= 9 && L[18] + v == 10 ? "/" : number(v);
    }
    // i == 20
    if (L[18] == 10 && L[19] <= 9) {
        // The last two balls share one rack here, so 10, 3, 7 ends in "/" and 10, 3, 4 ends in
        // "4".
        return L[19] + v == 10 ? "/" : number(v);
    }
    return v == 10 ? "X" : number(v);
}

}  // namespace

void PlayControl::showPlayerName(size_t index) {
    if (ScorePanel == nullptr || index >= playerInfo.size()) {
        return;
    }
    if (Transform* label = ScorePanel->transform().find("playerName/Text")) {
        if (auto* text = label->gameObject().getComponent<Text>()) {
            text->setText(playerInfo[index]);
        }
    }
}

void PlayControl::playerTurnAround() {
    if (playerInfo.empty()) {
        return;  // no game has been set up: no one to give the turn to
    }
    bool chosen = false;
    // The first player in list order who still owes a ball gets the turn, so a player finishes the
    // frame before the next one starts. In round 3, lists of 6 and 4 slots select index 1, because
    // 6 is not below 6.
    for (size_t i = 0; i < playerInfo.size() && !chosen; ++i) {
        const std::vector<int>& slots = RoundScoreData[playerInfo[i]];
        const size_t n = slots.size();
        if (n < static_cast<size_t>(2 * curRoundNum)) {
            curPlayerIdx = static_cast<int>(i);
            showPlayerName(i);
            chosen = true;
        } else if (curRoundNum == 10 && n == 20 &&  // at most 20, and at least 2 x 10 here
                   (slots[18] == 10 || slots[18] + slots[19] == 10)) {
            // Twenty slots ending in 7, 3 keep this player at the lane, while 7, 2 passes on. With
            // 21 slots neither test matches, so the bonus ball is granted once.
            curPlayerIdx = static_cast<int>(i);  // a bonus ball; already at the lane
            chosen = true;
        }
    }
    if (!chosen) {
        if (curRoundNum < 10) {
            curRoundNum += 1;
            curPlayerIdx = 0;
            showPlayerName(0);
        } else {
            // The game is complete.
            isGameStarted = false;
            // The last total is the final score. front() is valid because an empty player list
            // returned at the top.
            const std::vector<int>& yours = ScoreData[playerInfo.front()];
            const int S = yours.empty() ? 0 : yours.back();
            if (!statistic) {
                statistic = std::map<std::string, int>{{"yourScore", 0}, {"rivalScore", 0}};
            }
            (*statistic)["yourScore"] = S;
            // This is a running blend, not a mean over all games: the newest score weighs half. A
            // stored 120 and a score of 151 give 271 / 2 = 135. A stored value of 0 or less counts
            // as no history, and the sum is widened so it cannot overflow.
            DataController::averageScore =
                DataController::averageScore <= 0
                    ? S
                    : static_cast<int>((static_cast<long long>(DataController::averageScore) + S) /
                                       2);
            // The statistic covers the first two players; with one player rivalScore keeps the
            // value it had.
            if (playerInfo.size() >= 2) {
                const std::vector<int>& rival = ScoreData[playerInfo[1]];
                (*statistic)["rivalScore"] = rival.empty() ? 0 : rival.back();
            }
            DataController::recordHighestScore(S);
            // Saving comes after both the average and the highest score have been updated.
            DataController::saveStatisticsData();
            isOverReseting = true;
            UICore::showGameOver(*statistic);
            return;
        }
    }
    refreshScoreText();
    const auto& totals = ScoreData[playerInfo[static_cast<size_t>(curPlayerIdx)]];
    // The totals, not the slots, decide this: 4 totals give frame 5, and 10 totals stay at 10.
    curScoreRoundNum = std::min(static_cast<int>(totals.size()) + 1, 10);
}

void PlayControl::refreshScoreText() {
    // Players share one sheet, so marks of the previous player must go first, or they would remain
    // in cells the current player has not reached.
    if (playerInfo.size() >= 2) {
        clearScorePanel(false);
    }
    if (curPlayerIdx < 0 || curPlayerIdx >= static_cast<int>(playerInfo.size())) {
        return;
    }
    const std::string& player = playerInfo[static_cast<size_t>(curPlayerIdx)];
    const std::vector<int>& slots = RoundScoreData[player];
    const std::vector<int>& totals = ScoreData[player];
    for (size_t i = 0; i < slots.size(); ++i) {
        // Slots 4 and 5 both give frame 3. Slot 20 would give 11 and is held at 10.
        const size_t p = std::min<size_t>(i / 2 + 1, 10);
        const std::string frame = std::to_string(p);
        if (i % 2 == 1 || i == 20) {
            setCellText(i == 20 ? "attachRound_10" : "leftRound_" + frame, slotMark(slots, i));
            // A frame can have its marks before it has a total; its score cell is then left alone.
            if (totals.size() >= p) {
                writeCell("score_" + frame, std::to_string(totals[p - 1]));
            }
        } else {
            setCellText("round_" + frame, slotMark(slots, i));
        }
    }
}

void PlayControl::clearScorePanel(bool isInit) {
    size_t frames = 10;
    if (!isInit) {
        // Turns go to the lowest index first, so the first player's list reaches at least as many
        // frames as the others' and bounds what needs clearing. Five slots round up to 3 frames,
        // and 21 slots stop at 10.
        const size_t slots = playerInfo.empty() ? 0 : RoundScoreData[playerInfo.front()].size();
        frames = 0;
        while (frames < 10 && 2 * frames < slots) {
            ++frames;
        }
    }
    for (size_t f = 1; f <= frames; ++f) {
        const std::string n = std::to_string(f);
        setCellText("round_" + n, "");
        setCellText("leftRound_" + n, "");
        setCellText("score_" + n, "");
    }
    setCellText("attachRound_10", "");
}

}  // namespace tenpin
