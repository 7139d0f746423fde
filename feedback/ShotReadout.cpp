/*
 * Measures one throw and turns its figures into a line of text. ShotMeter takes the release speed
 * and later, once, the figures at the pins' row, using boardAt() and entryAngleOf(). readoutLine()
 * formats them through speedText() and puts them into the translated template. The unit is the
 * caller's choice, which usesMiles() can supply from the environment.
 */
#include "feedback/ShotReadout.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/services/Localization.h"

namespace tenpin::feedback {

int boardAt(float laneX) {
    using G = ShotGeometry;
    const float width = (G::rightEdgeX - G::leftEdgeX) / static_cast<float>(G::boards);
    // A board is 1.14 / 39, about 0.029 wide: x = -0.8 lies 0.45 from the right edge, or 15.4
    // boards, so on board 16. At the left edge the count can come to 40, hence the clamp.
    const int board = static_cast<int>(std::floor((G::rightEdgeX - laneX) / width)) + 1;
    return board < 1 ? 1 : (board > G::boards ? G::boards : board);
}

float entryAngleOf(const Vector3& velocity) {
    if (velocity.z <= 0.0f) {
        return 0.0f;
    }
    // The sign of x is dropped, so both sides read alike: x = -0.5 with z = 8 gives about 3.6
    // degrees.
    return std::atan2(std::abs(velocity.x), velocity.z) * 180.0f / 3.14159265f;
}

void ShotMeter::step(const Vector3& position, const Vector3& velocity) {
    ++steps_;
    // The launch force acts in the first step's simulation: the ball has its speed from the
    // second step's look on.
    if (steps_ == 2) {
        figures_.releaseSpeed = glm::length(velocity);
    }
    if (!figures_.reachedPins && position.z >= ShotGeometry::pinsRowZ) {
        figures_.reachedPins = true;
        figures_.pinsSpeed = glm::length(velocity);
        figures_.pinsX = position.x;
        figures_.board = boardAt(position.x);
        figures_.entryAngle = entryAngleOf(velocity);
    }
}

bool usesMilesIn(std::string_view locale) {
    const size_t us = locale.find('_');
    // Two characters must follow the underscore: "en_US.UTF-8" gives "US", while "C" and "en_U"
    // give no region.
    if (us == std::string_view::npos || us + 3 > locale.size()) {
        return false;
    }
    const std::string_view region = locale.substr(us + 1, 2);
    return region == "US" || region == "GB" || region == "LR" || region == "MM";
}

bool usesMiles() {
    for (const char* name : {"LC_ALL", "LC_MEASUREMENT", "LANG"}) {
        const char* value = std::getenv(name);
        // The first variable that is set and not empty decides alone: LC_ALL=C gives kilometres
        // even with LANG=en_US.
        if (value != nullptr && *value != '\0') {
            return usesMilesIn(value);
        }
    }
    return false;
}

std::string speedText(float metresPerSecond, bool miles) {
    char buf[32];
    std::snprintf(buf, sizeof buf, miles ? "%.1f mph" : "%.1f km/h",
                  static_cast<double>(metresPerSecond) * (miles ? 2.2369363 : 3.6));
    return buf;
}

std::string readoutLine(const ShotFigures& f, bool miles) {
    std::string line = Localization::translate("ShotReadout");
    char angle[16];
    std::snprintf(angle, sizeof angle, "%.1f", static_cast<double>(f.entryAngle));
    // "26.4 → 25.3 km/h": the release speed takes its unit from the speed at the pins beside
    // it, unless the ball never got there.
    std::string release = speedText(f.releaseSpeed, miles);
    if (f.reachedPins) {
        release.erase(release.find(' '));
    }
    const std::string values[4] = {release, f.reachedPins ? speedText(f.pinsSpeed, miles) : "-",
                                   f.reachedPins ? std::to_string(f.board) : "-",
                                   f.reachedPins ? angle : "-"};
    for (int i = 0; i < 4; ++i) {
        const std::string key = "{" + std::to_string(i) + "}";
        const size_t at = line.find(key);
        // A translation may reorder the placeholders or leave some out; the first occurrence of
        // each is filled.
        if (at != std::string::npos) {
            line.replace(at, key.size(), values[i]);
        }
    }
    return line;
}

}  // namespace tenpin::feedback
