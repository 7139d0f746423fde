#pragma once
// Measures the frame rate over windows of real time and shows it in the text label of its own
// object as "FPS:60.00". Without a label it still measures (the value is in _fps).
#include "platform/core/Component.h"

namespace tenpin {

class Text;

class ShowFPS : public Component {
  public:
    float UpdateInterval = 0.5f;  // seconds of real time per measuring window
    float _lastInterval = 0.0f;   // real time at which the current window began
    int _frames = 0;              // frames counted in the current window
    float _fps = 0.0f;            // frame rate of the last completed window
    Text* FPSText = nullptr;      // the label on this object, found at start; borrowed

    void start() override;
    void update() override;
    void fixedUpdate() override;
};

}  // namespace tenpin
