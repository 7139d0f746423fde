#pragma once
// A slide show on one material of its object's mesh renderer: every animationTime seconds it
// fades the material to black, puts the next slide on it and fades it back to white, on
// physics steps. Without a material of the given name it logs once and stays idle.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tenpin {

class Material;
class Texture;

class ScreenAnimation : public Component {
  public:
    float animationSpeed = 1.5f;  // blend factor per step of the fades (not scaled by time)
    std::vector<std::shared_ptr<Texture>> screenTexture;  // the slides, in order; at least one
    float animationTime = 60.0f;                          // seconds between slide changes
    float animationTimer = 0.0f;                          // seconds counted toward the next change
    std::string materialName;            // the renderer's material that shows the slides
    Material* screenMaterial = nullptr;  // found at start; borrowed from the mesh renderer
    int curTextureIdx = 0;               // the slide shown; drawn at start
    bool isChangedTexture = false;       // from the slide change until the fade back ends
    bool isFadeOut = false;

    void start() override;
    void fixedUpdate() override;

    // Shows `mark` at full brightness for `seconds` of game time, the slide show paused, then
    // the slide it interrupted again, as it was. A new mark replaces one still showing.
    void showMark(std::shared_ptr<Texture> mark, float seconds);
    bool isShowingMark() const { return markLeft_ > 0.0f; }

  private:
    void showSlide();

    float markLeft_ = 0.0f;
    Vector4 colorBeforeMark_{1.0f};
};

}  // namespace tenpin
