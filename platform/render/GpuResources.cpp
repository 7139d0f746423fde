/*
 * Turns meshes and textures into GL objects on first use, and builds the framebuffers that passes
 * draw into. Each cached entry is stamped with the frame that last asked for it, and collect
 * deletes those left unasked for too long. The targets follow one pattern: ensure keeps a matching
 * target, otherwise releases it and builds anew, and a failed build is released again so that the
 * next call retries. Creation, deletion and collection all make GL calls, so they need the context
 * that owns the objects to be current. Binding points used along the way are reset to 0, not to
 * what was bound before.
 */
#include "platform/render/GpuResources.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/core/Log.h"
#include "platform/render/Bitmap.h"
#include "platform/render/Texture.h"

namespace tenpin::gl {

namespace {

// Interleaved vertex: position, normal, texture coordinate.
struct Vertex {
    // Eight floats without padding, 32 bytes in all, with the normal at byte 12 and the texture
    // coordinate at 24. The attribute setup in GpuResources::mesh takes its offsets from this
    // struct, but the component counts there must be changed by hand.
    float position[3];
    float normal[3];
    float uv[2];
};

// Checks whichever framebuffer is bound, so the callers ask before they unbind theirs.
bool complete(const char* what) {
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::error(std::string("renderer: the ") + what + " framebuffer is incomplete (0x" +
                   std::to_string(status) + ")");
        return false;
    }
    return true;
}

}  // namespace

// The caller owns the returned texture and must delete it.
GLuint uploadImage(const Bitmap& image, bool repeat, TextureSampling sampling) {
    const bool cheap = sampling == TextureSampling::Cheap;
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Bitmap rows run from the top; texture coordinate v = 0 is the picture's bottom row, as the
    // meshes' coordinates expect, so the rows go up reversed.
    std::vector<std::uint8_t> flipped(image.rgba.size());
    // Four bytes per pixel. In a picture 4 rows high, source row 0 goes to row 3 and row 3 to row
    // 0.
    const size_t row = static_cast<size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(flipped.data() + row * static_cast<size_t>(image.height - 1 - y),
                    image.rgba.data() + row * static_cast<size_t>(y), row);
    }
    // With the sRGB format GL converts samples to linear before filtering. The cheap format
    // returns the stored values as they are, so a shader that wants linear colour has to convert
    // them itself.
    glTexImage2D(GL_TEXTURE_2D, 0, cheap ? GL_RGBA8 : GL_SRGB8_ALPHA8, image.width, image.height, 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);  // back to GL's default for the other renderers
    // Made after the top level is filled, since the smaller levels are computed from it. The
    // minifying filter below reads them, and without them the texture would be incomplete.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glBindTexture(GL_TEXTURE_2D, 0);
    return id;
}

GpuResources::~GpuResources() {
    // The GL context must still be current when this object dies, because clear deletes GL
    // objects.
    clear();
}

// Looks the mesh up by address and uploads it on first sight. Later edits to an uploaded mesh do
// not reach the GPU while its entry lives. The entry a returned pointer names is destroyed once
// collect drops the mesh, so callers should ask again each frame; asking is also what keeps it
// alive.
const GpuMesh* GpuResources::mesh(const std::shared_ptr<Mesh>& source, long long frame) {
    if (!source) {
        return nullptr;
    }
    auto found = meshes_.find(source.get());
    if (found != meshes_.end()) {
        found->second.lastUsed = frame;
        return &found->second;
    }
    // Remembering a refusal keeps a broken mesh from being checked and logged on each request.
    if (refused_.count(source.get()) != 0) {
        return nullptr;
    }
    // A valid mesh without indices is refused quietly, as there is nothing to draw; only a
    // malformed one is logged.
    if (!source->isValid() || source->indices.empty()) {
        if (!source->isValid()) {
            Log::error("renderer: mesh \"" + source->name +
                       "\" is not drawable (indices past its vertices, a partial triangle or "
                       "per-vertex lists of the wrong length); not drawn");
        }
        refused_[source.get()] = true;
        return nullptr;
    }
    // Missing normals are computed on a scratch copy, leaving the shared source untouched. The
    // copy stays empty when the mesh brings its own.
    Mesh work;
    const Mesh* m = source.get();
    if (m->normals.empty()) {
        work.vertices = m->vertices;
        work.indices = m->indices;
        work.recalculateNormals();
    }
    const std::vector<Vector3>& normals = m->normals.empty() ? work.normals : m->normals;
    std::vector<Vertex> vertices(m->vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vector3& p = m->vertices[i];
        const Vector3& n = normals[i];
        // A mesh without texture coordinates samples the same corner of a texture everywhere.
        const Vector2 uv = m->uvs.empty() ? Vector2(0.0f) : m->uvs[i];
        vertices[i] = Vertex{{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}};
    }
    GpuMesh gpu;
    glGenVertexArrays(1, &gpu.vao);
    // The vertex array is bound first so that the attribute layout and the index buffer binding
    // below are recorded in it.
    glBindVertexArray(gpu.vao);
    glGenBuffers(1, &gpu.vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &gpu.indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(m->indices.size() * sizeof(std::uint32_t)),
                 m->indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    // Locations 0, 1 and 2 are position, normal and texture coordinate; the vertex shaders must
    // declare the same ones.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    // The vertex array has to be unbound before the index buffer. The index binding belongs to the
    // vertex array, so clearing it first would leave the mesh without indices.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    gpu.ranges = m->drawRanges();
    Vector3 lo(m->vertices.front()), hi(m->vertices.front());
    for (const Vector3& v : m->vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    // Worked out the same way as boundsOf in the frame plan, so culling decides alike with and
    // without a GL. A change to one belongs in the other.
    gpu.boundsCenter = 0.5f * (lo + hi);
    gpu.boundsHalfExtents = 0.5f * (hi - lo);
    for (const Vector3& v : m->vertices) {
        gpu.boundsRadius = std::max(gpu.boundsRadius, glm::distance(v, gpu.boundsCenter));
    }
    // Holding the source keeps its address from being reused by another mesh, which would
    // otherwise find this entry under the same key.
    gpu.source = source;
    gpu.lastUsed = frame;
    return &meshes_.emplace(source.get(), std::move(gpu)).first->second;
}

// Cached by name, so two Texture objects with the same name share one upload. The cache keeps
// ownership of the returned id, and collect may delete it.
GLuint GpuResources::texture(const Texture& texture, long long frame) {
    auto found = textures_.find(texture.name());
    if (found != textures_.end()) {
        found->second.lastUsed = frame;
        return found->second.id;
    }
    // A name whose file was missing or broken is not looked for again: it comes back into view
    // as the stand-in at once, without reading, decoding or logging it in the middle of a frame.
    bool failed = failed_.count(texture.name()) != 0;
    const Bitmap image = failed ? missingTextureBitmap() : loadTextureBitmap(texture, &failed);
    if (failed) {
        failed_.insert(texture.name());
    }
    GpuTexture gpu;
    // Textures from here always repeat, whatever their size, so coordinates beyond 0 to 1 tile.
    gpu.id = uploadImage(image, true, sampling_);
    gpu.width = image.width;
    gpu.height = image.height;
    gpu.lastUsed = frame;
    textures_.emplace(texture.name(), gpu);
    return gpu.id;
}

// Drops what has gone unused for more than the given number of frames. At frame 100 with a limit
// of 60, an entry last used at 39 goes and one from 40 stays.
void GpuResources::collect(long long frame, long long frames) {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (frame - it->second.lastUsed > frames) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vertexBuffer);
            glDeleteBuffers(1, &it->second.indexBuffer);
            // erase returns the next entry, so the iterator advances only in the other branch.
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frame - it->second.lastUsed > frames) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    // Refused meshes get another look after each collection, so one repaired in the meanwhile can
    // be drawn. Names of failed textures are kept, which is why a missing file is not read again.
    refused_.clear();
}

void GpuResources::clear() {
    // A limit of -1 at the largest frame number makes each age exceed it, so entries used in the
    // current frame go too.
    collect(std::numeric_limits<long long>::max(), -1);
}

// Returns at once when size, samples, kind and format all match, so it can be called each frame.
// Any difference rebuilds the target, and its former contents and GL names are gone. On true the
// framebuffer exists but is not bound.
bool RenderTarget::ensure(int w, int h, int samplesWanted, ColorFormat colorFormat,
                          bool asTexture) {
    if (framebuffer != 0 && w == width && h == height && samplesWanted == samples &&
        asTexture == colorIsTexture && colorFormat == format) {
        return true;
    }
    // Must come before the fields are overwritten: release reads colorIsTexture to know whether
    // the old colour is a texture or a renderbuffer.
    release();
    width = w;
    height = h;
    samples = samplesWanted;
    colorIsTexture = asTexture;
    format = colorFormat;
    const GLenum sized = colorFormat == ColorFormat::Srgb8Alpha8 ? GL_SRGB8_ALPHA8 : GL_RGBA8;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    if (asTexture) {
        glGenTextures(1, &color);
        glBindTexture(GL_TEXTURE_2D, color);
        if (colorFormat == ColorFormat::Bgra8) {
            // The extension has no sized format for immutable storage: one level, made whole by
            // its filters and its top level.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, w, h, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
                         nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        } else {
            // Immutable storage with a single level, which makes the texture complete without
            // mipmaps.
            glTexStorage2D(GL_TEXTURE_2D, 1, sized, w, h);
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    } else {
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        // A renderbuffer cannot be sampled by a shader, so a multisampled picture has to be
        // resolved into another framebuffer before it is shown or read as a texture.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, sized, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    }
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    // Colour and depth must have the same sample count for the framebuffer to be complete. The
    // colour texture has one sample, so depth then asks for 0, which means plain storage, whatever
    // samples says.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, asTexture ? 0 : samples, GL_DEPTH_COMPONENT24,
                                     w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    const bool ok = complete("colour");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Zeroing the names here makes the next ensure build again instead of taking the broken target
    // for a match.
    if (!ok) {
        release();
    }
    return ok;
}

// Names that are 0 are skipped and all are zeroed at the end, so a second call does nothing.
void RenderTarget::release() {
    if (framebuffer != 0) {
        glDeleteFramebuffers(1, &framebuffer);
    }
    if (color != 0) {
        if (colorIsTexture) {
            glDeleteTextures(1, &color);
        } else {
            glDeleteRenderbuffers(1, &color);
        }
    }
    if (depth != 0) {
        glDeleteRenderbuffers(1, &depth);
    }
    framebuffer = color = depth = 0;
    width = height = samples = 0;
}

// A depth-only target whose depth is a texture, so the main pass can look shadows up in it. It is
// rebuilt only when the size changes.
bool ShadowTarget::ensure(int w, int h) {
    if (framebuffer != 0 && w == width && h == height) {
        return true;
    }
    release();
    width = w;
    height = h;
    glGenTextures(1, &depth);
    glBindTexture(GL_TEXTURE_2D, depth);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT24, w, h);
    // Together with the comparison mode below, linear filtering lets GL blend the outcomes of
    // neighbouring comparisons, which softens the shadow's edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A lookup returns the result of comparing instead of a depth: 1 where the reference depth is
    // at most the stored one, so lit, and 0 where something nearer was stored. The shader must
    // read it through a shadow sampler.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
    // There is no colour attachment, so drawing and reading colour are switched off. Both settings
    // are stored in the framebuffer and have to be made while it is bound.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool ok = complete("shadow");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        release();
    }
    return ok;
}

void ShadowTarget::release() {
    if (framebuffer != 0) {
        glDeleteFramebuffers(1, &framebuffer);
    }
    if (depth != 0) {
        glDeleteTextures(1, &depth);
    }
    framebuffer = depth = 0;
    width = height = 0;
}

// Builds a cube texture to draw into, with square faces as cube maps require. Size and format
// decide whether the existing one is kept.
bool CubeTarget::ensure(int faceSize, ColorFormat colorFormat) {
    if (framebuffer != 0 && faceSize == size && colorFormat == format) {
        return true;
    }
    release();
    size = faceSize;
    format = colorFormat;
    glGenTextures(1, &cube);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
    // One call allocates all six faces, with a single level each.
    glTexStorage2D(GL_TEXTURE_CUBE_MAP, 1,
                   colorFormat == ColorFormat::Srgb8Alpha8 ? GL_SRGB8_ALPHA8 : GL_RGBA8, size,
                   size);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    // One depth buffer serves all the faces, so it has to be cleared before each face is drawn, or
    // the previous face's depths would hide parts of the next.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size, size);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    // One face is attached so that completeness can be checked. Drawing another face means
    // attaching it in place of this one.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X,
                           cube, 0);
    const bool ok = complete("probe");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        release();
    }
    return ok;
}

void CubeTarget::release() {
    if (framebuffer != 0) {
        glDeleteFramebuffers(1, &framebuffer);
    }
    if (cube != 0) {
        glDeleteTextures(1, &cube);
    }
    if (depth != 0) {
        glDeleteRenderbuffers(1, &depth);
    }
    // A framebuffer name of 0 is what tells ensure that nothing is built.
    framebuffer = cube = depth = 0;
    size = 0;
}

}  // namespace tenpin::gl
