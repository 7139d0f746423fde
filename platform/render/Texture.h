#pragma once
// An image the renderer can draw with, as the game refers to it: a name and a size in pixels.
// Shared between materials and the scene's fields (std::shared_ptr<Texture>). The pixels are
// the file the name resolves to under the assets folder (Bitmap.h), which the GLES renderer
// loads once per name; headless runs never read them.
#include <string>

namespace tenpin {

class Texture {
  public:
    // A negative size is refused (logged) and taken as 0.
    Texture(std::string name, int widthPixels, int heightPixels);

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }

  private:
    std::string name_;
    int width_;
    int height_;
};

}  // namespace tenpin
