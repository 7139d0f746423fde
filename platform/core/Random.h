#pragma once
// The process-wide random generator. Deterministic for a seed on every platform. Tests can
// script the next draws to force a branch: a scripted value is returned as it stands by the
// next draw of any kind (an integer draw truncates it).
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace tenpin {

class Random {
  public:
    static void seed(std::uint64_t s);
    // Uniform in [a, b], both ends included.
    static float range(float a, float b);
    // Uniform in [a, b), upper end excluded; returns a when b <= a.
    static int range(int a, int b);
    // Uniform in [0, 1].
    static float value();

    static void script(std::initializer_list<double> draws);
    static void script(const std::vector<double>& draws);
    static void clearScript();
    static std::size_t scriptedLeft();

  private:
    static std::uint64_t next();
};

}  // namespace tenpin
