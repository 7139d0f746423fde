// The 3D renderer drawing small scenes into an offscreen GL ES 3.0 drawable, read back: the
// render scale (which one a software or a hardware GL takes, and that a scene drawn smaller
// still fills the picture with things where they were, and keeps its depth order on a drawable
// without a depth buffer), and the shadow map kept between frames
// (drawn again where a caster moved or went, left as it was when nothing moved), and that a
// texture shows its colours as a material of the same colour does, however it is stored, and
// that a mirror floor shows what is above it where the mirror image lies, behind what stands
// in front of it, as bright as it looks seen directly, and that a renderer's distant mesh is
// drawn where the camera is far enough away, and from nearer in a mirror picture drawn smaller.
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PlanarMirror.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Texture.h"
#include "platform/services/Resources.h"
#include "tests/platform/ui/OffscreenGl.h"

namespace tenpin {
namespace {

// --- the render scale chosen ---

TEST(RenderScale, ASoftwareGlTakesItsOwnScaleAndAGpuTheOther) {
    const struct {
        const char* renderer;
        bool software;
    } kRenderers[] = {{"llvmpipe (LLVM 15.0.6, 256 bits)", true},
                      {"softpipe", true},
                      {"Google SwiftShader", true},
                      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                      {"Adreno (TM) 640", false},
                      {"", false}};
    RenderOptions options;
    options.renderScale = 0.9f;
    options.softwareRenderScale = 0.6f;
    for (const auto& c : kRenderers) {
        SCOPED_TRACE(c.renderer);
        EXPECT_EQ(isSoftwareRenderer(c.renderer), c.software);
        EXPECT_FLOAT_EQ(renderScaleFor(options, isSoftwareRenderer(c.renderer)),
                        c.software ? 0.6f : 0.9f);
    }
}

TEST(RenderScale, IsUsedClampedAndGivesWholePixels) {
    const struct {
        float scale;
        float used;
        int width, height;  // of a 540 x 960 drawable
    } kCases[] = {
        {1.0f, 1.0f, 540, 960}, {0.75f, 0.75f, 405, 720},
        {0.5f, 0.5f, 270, 480}, {0.1f, 0.25f, 135, 240},
        {3.0f, 1.0f, 540, 960}, {std::numeric_limits<float>::quiet_NaN(), 1.0f, 540, 960}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.scale);
        RenderOptions options;
        options.renderScale = c.scale;
        const float used = renderScaleFor(options, false);
        EXPECT_FLOAT_EQ(used, c.used);
        const PixelSize size = scaledSize(540, 960, used);
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
    }
    const PixelSize tiny = scaledSize(1, 0, 0.25f);
    EXPECT_EQ(tiny.width, 1);
    EXPECT_EQ(tiny.height, 1);
}

// --- drawn scenes ---

constexpr int kWidth = 96, kHeight = 128;

// A square in the y = 0 plane (or a box's top), seen from both sides.
std::shared_ptr<Mesh> square(float half) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "square";
    mesh->vertices = {
        {-half, 0.0f, -half}, {half, 0.0f, -half}, {half, 0.0f, half}, {-half, 0.0f, half}};
    mesh->indices = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
    mesh->normals = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
    return mesh;
}

Material flat(const Vector4& color, const Vector3& emission = Vector3(0.0f)) {
    Material m("flat");
    m.setColor(color);
    m.smoothness = 0.0f;
    m.emission = emission;
    return m;
}

// A camera 6 m above the origin looking straight down (+x to the right of the picture), an
// ambient light and, when asked, a key light shining straight down with its shadow over the
// middle of the ground.
class SceneDrawing : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string why;
        gl = test::OffscreenGl::create(kWidth, kHeight, why, true);
        if (!gl) {
            GTEST_SKIP() << "no offscreen GL ES 3.0 context: " << why;
        }
        Screen::setSize(kWidth, kHeight);
        scene = &rt.createScene("drawn");
        GameObject& cam = scene->createObject("Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition(Vector3(0.0f, 6.0f, 0.0f));
        cam.transform().setEulerAngles(Vector3(90.0f, 0.0f, 0.0f));
        camera = cam.addComponent<Camera>();
        camera->backgroundColor = Vector4(0.0f, 0.0f, 0.0f, 1.0f);
        camera->cullingMask = ~(1u << kHiddenLayer);
        Light* ambient = scene->createObject("Ambient").addComponent<Light>();
        ambient->type = LightType::Ambient;
        ambient->color = ambient->groundColor = Vector4(0.1f, 0.1f, 0.1f, 1.0f);
    }
    void TearDown() override {
        if (renderer) {
            renderer->shutdown();
        }
        Screen::setSize(1080, 1920);
    }

    void start(const RenderOptions& options) {
        renderer = std::make_unique<SceneRenderer>();
        ASSERT_TRUE(renderer->init(options));
    }

    GameObject& object(const char* name, const Vector3& at, float half, const Material& m) {
        GameObject& obj = scene->createObject(name);
        obj.transform().setPosition(at);
        auto* r = obj.addComponent<MeshRenderer>();
        r->setMesh(square(half));
        r->setMaterial(m);
        return obj;
    }

    void addKeyLight() {
        GameObject& obj = scene->createObject("Key");
        keyObject = &obj;
        obj.transform().setEulerAngles(Vector3(90.0f, 0.0f, 0.0f));  // shining down
        Light* key = obj.addComponent<Light>();
        key->type = LightType::Directional;
        key->intensity = 1.0f;
        key->shadows = true;
        key->shadowCenter = Vector3(0.0f, 0.5f, 0.0f);
        key->shadowHalfExtents = Vector3(3.0f, 1.0f, 3.0f);
        key->shadowResolution = 256;
        key->shadowStrength = 1.0f;
        key->shadowSoftness = 0.0f;
    }

    Bitmap draw() {
        renderer->render(kWidth, kHeight);
        return readDrawable(kWidth, kHeight);
    }

    // The picture's pixel at a world point on the ground.
    const std::uint8_t* pixelAt(const Bitmap& image, const Vector3& world) const {
        const Vector3 s = camera->worldToScreenPoint(world);
        const int x = static_cast<int>(s.x);
        const int y = kHeight - 1 - static_cast<int>(s.y);
        return &image.rgba[(static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4];
    }

    // The picture's brightness at a world point on the ground.
    int brightnessAt(const Bitmap& image, const Vector3& world) const {
        const std::uint8_t* p = pixelAt(image, world);
        return p[0] + p[1] + p[2];
    }

    static constexpr int kHiddenLayer = 5;
    std::unique_ptr<test::OffscreenGl> gl;
    Runtime rt;
    Scene* scene = nullptr;
    Camera* camera = nullptr;
    GameObject* keyObject = nullptr;
    std::unique_ptr<SceneRenderer> renderer;
};

// The centre of the bright pixels and how many there are.
struct Blob {
    double x = 0, y = 0;
    int pixels = 0;
};
Blob brightBlob(const Bitmap& image) {
    Blob b;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const size_t at = (static_cast<size_t>(y) * image.width + static_cast<size_t>(x)) * 4;
            if (image.rgba[at] > 128) {
                b.x += x;
                b.y += y;
                ++b.pixels;
            }
        }
    }
    if (b.pixels > 0) {
        b.x /= b.pixels;
        b.y /= b.pixels;
    }
    return b;
}

TEST_F(SceneDrawing, ASceneDrawnSmallerFillsThePictureWithThingsWhereTheyWere) {
    // A glowing red square off the centre, to the right and toward the picture's top.
    object("Square", Vector3(1.0f, 0.0f, 1.2f), 0.5f,
           flat(Vector4(0.0f, 0.0f, 0.0f, 1.0f), Vector3(1.0f, 0.0f, 0.0f)));
    RenderOptions full;
    full.renderScale = full.softwareRenderScale = 1.0f;
    start(full);
    const Blob reference = brightBlob(draw());
    EXPECT_EQ(renderer->lastStats().sceneWidth, kWidth);
    ASSERT_GT(reference.pixels, 50);
    ASSERT_GT(reference.x, kWidth / 2);
    ASSERT_LT(reference.y, kHeight / 2);

    for (const float scale : {0.75f, 0.5f}) {
        SCOPED_TRACE(scale);
        RenderOptions options = full;
        options.renderScale = options.softwareRenderScale = scale;
        renderer->setOptions(options);
        const Blob blob = brightBlob(draw());
        EXPECT_EQ(renderer->lastStats().sceneWidth, std::lround(kWidth * scale));
        EXPECT_EQ(renderer->lastStats().sceneHeight, std::lround(kHeight * scale));
        EXPECT_NEAR(blob.x, reference.x, 1.5);
        EXPECT_NEAR(blob.y, reference.y, 1.5);
        EXPECT_NEAR(blob.pixels, reference.pixels, reference.pixels * 0.2);
    }
}

// The drawable has colour only, as the game window has: the scene keeps its own depth buffer
// at every render scale. The far square is drawn after the near one (front to back), so
// without a depth test it would cover it.
TEST_F(SceneDrawing, TheNearerOfTwoThingsHidesTheOtherOnAWindowWithoutADepthBuffer) {
    GLint depthBits = -1;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    ASSERT_EQ(depthBits, 0);
    object("Near", Vector3(0.0f, 1.0f, 0.0f), 0.5f,
           flat(Vector4(0.0f, 0.0f, 0.0f, 1.0f), Vector3(1.0f, 0.0f, 0.0f)));
    object("Far", Vector3(0.0f, 0.0f, 0.0f), 1.5f,
           flat(Vector4(0.0f, 0.0f, 0.0f, 1.0f), Vector3(0.0f, 1.0f, 0.0f)));
    start({});
    for (const float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        RenderOptions options;
        options.renderScale = options.softwareRenderScale = scale;
        renderer->setOptions(options);
        const Bitmap picture = draw();
        const std::uint8_t* middle = pixelAt(picture, Vector3(0.0f, 0.0f, 0.0f));
        EXPECT_GT(middle[0], 200);
        EXPECT_LT(middle[1], 50);
        const std::uint8_t* aside = pixelAt(picture, Vector3(1.0f, 0.0f, 0.0f));
        EXPECT_LT(aside[0], 50);
        EXPECT_GT(aside[1], 200);
    }
}

TEST_F(SceneDrawing, TheShadowMapIsDrawnAgainOnlyWhereACasterMovedOrWent) {
    addKeyLight();
    GameObject& ground = object("Ground", Vector3(0.0f), 2.5f, flat(Vector4(1.0f)));
    ground.getComponent<MeshRenderer>()->castShadows = false;
    // A caster the camera does not see: only its shadow shows.
    GameObject& caster = object("Caster", Vector3(-1.0f, 1.0f, 0.0f), 0.4f, flat(Vector4(1.0f)));
    caster.getComponent<MeshRenderer>()->layer = kHiddenLayer;
    start({});
    const Vector3 left(-1.0f, 0.0f, 0.0f), right(1.0f, 0.0f, 0.0f);

    const Bitmap first = draw();
    EXPECT_TRUE(renderer->lastStats().shadowMap);
    EXPECT_GE(renderer->lastStats().shadowCasterDraws, 1);
    EXPECT_LT(brightnessAt(first, left), brightnessAt(first, right) / 2);

    // Nothing moved: the map is kept, the picture the same.
    const Bitmap kept = draw();
    EXPECT_EQ(renderer->lastStats().shadowCasterDraws, 0);
    EXPECT_EQ(brightnessAt(kept, left), brightnessAt(first, left));
    EXPECT_EQ(brightnessAt(kept, right), brightnessAt(first, right));

    // Moved to the other side: the shadow follows and none stays behind.
    caster.transform().setPosition(Vector3(1.0f, 1.0f, 0.0f));
    const Bitmap moved = draw();
    EXPECT_GE(renderer->lastStats().shadowCasterDraws, 1);
    EXPECT_LT(brightnessAt(moved, right), brightnessAt(moved, left) / 2);
    EXPECT_NEAR(brightnessAt(moved, left), brightnessAt(first, right), 3);

    // No longer casting: its shadow goes.
    caster.getComponent<MeshRenderer>()->castShadows = false;
    const Bitmap gone = draw();
    EXPECT_NEAR(brightnessAt(gone, right), brightnessAt(gone, left), 3);

    // The light tilted toward +z: the whole map is drawn again, the shadow 0.36 m along +z.
    caster.getComponent<MeshRenderer>()->castShadows = true;
    draw();
    keyObject->transform().setEulerAngles(Vector3(70.0f, 0.0f, 0.0f));
    const Bitmap tilted = draw();
    EXPECT_GE(renderer->lastStats().shadowCasterDraws, 1);
    const Vector3 newShadowOnly(1.0f, 0.0f, 0.6f), oldShadowOnly(1.0f, 0.0f, -0.3f);
    EXPECT_LT(brightnessAt(tilted, newShadowOnly), brightnessAt(tilted, oldShadowOnly) / 2);
}

// A texture holds sRGB colours; however the renderer stores and filters it (a software GL
// keeps the bytes and decodes in the shader), a surface showing it must look like one whose
// material has that colour.
TEST_F(SceneDrawing, ATextureShowsTheColoursAMaterialOfThoseColoursShows) {
    namespace fs = std::filesystem;
    const fs::path folder =
        fs::temp_directory_path() /
        ("tenpin-texture-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::create_directories(folder);
    Resources::setAssetsFolder(folder.string());
    const struct {
        const char* name;
        std::uint8_t r, g, b;
    } kColours[] = {{"Warm", 200, 120, 40}, {"Dark", 60, 30, 90}, {"Mid", 128, 128, 128}};
    for (const auto& c : kColours) {
        Bitmap image;
        image.width = image.height = 8;
        for (int i = 0; i < 64; ++i) {
            image.rgba.insert(image.rgba.end(), {c.r, c.g, c.b, 255});
        }
        ASSERT_TRUE(writePng((folder / (std::string(c.name) + ".png")).string(), image));
    }
    start({});
    for (const auto& c : kColours) {
        SCOPED_TRACE(c.name);
        const Vector4 colour(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f);
        // Lit by the ambient light and glowing: white times the texture on the left, the
        // colour itself on the right.
        Material textured = flat(Vector4(1.0f), Vector3(1.0f));
        textured.setMainTexture(std::make_shared<Texture>(c.name, 8, 8));
        GameObject& left = object("Textured", Vector3(-1.0f, 0.0f, 0.0f), 0.8f, textured);
        GameObject& right =
            object("Coloured", Vector3(1.0f, 0.0f, 0.0f), 0.8f, flat(colour, Vector3(colour)));
        const Bitmap picture = draw();
        const std::uint8_t* a = pixelAt(picture, Vector3(-1.0f, 0.0f, 0.0f));
        const std::uint8_t* b = pixelAt(picture, Vector3(1.0f, 0.0f, 0.0f));
        for (int k = 0; k < 3; ++k) {
            EXPECT_GT(b[k], 10);
            EXPECT_NEAR(a[k], b[k], 3) << "channel " << k;
        }
        left.setActive(false);
        right.setActive(false);
    }
    Resources::clearAssetsFolder();
    fs::remove_all(folder);
}

// A renderer's distant mesh takes the mesh's place where the main camera is at least its
// distance away, in every pass, and the mesh is back when the camera comes nearer.
TEST_F(SceneDrawing, ADistantMeshIsDrawnWhereTheCameraIsFarEnoughAway) {
    GameObject& obj = object("Detailed", Vector3(0.0f), 0.8f,
                             flat(Vector4(0.0f, 0.0f, 0.0f, 1.0f), Vector3(1.0f, 0.0f, 0.0f)));
    auto* r = obj.getComponent<MeshRenderer>();
    r->distantMesh = square(0.4f);
    start({});
    const struct {
        float from;  // metres; the camera is 6 m away
        bool distant;
    } kCases[] = {{7.0f, false}, {6.0f, true}, {5.0f, true}, {100.0f, false}};
    r->distantFrom = 1000.0f;
    const int large = brightBlob(draw()).pixels;
    ASSERT_GT(large, 100);
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.from);
        r->distantFrom = c.from;
        const int pixels = brightBlob(draw()).pixels;
        if (c.distant) {
            // A quarter of the area, and the edges the stretch softens.
            EXPECT_LT(pixels, large * 0.4);
            EXPECT_GT(pixels, large * 0.2);
        } else {
            EXPECT_EQ(pixels, large);
        }
    }
}

// Black itself, fully reflective, with no Fresnel rise: it shows only its mirror picture.
Material perfectMirror() {
    Material m = flat(Vector4(0.0f, 0.0f, 0.0f, 1.0f));
    m.smoothness = 1.0f;
    m.reflectivity = 1.0f;
    return m;
}

// A lamp 2 m above the floor, and where its mirror image lies on the floor as the camera 6 m up
// sees it: 8 m away where the lamp is 4, so at three quarters of the lamp's offset.
const Vector3 kLamp(1.0f, 2.0f, 1.2f);
const Vector3 kLampImage(0.75f, 0.0f, 0.9f);

// A floor that is a mirror along its up axis.
class MirrorFloor : public Component, public MirrorSettingsSource {
  public:
    MirrorSettings mirrorSettings() const override {
        MirrorSettings s;
        s.normalIsForward = false;
        s.textureSize = textureSize;
        return s;
    }
    int textureSize = kHeight;
};

// A glowing lamp 2 m above a mirror floor, on a layer the camera does not see: only its mirror
// image shows, 8 m from the camera where the lamp is 4, so at three quarters of the lamp's
// offset on the floor. More things than the renderer hands a software GL at once stand on the
// floor, and one of them, 1 m up, later hides the mirror image: a mirror drawn after them must
// leave the pixels of what stands in front of it alone.
TEST_F(SceneDrawing, AMirrorFloorShowsWhatIsAboveItBehindWhatStandsInFrontOfIt) {
    object("Floor", Vector3(0.0f), 2.5f, perfectMirror()).addComponent<MirrorFloor>();
    object("Lamp", kLamp, 0.3f, flat(Vector4(0.0f, 0.0f, 0.0f, 1.0f), Vector3(1.0f, 0.0f, 0.0f)))
        .getComponent<MeshRenderer>()
        ->layer = kHiddenLayer;
    for (int i = 0; i < 12; ++i) {
        const float x = -2.0f + 0.3f * static_cast<float>(i % 4);
        const float z = -2.0f + 0.3f * static_cast<float>(i / 4);
        object("Stone", Vector3(x, 0.05f, z), 0.1f, flat(Vector4(0.0f, 0.0f, 1.0f, 1.0f)));
    }
    // Under the floor, glowing green: the floor hides it, whatever order they are drawn in.
    const Vector3 under(-1.0f, -0.5f, -0.5f);
    object("Under", under, 0.3f, flat(Vector4(0.0f, 0.0f, 0.0f, 1.0f), Vector3(0.0f, 1.0f, 0.0f)));
    start({});

    const Vector3 image = kLampImage;
    const Bitmap shown = draw();
    EXPECT_EQ(renderer->lastStats().mirrors, 1);
    const Blob blob = brightBlob(shown);
    ASSERT_GT(blob.pixels, 4);
    const Vector3 at = camera->worldToScreenPoint(image);
    EXPECT_NEAR(blob.x, at.x, 2.0);
    EXPECT_NEAR(blob.y, kHeight - 1 - at.y, 2.0);
    EXPECT_GT(int{pixelAt(shown, image)[0]}, 128);
    EXPECT_LT(int{pixelAt(shown, Vector3(-1.0f, 0.0f, 1.0f))[0]}, 20);  // bare floor: dark
    EXPECT_LT(int{pixelAt(shown, under)[1]}, 20);                       // hidden under the floor

    // A green board 1 m up on the camera's line to the image hides it.
    object("Board", image * (5.0f / 6.0f) + Vector3(0.0f, 1.0f, 0.0f), 0.3f,
           flat(Vector4(0.0f, 0.0f, 0.0f, 1.0f), Vector3(0.0f, 1.0f, 0.0f)));
    const Bitmap hidden = draw();
    const std::uint8_t* p = pixelAt(hidden, image);
    EXPECT_LT(int{p[0]}, 20);
    EXPECT_GT(int{p[1]}, 128);
}

// A perfect mirror (fully reflective, no Fresnel rise, black itself) shows a glowing lamp as
// bright as the lamp looks seen directly, and the background around it as it shows a lamp of
// the background's colour: the mirror's picture keeps linear colour, however it stores it.
TEST_F(SceneDrawing, AMirrorShowsAColourAsBrightAsItLooksSeenDirectly) {
    object("Floor", Vector3(0.0f), 2.5f, perfectMirror()).addComponent<MirrorFloor>();
    GameObject& lamp = object("Lamp", kLamp, 0.3f, flat(Vector4(0.0f)));
    auto* r = lamp.getComponent<MeshRenderer>();
    start({});
    const Vector3 image = kLampImage;
    for (const float grey : {0.25f, 0.5f, 0.9f}) {
        SCOPED_TRACE(grey);
        r->setMaterial(flat(Vector4(0.0f, 0.0f, 0.0f, 1.0f), Vector3(grey)));
        const Bitmap picture = draw();
        const std::uint8_t* direct = pixelAt(picture, lamp.transform().position());
        const std::uint8_t* mirrored = pixelAt(picture, image);
        EXPECT_GT(int{direct[0]}, 20);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(int{mirrored[k]}, int{direct[k]}, 5) << "channel " << k;
        }
        // Nothing above this part of the floor: it mirrors the background.
        camera->backgroundColor = Vector4(grey, grey, grey, 1.0f);
        const Bitmap withBackground = draw();
        const std::uint8_t* lampSeen = pixelAt(withBackground, image);
        const std::uint8_t* backgroundSeen = pixelAt(withBackground, Vector3(-1.5f, 0.0f, -1.5f));
        EXPECT_NEAR(int{backgroundSeen[0]}, int{lampSeen[0]}, 5);
        camera->backgroundColor = Vector4(0.0f, 0.0f, 0.0f, 1.0f);
    }
}

// The lamp's mirror image is 8.2 m from the camera (the lamp itself 4.3). A mirror picture of
// the view's height draws the lamp's distant mesh from that distance on; one of half the height
// shows things half as large and takes it from twice as near.
TEST_F(SceneDrawing, AMirrorPictureDrawnSmallerTakesADistantMeshFromNearer) {
    auto* floor = object("Floor", Vector3(0.0f), 2.5f, perfectMirror()).addComponent<MirrorFloor>();
    auto* lamp = object("Lamp", kLamp, 0.4f,
                        flat(Vector4(0.0f, 0.0f, 0.0f, 1.0f), Vector3(1.0f, 0.0f, 0.0f)))
                     .getComponent<MeshRenderer>();
    lamp->layer = kHiddenLayer;
    lamp->distantMesh = square(0.2f);
    start({});
    const struct {
        int textureSize;
        float from;  // metres
        bool distant;
    } kCases[] = {{kHeight, 10.0f, false},
                  {kHeight, 8.0f, true},
                  {kHeight / 2, 10.0f, true},
                  {kHeight / 2, 20.0f, false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.textureSize << " px, from " << c.from << " m");
        floor->textureSize = c.textureSize;
        lamp->distantFrom = 1000.0f;
        const int large = brightBlob(draw()).pixels;
        ASSERT_GT(large, 40);
        lamp->distantFrom = c.from;
        const int pixels = brightBlob(draw()).pixels;
        if (c.distant) {
            EXPECT_LT(pixels, large * 0.5);
        } else {
            EXPECT_EQ(pixels, large);
        }
    }
}

}  // namespace
}  // namespace tenpin
