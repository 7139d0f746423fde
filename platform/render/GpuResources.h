#pragma once
// What the GLES renderer keeps on the GPU: the meshes and textures it has uploaded, and the
// framebuffers it draws into. Needs a current GL ES 3.0 context for every call; owned by the
// SceneRenderer, which releases it before the context goes.
//
// Meshes are uploaded the first time they are drawn and are then taken as fixed (a changed mesh
// must be a new Mesh). Textures are loaded from their files by name, once; a name whose file is
// missing or broken is remembered and drawn as the stand-in from then on without another look.
// Entries not drawn for a while are released, so a new scene's meshes do not pile up on the old
// ones.
#include <GLES3/gl3.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/render/Mesh.h"

namespace tenpin {

class Texture;
struct Bitmap;

namespace gl {

struct GpuMesh {
    GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0;
    std::vector<SubMesh> ranges;
    Vector3 boundsCenter{0.0f};          // of the vertices, in the mesh's frame
    float boundsRadius = 0.0f;           // a sphere round boundsCenter holding every vertex
    Vector3 boundsHalfExtents{0.0f};     // the box round boundsCenter holding every vertex
    std::shared_ptr<const Mesh> source;  // held so the address is not reused while cached
    long long lastUsed = 0;
};

struct GpuTexture {
    GLuint id = 0;
    int width = 0, height = 0;
    long long lastUsed = 0;
};

// How textures are stored. `Accurate`: an sRGB format, which the GL decodes texel by texel
// before filtering. `Cheap`, for a rasterizer that runs on the CPU and pays for every texel it
// decodes: the sRGB bytes kept in a linear format, the shader decoding the filtered value
// (nearly the same colours; the filtering is done on encoded values). Both trilinear: the
// nearest mipmap level alone saves little and shows a seam across the lane where the level
// changes.
enum class TextureSampling { Accurate, Cheap };

// Uploads an image with mipmaps, stored as `sampling` says; returns the texture name.
GLuint uploadImage(const Bitmap& image, bool repeat = true,
                   TextureSampling sampling = TextureSampling::Accurate);

class GpuResources {
  public:
    GpuResources() = default;
    ~GpuResources();
    GpuResources(const GpuResources&) = delete;
    GpuResources& operator=(const GpuResources&) = delete;

    // The uploaded mesh, uploading it now if needed; nullptr for a mesh that is not drawable
    // (logged once).
    const GpuMesh* mesh(const std::shared_ptr<Mesh>& mesh, long long frame);
    // The texture's GL name: its file's pixels, or the magenta stand-in.
    GLuint texture(const Texture& texture, long long frame);
    // Releases what has not been used for `frames` frames.
    void collect(long long frame, long long frames);
    // Releases everything.
    void clear();
    // How textures uploaded from now on are stored (Accurate at first).
    void setSampling(TextureSampling sampling) { sampling_ = sampling; }

    size_t meshCount() const { return meshes_.size(); }
    size_t textureCount() const { return textures_.size(); }

  private:
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<std::string, GpuTexture> textures_;
    std::unordered_map<const Mesh*, bool> refused_;
    // Texture names whose file could not be found or decoded; kept when the textures go.
    std::unordered_set<std::string> failed_;
    TextureSampling sampling_ = TextureSampling::Accurate;
};

// The colour formats of a render target. `Bgra8`: BGRA byte order, a software GL's window's,
// which it copies from faster (needs GL_EXT_texture_format_BGRA8888; for a texture: a
// renderbuffer takes Rgba8).
enum class ColorFormat { Rgba8, Srgb8Alpha8, Bgra8 };

// A framebuffer with a colour target and a depth buffer.
struct RenderTarget {
    GLuint framebuffer = 0;
    GLuint color = 0;  // texture, or renderbuffer when multisampled
    GLuint depth = 0;  // renderbuffer
    bool colorIsTexture = false;
    ColorFormat format = ColorFormat::Rgba8;
    int width = 0, height = 0, samples = 0;

    // (Re)makes the target at this size. `Srgb8Alpha8`: the shader writes linear colour and the
    // hardware encodes it. `samples` > 0: multisampled renderbuffers. False (logged) when the GL
    // cannot make it; the target is then empty.
    bool ensure(int w, int h, int samplesWanted, ColorFormat colorFormat, bool asTexture);
    void release();
};

// A depth texture for the shadow map, with comparison sampling.
struct ShadowTarget {
    GLuint framebuffer = 0;
    GLuint depth = 0;
    int width = 0, height = 0;
    bool ensure(int w, int h);
    void release();
};

// A cube map the probe captures into, with one depth buffer shared by the faces. `format`:
// Srgb8Alpha8 or Rgba8.
struct CubeTarget {
    GLuint framebuffer = 0;
    GLuint cube = 0;
    GLuint depth = 0;
    int size = 0;
    ColorFormat format = ColorFormat::Srgb8Alpha8;
    bool ensure(int faceSize, ColorFormat colorFormat);
    void release();
};

}  // namespace gl
}  // namespace tenpin
