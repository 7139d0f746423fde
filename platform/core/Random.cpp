/*
 * Produces random draws from one shared generator state, with a queue of scripted values in front
 * of it. Each value() or range() call tries the queue first and advances the generator only when
 * the queue is empty. seed() rewrites the state but leaves the queue alone, so a repeatable run
 * also needs clearScript() if values are left over.
 */
#include "platform/core/Random.h"

#include <deque>

namespace tenpin {
namespace {

// splitmix64 seeding a xoshiro256** state: small, fast and identical on every platform.
std::uint64_t gState[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull,
                           0x2545F4914F6CDD1Dull};
std::deque<double> gScript;

// k must lie in 1 to 63, since a shift by 64 is undefined.
std::uint64_t rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

bool popScripted(double& out) {
    if (gScript.empty()) {
        return false;
    }
    out = gScript.front();
    gScript.pop_front();
    return true;
}

}  // namespace

void Random::seed(std::uint64_t s) {
    for (std::uint64_t& word : gState) {
        // Four different inputs go through a one-to-one mix, so the words differ and the state
        // can't be all zero, from which next() would return 0 forever.
        s += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = s;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        word = z ^ (z >> 31);
    }
}

std::uint64_t Random::next() {
    const std::uint64_t result = rotl(gState[1] * 5, 7) * 9;
    const std::uint64_t t = gState[1] << 17;
    gState[2] ^= gState[0];
    gState[3] ^= gState[1];
    gState[1] ^= gState[2];
    gState[0] ^= gState[3];
    gState[2] ^= t;
    gState[3] = rotl(gState[3], 45);
    return result;
}

float Random::value() {
    double scripted = 0.0;
    if (popScripted(scripted)) {
        return static_cast<float>(scripted);
    }
    // 24 random bits over 2^24 - 1 reach both 0 and 1 exactly.
    return static_cast<float>(next() >> 40) / 16777215.0f;
}

float Random::range(float a, float b) {
    double scripted = 0.0;
    if (popScripted(scripted)) {
        return static_cast<float>(scripted);
    }
    const float u = static_cast<float>(next() >> 40) / 16777215.0f;
    return a + (b - a) * u;
}

int Random::range(int a, int b) {
    double scripted = 0.0;
    // Taken before the bounds are looked at, so a scripted value may fall outside [a, b).
    if (popScripted(scripted)) {
        return static_cast<int>(scripted);
    }
    if (b <= a) {
        return a;
    }
    // Widened first, because b - a can exceed an int, as with -2000000000 and 2000000000.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    // Rejection keeps the draw unbiased.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    // limit is a multiple of span: for a span of 10 the six highest 64-bit values are drawn again,
    // which leaves each remainder equally likely.
    std::uint64_t r = next();
    while (r >= limit) {
        r = next();
    }
    return static_cast<int>(a + static_cast<std::int64_t>(r % span));
}

void Random::script(std::initializer_list<double> draws) {
    gScript.insert(gScript.end(), draws.begin(), draws.end());
}
void Random::script(const std::vector<double>& draws) {
    gScript.insert(gScript.end(), draws.begin(), draws.end());
}
void Random::clearScript() {
    gScript.clear();
}
std::size_t Random::scriptedLeft() {
    return gScript.size();
}

}  // namespace tenpin
