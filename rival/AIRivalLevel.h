#pragma once
// One skill level of the AI rival: the range of player averages it is matched to, how often its
// throws at a full rack are precise, and the two torque-timer windows of its curved throws.
namespace tenpin {

class AIRivalLevel {
  public:
    AIRivalLevel(int minAverage, int maxAverage, float preciseRatio, float minPreciseTimer,
                 float maxPreciseTimer, float minNoPreciseTimer, float maxNoPreciseTimer)
        : minAverageScore(minAverage),
          maxAverageScore(maxAverage),
          preciseAimingRatio(preciseRatio),
          minPreciseTorgueTimer(minPreciseTimer),
          maxPreciseTorgueTimer(maxPreciseTimer),
          minNoPreciseTorgueTimer(minNoPreciseTimer),
          maxNoPreciseTorgueTimer(maxNoPreciseTimer) {}

    int minAverageScore;       // lowest player average of the level, inclusive
    int maxAverageScore;       // upper bound of the player average, exclusive
    float preciseAimingRatio;  // chance that a full-rack throw is precise
    float minPreciseTorgueTimer;
    float maxPreciseTorgueTimer;
    float minNoPreciseTorgueTimer;
    float maxNoPreciseTorgueTimer;
};

}  // namespace tenpin
