/*
 * Puts the finished main picture on the window's framebuffer, by a textured triangle when build
 * made the copy program and by a framebuffer blit otherwise. run picks the path from the program's
 * id alone, so it works after a failed build too.
 */
#include "platform/render/gl/StretchPass.h"

#include "platform/core/Log.h"

namespace tenpin::gl {

bool StretchPass::build() {
    if (!buildCopyProgram(copy_)) {
        Log::error("renderer: no copy program; the scene is drawn at the window's full size");
        return false;
    }
    return true;
}

void StretchPass::release() {
    if (copy_.id != 0) {
        glDeleteProgram(copy_.id);
        copy_.id = 0;
    }
}

void StretchPass::run(const MainPicture& picture, int w, int h, bool software,
                      SurfaceDrawer& drawer) {
    if (copy_.id != 0) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, w, h);
        // The triangle must cover the window whatever its depth or winding. Depth test and culling
        // are turned on again below, while blending stays off.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glUseProgram(copy_.id);
        drawer.forgetProgram();
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, picture.source->color);
        glBindVertexArray(0);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        if (software) {
            glFlush();  // stretched while the interface is set up
        }
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
    } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, picture.source->framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Linear filtering smooths a picture drawn smaller than the window; otherwise the pixels
        // are taken as they are.
        glBlitFramebuffer(0, 0, picture.width, picture.height, 0, 0, w, h, GL_COLOR_BUFFER_BIT,
                          picture.drawnSmaller ? GL_LINEAR : GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace tenpin::gl
