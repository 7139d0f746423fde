#pragma once
// Pieces of readable names for parameterised tests, the same from build to build:
//   nameOf(0.25f) "0p25", nameOf(-0.5f) "Minus0p5", nameOf(1e30f) "1e30", nameOf(NaN) "NaN";
//   nameOf("tilted -13.5 about z") "TiltedMinus13p5AboutZ"; nameOf(Vector2(-50, 100))
//   "Minus50_100".
// A suite's generator joins them into what the case means, e.g. "Volume" + nameOf(v).
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

namespace tenpin::test {

// A number with up to five significant digits: '-' reads "Minus", the point "p".
inline std::string nameOf(double v) {
    if (std::isnan(v)) {
        return "NaN";
    }
    if (std::isinf(v)) {
        return v > 0 ? "Inf" : "MinusInf";
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.5g", v);
    std::string out;
    for (const char* c = buf; *c != '\0'; ++c) {
        if (*c == '-') {
            out += "Minus";
        } else if (*c == '.') {
            out += 'p';
        } else if (*c != '+') {
            out += *c;
        }
    }
    return out;
}

// A phrase as one word: each word capitalised, '-' before a digit "Minus", a point between
// digits "p", anything else that cannot stand in a test's name left out.
inline std::string nameOf(std::string_view phrase) {
    std::string out;
    bool wordStart = true;
    for (size_t i = 0; i < phrase.size(); ++i) {
        const char c = phrase[i];
        const bool digitNext =
            i + 1 < phrase.size() && std::isdigit(static_cast<unsigned char>(phrase[i + 1]));
        if (std::isalnum(static_cast<unsigned char>(c))) {
            out += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
            wordStart = false;
        } else if (c == '-' && digitNext) {
            out += "Minus";
            wordStart = false;
        } else if (c == '.' && digitNext && !out.empty() &&
                   std::isdigit(static_cast<unsigned char>(out.back()))) {
            out += 'p';
        } else {
            wordStart = true;
        }
    }
    return out.empty() ? "Empty" : out;
}

// A vector's components, joined by '_': (1, -0.5, 0) "1_Minus0p5_0".
template <class Vec>
requires requires(const Vec& v) {
    Vec::length();
    v[0];
}
std::string nameOf(const Vec& v) {
    std::string out;
    for (int i = 0; i < Vec::length(); ++i) {
        out += (i > 0 ? "_" : "") + nameOf(static_cast<double>(v[i]));
    }
    return out;
}

// The generator for cases that carry their own `name`.
struct ByName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return nameOf(std::string_view(info.param.name));
    }
};

}  // namespace tenpin::test
