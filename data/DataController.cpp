/*
 * Moves the player's numbers between the static members and the preference store. A load
 * overwrites the member and a store overwrites the key, with no check for changes in between. The
 * statistics therefore have to be loaded before they are counted up or saved, or the zeros the
 * members start with replace the stored values.
 */
#include "data/DataController.h"

#include <limits>

#include "platform/prefs/Prefs.h"

namespace tenpin {
namespace {

int load(const DataController::PreferenceKey& key) {
    return Prefs::getInt(key.name, key.defaultValue);
}

void store(const DataController::PreferenceKey& key, int value) {
    Prefs::setInt(key.name, value);
}

}  // namespace

int DataController::saturatingAdd(int a, int b) {
    // Summed in a wider type because int overflow is undefined: 2147483647 + 1 is held as
    // 2147483648 here and then cut back to 2147483647.
    long long sum = static_cast<long long>(a) + b;
    if (sum > std::numeric_limits<int>::max()) {
        sum = std::numeric_limits<int>::max();
    } else if (sum < std::numeric_limits<int>::min()) {
        sum = std::numeric_limits<int>::min();
    }
    return static_cast<int>(sum);
}

int DataController::getCoins() {
    coins = load(coinsKey);
    return coins;
}

void DataController::setCoins(int Coins) {
    // Adds to the member, not to the stored balance, so getCoins must have run first.
    coins = saturatingAdd(coins, Coins);
    store(coinsKey, coins);
}

void DataController::saveCoins() {
    store(coinsKey, coins);
}

void DataController::recordHighestScore(int score) {
    // Compares with the stored best, not with bestScore, so the outcome does not depend on the
    // statistics having been loaded.
    if (load(highestScoreKey) < score) {
        bestScore = score;
        store(highestScoreKey, score);
    }
}

int DataController::getHighestScore() {
    return load(highestScoreKey);
}

void DataController::resetData() {
    strikeReward = 0;
    winnerBonus = 0;
}

void DataController::getStatisticsData() {
    bestScore = load(highestScoreKey);
    totalStrike = load(totalStrikeKey);
    turkey = load(turkeyKey);
    averageScore = load(averageScoreKey);
    multiPlayerModePlayNum = load(multiPlayerModePlayNumKey);
    multiPlayerModeWinNum = load(multiPlayerModeWinNumKey);
}

void DataController::recordMultiPlayerModeNum() {
    multiPlayerModePlayNum = saturatingAdd(multiPlayerModePlayNum, 1);
    store(multiPlayerModePlayNumKey, multiPlayerModePlayNum);
}

void DataController::saveStatisticsData() {
    store(highestScoreKey, bestScore);
    store(totalStrikeKey, totalStrike);
    store(turkeyKey, turkey);
    store(averageScoreKey, averageScore);
    store(multiPlayerModePlayNumKey, multiPlayerModePlayNum);
    store(multiPlayerModeWinNumKey, multiPlayerModeWinNum);
}

void DataController::setHelpInfo() {
    if (load(needHelpKey) != 0) {
        needHelp = true;
        store(needHelpKey, 0);
    } else {
        needHelp = false;
    }
}

void DataController::loadAllData() {
    // Called for its side effect of filling coins; the returned balance is not needed.
    getCoins();
    getStatisticsData();
}

}  // namespace tenpin
