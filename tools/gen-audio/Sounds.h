#pragma once
// The game's sound effects: the ball's launch and rolling loop, the three sets of first-hit pin
// crashes (strike, half, low) and the button click. Mono.
#include <string>
#include <vector>

namespace gen {

struct SoundEffect {
    std::string name;  // resource name below Audio/Sound/
    std::vector<float> samples;
    bool loops = false;
};

std::vector<SoundEffect> gameSounds();

}  // namespace gen
