#pragma once
// The face of an on/off switch: its text reads the switch's name and its state ("MUSIC: ON"),
// checked every frame, so whatever turns the switch the face follows; optionally its colour too.
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tenpin {

class Image;
class Text;

class SwitchLabel : public Component {
  public:
    Text* label = nullptr;        // borrowed: the switch's text
    std::string name;             // already localised
    std::string onText = "ON";    // already localised
    std::string offText = "OFF";  // already localised
    std::function<bool()> isOn;
    // Optional: the switch's image, tinted by its state (a switch nothing else tints).
    Image* image = nullptr;
    Vector4 onColor{1.0f};
    Vector4 offColor{1.0f};

    void start() override { refresh(); }
    void update() override { refresh(); }
    void refresh();
};

}  // namespace tenpin
