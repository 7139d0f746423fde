/*
 * Opens a windowless GL ES 3.0 context and turns what was drawn into bytes or a PNG. create() goes
 * through display, config, context and surface, then either stops at the surface or adds a colour
 * renderbuffer in a framebuffer object. When it gives up it sets `why` and returns nullptr; the
 * half-built object is destroyed on the way out, and the destructor releases what had been made.
 * clear() and readPixels() act on the current context and bound framebuffer, so those create()
 * left in place must still be there.
 */
#include "tests/platform/ui/OffscreenGl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <cstring>

namespace tenpin::test {

// Defined here so that the header needs no EGL types. The EGL_NO_ defaults let the destructor tell
// which handles were made.
struct OffscreenGl::Egl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
};

namespace {

EGLDisplay openDisplayOnce() {
    // Asked without a display, EGL returns its client extensions, or null where it does not
    // support that query, so null has to be ruled out before strstr.
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (extensions != nullptr && std::strstr(extensions, "EGL_MESA_platform_surfaceless")) {
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay != nullptr) {
            EGLDisplay d =
                getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr) == EGL_TRUE) {
                return d;
            }
        }
    }
    // Reached when any step of the surfaceless route fails. On both routes a display is returned
    // only once eglInitialize has succeeded.
    EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr) == EGL_TRUE) {
        return d;
    }
    return EGL_NO_DISPLAY;
}

// The display stays open for the whole process: terminating it unloads Mesa's driver, whose
// allocations the leak checker would then find unreachable.
EGLDisplay openDisplay() {
    // A failed attempt is kept as well: later calls get EGL_NO_DISPLAY without another try.
    static const EGLDisplay display = openDisplayOnce();
    return display;
}

}  // namespace

std::unique_ptr<OffscreenGl> OffscreenGl::create(int width, int height, std::string& why,
                                                 bool asDrawable) {
    // make_unique cannot reach the private constructor.
    std::unique_ptr<OffscreenGl> gl(new OffscreenGl());
    gl->egl_ = std::make_unique<Egl>();
    Egl& e = *gl->egl_;
    e.display = openDisplay();
    if (e.display == EGL_NO_DISPLAY) {
        why = "no EGL display (neither Mesa's surfaceless platform nor the default one)";
        return nullptr;
    }
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES3_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_DEPTH_SIZE,
                                       0,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // A search with no match still returns EGL_TRUE, with a count of 0.
    if (eglChooseConfig(e.display, configAttributes, &config, 1, &count) != EGL_TRUE || count < 1) {
        why = "no EGL config for GL ES 3.0 with a pbuffer";
        return nullptr;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
    e.context = eglCreateContext(e.display, config, EGL_NO_CONTEXT, contextAttributes);
    if (e.context == EGL_NO_CONTEXT) {
        why = "eglCreateContext failed for GL ES 3.0";
        return nullptr;
    }
    // Without asDrawable the picture goes to the renderbuffer, so 1 x 1 is enough for a surface
    // that only serves to make the context current.
    const EGLint surfaceAttributes[] = {EGL_WIDTH, asDrawable ? width : 1, EGL_HEIGHT,
                                        asDrawable ? height : 1, EGL_NONE};
    e.surface = eglCreatePbufferSurface(e.display, config, surfaceAttributes);
    if (eglMakeCurrent(e.display, e.surface, e.surface, e.context) != EGL_TRUE) {
        why = "eglMakeCurrent failed";
        return nullptr;
    }
    gl->width_ = width;
    gl->height_ = height;
    if (asDrawable) {
        glViewport(0, 0, width, height);
        return gl;
    }
    glGenFramebuffers(1, &gl->framebuffer_);
    glGenRenderbuffers(1, &gl->colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, gl->colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, gl->framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, gl->colour_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        why = "the offscreen framebuffer is incomplete";
        return nullptr;
    }
    // The viewport starts at the size of the surface, here 1 x 1, so without this draws would be
    // squeezed into a single pixel.
    glViewport(0, 0, width, height);
    return gl;
}

// The order matters: GL names are deleted while their context is current, and a context that is
// still current is not really destroyed until it is released. The display is left open for the
// next create().
OffscreenGl::~OffscreenGl() {
    if (!egl_ || egl_->display == EGL_NO_DISPLAY) {
        return;
    }
    if (egl_->context != EGL_NO_CONTEXT) {
        if (framebuffer_ != 0) {
            glDeleteFramebuffers(1, &framebuffer_);
            glDeleteRenderbuffers(1, &colour_);
        }
        eglMakeCurrent(egl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(egl_->display, egl_->context);
    }
    if (egl_->surface != EGL_NO_SURFACE) {
        eglDestroySurface(egl_->display, egl_->surface);
    }
}

void OffscreenGl::clear(float r, float g, float b, float a) {
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT);
}

std::vector<std::uint8_t> OffscreenGl::readPixels() const {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width_) *
                                  static_cast<std::size_t>(height_) * 4);
    // Rows are packed without gaps, as the buffer size here and the stride in writePng() assume: 3
    // pixels take exactly 12 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
}

bool OffscreenGl::writePng(const std::string& path) const {
    const std::vector<std::uint8_t> pixels = readPixels();
    const int stride = width_ * 4;
    // GL's rows run bottom up; a PNG's top down.
    stbi_flip_vertically_on_write(1);
    return stbi_write_png(path.c_str(), width_, height_, 4, pixels.data(), stride) != 0;
}

}  // namespace tenpin::test
