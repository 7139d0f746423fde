#pragma once
// How a surface is drawn: a main texture tinted by a colour (RGBA, 0 to 1). A value type: every
// renderer owns its own materials, so changing one renderer's material changes no other;
// textures are shared. Colours are given as a colour picker shows them (sRGB); the renderer
// lights in linear space. The shading values are the GLES renderer's; headless runs ignore them.
#include <memory>
#include <string>
#include <utility>

#include "platform/core/Math.h"

namespace tenpin {

class Texture;

class Material {
  public:
    Material() = default;
    explicit Material(std::string name) : name_(std::move(name)) {}

    // The name the scene gave it; renderers' materials are found by it.
    const std::string& name() const { return name_; }
    void setName(std::string newName) { name_ = std::move(newName); }

    // nullptr for none: the colour alone.
    const std::shared_ptr<Texture>& mainTexture() const { return mainTexture_; }
    void setMainTexture(std::shared_ptr<Texture> texture) { mainTexture_ = std::move(texture); }

    // Opaque white by default.
    const Vector4& color() const { return color_; }
    void setColor(const Vector4& rgba) { color_ = rgba; }

    // Shading. smoothness 0 (matt, broad dim highlight) to 1 (polished, small bright one);
    // reflectivity 0 to 1: how much of the surroundings the surface mirrors (a planar mirror's
    // picture on a mirror surface, else the reflection probe's); emission: light of its own,
    // sRGB, added unlit (times the main texture when there is one). Values outside [0, 1] are
    // used clamped.
    float smoothness = 0.3f;
    float reflectivity = 0.0f;
    Vector3 emission{0.0f};
    // True: the emission is also tinted by the colour, so a glowing screen darkens when its
    // colour is faded toward black (a slide show's fade); false: the emission ignores it.
    bool emissionFollowsColor = false;
    // Texture coordinates are multiplied by this before sampling (a texture repeated along a
    // long surface).
    Vector2 textureScale{1.0f, 1.0f};

  private:
    std::string name_;
    std::shared_ptr<Texture> mainTexture_;
    Vector4 color_{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace tenpin
