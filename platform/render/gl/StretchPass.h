#pragma once
// The main view's picture put over the window: stretched by a textured triangle (a software GL
// draws that much faster than a blit, and faster still from a picture in the window's byte
// order), or blitted where the copy program could not be built. Internal to
// platform/render/gl/; needs the renderer's GL context current.
#include "platform/render/gl/GlShaders.h"
#include "platform/render/gl/MainPass.h"
#include "platform/render/gl/SurfaceDrawer.h"

namespace tenpin::gl {

class StretchPass {
  public:
    // False (logged) when the copy program cannot be built: the picture is then blitted.
    bool build();
    void release();
    // Puts the picture over the `w` x `h` window and leaves the window bound.
    void run(const MainPicture& picture, int w, int h, bool software, SurfaceDrawer& drawer);

  private:
    CopyProgram copy_;
};

}  // namespace tenpin::gl
