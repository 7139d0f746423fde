#pragma once
// A celebration banner over the lane: its text grows in from larger than its size, holds, and
// fades out, on unscaled frame time (the same on the screen whatever the game's pace), then
// the banner deactivates itself. The scene builds the object with a CanvasGroup and a text.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tenpin {

class CanvasGroup;
class Text;

namespace feedback {

class Banner : public Component {
  public:
    Text* label = nullptr;         // borrowed: the banner's text
    CanvasGroup* group = nullptr;  // borrowed: the banner's fade
    float fontSize = 150.0f;       // canvas pixels at rest
    float growSeconds = 0.18f;     // from growScale times the size down to it
    float growScale = 1.6f;
    float holdSeconds = 1.1f;
    float fadeSeconds = 0.45f;

    // Activates the banner with `text` in `color` and starts its animation from the beginning.
    void show(const std::string& text, const Vector4& color);
    void update() override;
    bool showing() const { return age_ >= 0.0f; }
    const std::string& text() const;

  private:
    void apply();
    float age_ = -1.0f;  // seconds since show; negative when idle
};

}  // namespace feedback
}  // namespace tenpin
