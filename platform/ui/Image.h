#pragma once
// A picture in its object's rect: an optional texture tinted by a colour, drawn up to a fill
// amount. Plain data here; the renderer draws it. The texture is shared.
#include <memory>
#include <utility>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tenpin {

class Texture;

class Image : public Component {
  public:
    // RGBA, 0 to 1; opaque white by default. Channels are clamped into [0, 1]; a colour with a
    // non-finite channel is refused (logged).
    const Vector4& color() const { return color_; }
    void setColor(const Vector4& rgba);

    // Share of the image drawn, filled from its left edge: 0 draws nothing, 1 (the default) all
    // of it. Clamped into [0, 1]; a non-finite value is refused (logged).
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float share);

    // Radius of the rounded corners, canvas pixels; 0 (square, the default) up to half the
    // shorter side (larger is drawn as that). A negative or non-finite value is refused (logged).
    float cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(float pixels);

    // Canvas pixels inside the edge over which the image fades in from nothing: 0 (the
    // default) is a sharp edge; a round image (radius half its size) as soft as its radius is
    // a glow, brightest at its centre. A negative or non-finite value is refused (logged).
    float softness() const { return softness_; }
    void setSoftness(float pixels);

    // nullptr for none: a plain rectangle of the colour.
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    void setTexture(std::shared_ptr<Texture> t) { texture_ = std::move(t); }

  private:
    Vector4 color_{1.0f, 1.0f, 1.0f, 1.0f};
    float fillAmount_ = 1.0f;
    float cornerRadius_ = 0.0f;
    float softness_ = 0.0f;
    std::shared_ptr<Texture> texture_;
};

}  // namespace tenpin
