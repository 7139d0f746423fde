#pragma once
// The player's persistent numbers (coins and statistics) and the reward accumulators of the game
// in progress, as static members, kept in the active preference store (Prefs). Also the complete
// table of preference keys the game uses, with their defaults. Main thread only; never
// instantiated.
#include <array>
#include <limits>
#include <string_view>

#include "platform/prefs/PreferenceKey.h"

namespace tenpin {

class DataController {
  public:
    // One integer in the preference store, the value it has while the key is missing and the
    // range a stored value is clamped into when the store is loaded.
    using PreferenceKey = tenpin::PreferenceKey;
    static constexpr int kMaxInt = std::numeric_limits<int>::max();
    // A game scores at most 300, so neither the best nor the average can be more.
    static constexpr int kMaxScore = 300;
    static constexpr PreferenceKey coinsKey{"Coins", 2000, 0, kMaxInt};
    static constexpr PreferenceKey highestScoreKey{"HighestScore", 0, 0, kMaxScore};
    static constexpr PreferenceKey totalStrikeKey{"TotalStrike", 0, 0, kMaxInt};
    static constexpr PreferenceKey turkeyKey{"Turkey", 0, 0, kMaxInt};
    static constexpr PreferenceKey averageScoreKey{"AverageScore", 0, 0, kMaxScore};
    static constexpr PreferenceKey multiPlayerModePlayNumKey{"multiPlayerModePlayNum", 0, 0,
                                                             kMaxInt};
    static constexpr PreferenceKey multiPlayerModeWinNumKey{"multiPlayerModeWinNum", 0, 0, kMaxInt};
    // Read as "non-zero" and "exactly 1", so any integer keeps its meaning: no range.
    static constexpr PreferenceKey needHelpKey{"NeedHelp", 1};
    // The music and sound switches: 1 on, 0 off. Read and written by the music and options code.
    static constexpr PreferenceKey musicKey{"Music", 1};
    static constexpr PreferenceKey audioKey{"Audio", 1};
    static constexpr std::array<PreferenceKey, 10> allKeys{coinsKey,
                                                           highestScoreKey,
                                                           totalStrikeKey,
                                                           turkeyKey,
                                                           averageScoreKey,
                                                           multiPlayerModePlayNumKey,
                                                           multiPlayerModeWinNumKey,
                                                           needHelpKey,
                                                           musicKey,
                                                           audioKey};

    // Every member is 0 (false) until the first load.
    // Show the help overlay "HelpInfo" at the next game start.
    static inline bool needHelp = false;
    // The coin balance; stored under "Coins" at every change.
    static inline int coins = 0;
    // Coins earned by strikes in the game in progress, paid at game over; not stored.
    static inline int strikeReward = 0;
    // Bonus for the result of the matched game just ended, paid at game over; not stored.
    static inline int winnerBonus = 0;
    // Best final score of a completed game.
    static inline int bestScore = 0;
    // Strikes the user has thrown in all games.
    static inline int totalStrike = 0;
    // Turkeys counted by the scoring.
    static inline int turkey = 0;
    // Turkeys already counted in the user's current run of strikes; not stored.
    static inline int turkeyCombo = 0;
    // Running average of the user's final scores, the latest game weighing one half.
    static inline int averageScore = 0;
    // Matched games entered and won.
    static inline int multiPlayerModePlayNum = 0;
    static inline int multiPlayerModeWinNum = 0;

    // a + b clamped to the int range: a balance or a count that would wrap stays at its limit.
    static int saturatingAdd(int a, int b);
    // Loads `coins` from the store (2000 when missing) and returns it.
    static int getCoins();
    // Adds the signed delta `Coins` to `coins` (saturating at the int range) and stores the
    // result; the matched-game entry passes -200.
    static void setCoins(int Coins);
    // Stores `coins`.
    static void saveCoins();
    // When the stored best is lower than `score`, sets `bestScore` and the stored best to it; an
    // equal or lower score changes nothing.
    static void recordHighestScore(int score);
    // The stored best score (0 when missing); `bestScore` is not touched.
    static int getHighestScore();
    // Clears the two reward accumulators; nothing else.
    static void resetData();
    // Loads the six statistics from the store, 0 for each missing key.
    static void getStatisticsData();
    // One more matched game entered (saturating), stored at once.
    static void recordMultiPlayerModeNum();
    // Stores the six statistics.
    static void saveStatisticsData();
    // Sets `needHelp` when the stored "NeedHelp" (1 when missing) is non-zero, and then stores 0
    // so that the help shows only once; clears `needHelp` otherwise.
    static void setHelpInfo();
    // getCoins, then getStatisticsData.
    static void loadAllData();
};

}  // namespace tenpin
