#pragma once
// A GL ES 3.0 context without a window, for rendering tests and tools: Mesa's surfaceless EGL
// platform (or the default display) with a framebuffer object of the asked size bound, so draws
// land in memory and can be read back.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tenpin::test {

class OffscreenGl {
  public:
    // A current context with a `width` x `height` RGBA8 framebuffer bound, or nullptr with
    // `why` set when none can be made. `asDrawable`: the context's own surface is the
    // `width` x `height` picture (framebuffer 0, colour only), as the game window's is,
    // for renderers that draw into the default framebuffer; no framebuffer object is made.
    static std::unique_ptr<OffscreenGl> create(int width, int height, std::string& why,
                                               bool asDrawable = false);
    ~OffscreenGl();
    OffscreenGl(const OffscreenGl&) = delete;
    OffscreenGl& operator=(const OffscreenGl&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    void clear(float r, float g, float b, float a = 1.0f);
    // RGBA rows from the bottom up (GL's order): pixel (x, y) is at (y * width + x) * 4.
    std::vector<std::uint8_t> readPixels() const;
    // Writes the framebuffer as a PNG, top row first; false when the file cannot be written.
    bool writePng(const std::string& path) const;

  private:
    OffscreenGl() = default;
    struct Egl;
    std::unique_ptr<Egl> egl_;
    int width_ = 0, height_ = 0;
    unsigned framebuffer_ = 0, colour_ = 0;
};

}  // namespace tenpin::test
