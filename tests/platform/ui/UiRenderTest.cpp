// The interface drawn by UiRenderer into an offscreen GL ES 3.0 framebuffer and read back: a
// coloured image, its fill amount and its canvas group's alpha land on the pixels the layout
// gives; text glyphs (Latin, Chinese, and the built-in fallback when no font is found) land in
// their line box with the alignment asked; the safe area moves the canvas; the GL state is put
// back; rounded and soft images match the coverage rule pixel for pixel however they are cut
// into pieces, and batching the quads by shading keeps the picture of drawing them in order.
// Skipped, with the reason, where no GL context can be made.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/services/Resources.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRenderer.h"
#include "tests/platform/ui/OffscreenGl.h"
#include "tests/support/ExpectedErrors.h"

namespace tenpin {
namespace {

constexpr int kWidth = 540;  // a desktop window: the canvas at half scale
constexpr int kHeight = 960;

struct Rgba {
    int r, g, b, a;
};

// Pixels in drawable coordinates, origin bottom-left.
struct Pixels {
    std::vector<std::uint8_t> data;
    int width = 0;
    Rgba at(int x, int y) const {
        const std::uint8_t* p = &data[static_cast<std::size_t>((y * width + x) * 4)];
        return {p[0], p[1], p[2], p[3]};
    }
};

// A box of drawable pixels and the ink (bright pixels) found in it.
struct Ink {
    int count = 0;
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    float centreX() const { return (minX + maxX) * 0.5f; }
};

Ink inkIn(const Pixels& px, int x0, int y0, int x1, int y1) {
    Ink ink;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (px.at(x, y).r > 128) {
                ++ink.count;
                ink.minX = std::min(ink.minX, static_cast<float>(x));
                ink.maxX = std::max(ink.maxX, static_cast<float>(x));
                ink.minY = std::min(ink.minY, static_cast<float>(y));
                ink.maxY = std::max(ink.maxY, static_cast<float>(y));
            }
        }
    }
    return ink;
}

class UiRender : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string why;
        gl = test::OffscreenGl::create(kWidth, kHeight, why);
        if (!gl) {
            GTEST_SKIP() << "no offscreen GL ES 3.0 context: " << why;
        }
        Screen::setSize(kWidth, kHeight);
        runtime = std::make_unique<Runtime>();
        scene = &runtime->createScene("ui");
        root = &scene->createObject("UICanvas");
        root->addComponent<RectTransform>()->setSize({1080, 1920});
        root->addComponent<Canvas>();
        renderer = std::make_unique<UiRenderer>();
        ASSERT_TRUE(renderer->init());
    }
    void TearDown() override {
        renderer.reset();
        runtime.reset();
        Screen::setSize(1080, 1920);
    }

    // An object on the root placed by its bottom-left corner, canvas pixels.
    GameObject& at(const std::string& name, float x, float y, float w, float h,
                   GameObject* parent = nullptr) {
        GameObject& obj = scene->createObject(name, &(parent ? *parent : *root).transform());
        obj.addComponent<RectTransform>()->place({0, 0}, {0, 0}, {x, y}, {w, h});
        return obj;
    }
    Image& image(GameObject& obj, const Vector4& color) {
        auto* i = obj.addComponent<Image>();
        i->setColor(color);
        return *i;
    }
    Text& text(GameObject& obj, const std::string& s, float size, HorizontalAlignment align) {
        auto* t = obj.addComponent<Text>();
        t->setText(s);
        t->setFontSize(size);
        t->setAlignment(align);
        return *t;
    }
    Pixels render() {
        gl->clear(0, 0, 0, 1);
        renderer->draw(kWidth, kHeight);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return {gl->readPixels(), kWidth};
    }
    bool haveFonts() const {
        const auto* fonts = runtime->service<FontLibrary>();
        return fonts != nullptr && fonts->faceCount() >= 2;
    }

    std::unique_ptr<test::OffscreenGl> gl;
    std::unique_ptr<Runtime> runtime;
    Scene* scene = nullptr;
    GameObject* root = nullptr;
    std::unique_ptr<UiRenderer> renderer;
};

TEST_F(UiRender, AnImageFillsTheScaledRectOfItsLayout) {
    // Canvas (100, 200) to (500, 400): drawable (50, 100) to (250, 200).
    image(at("red", 100, 200, 400, 200), {1, 0, 0, 1});
    const Pixels px = render();
    struct Probe {
        int x, y;
        bool red;
    };
    for (const Probe p :
         {Probe{150, 150, true}, Probe{50, 100, true}, Probe{249, 199, true}, Probe{49, 150, false},
          Probe{250, 150, false}, Probe{150, 99, false}, Probe{150, 200, false}}) {
        const Rgba c = px.at(p.x, p.y);
        EXPECT_EQ(c.r > 200 && c.g < 30, p.red) << p.x << "," << p.y;
    }
}

TEST_F(UiRender, FillAmountCutsFromTheLeftAndGroupAlphaFadesTheBranch) {
    image(at("bar", 0, 0, 400, 100), {0, 1, 0, 1}).setFillAmount(0.25f);
    GameObject& faded = at("faded", 600, 0, 200, 100);
    faded.addComponent<CanvasGroup>()->setAlpha(0.5f);
    image(faded, {1, 1, 1, 1});
    image(at("child", 0, 0, 100, 100, &faded), {0, 0, 1, 1});
    GameObject& gone = at("gone", 0, 1000, 200, 200);
    gone.addComponent<CanvasGroup>()->setAlpha(0.0f);
    image(gone, {1, 1, 1, 1});
    const Pixels px = render();
    EXPECT_GT(px.at(40, 25).g, 200) << "inside the first quarter";
    EXPECT_LT(px.at(60, 25).g, 30) << "past the fill";
    // White at half alpha over black, then blue at half alpha over that.
    EXPECT_NEAR(px.at(380, 25).r, 128, 3);
    EXPECT_NEAR(px.at(320, 25).r, 64, 3);
    EXPECT_NEAR(px.at(320, 25).b, 191, 3);
    EXPECT_EQ(px.at(50, 550).r, 0) << "an alpha of 0 hides the branch";
}

TEST_F(UiRender, ATurnedBranchIsDrawnTurnedAboutItsPivotAndASoftImageGlowsFromItsCentre) {
    // A bar from its pivot (its bottom-left corner, canvas (400, 800)) 400 to the right, turned
    // a quarter clockwise: it hangs down from the pivot, and its child at its far end with it.
    GameObject& arm = at("arm", 400, 800, 400, 40);
    image(arm, {1, 0, 0, 1});
    image(at("tip", 360, 0, 40, 40, &arm), {0, 0, 1, 1});
    arm.transform().setLocalEulerAngles({0, 0, -90});
    // A round glow 200 across at canvas (0, 0): drawable (0, 0) to (100, 100).
    Image& glow = image(at("glow", 0, 0, 200, 200), {1, 1, 1, 1});
    glow.setCornerRadius(100);
    glow.setSoftness(100);
    const Pixels px = render();
    // Drawable: the pivot at (200, 400); the bar now x 200..220, y 200..400.
    EXPECT_GT(px.at(210, 300).r, 200) << "the turned bar";
    EXPECT_LT(px.at(300, 410).r, 30) << "where the bar lay unturned";
    EXPECT_GT(px.at(210, 210).b, 200) << "the child turned with its parent";
    EXPECT_LT(px.at(390, 410).b, 30);
    EXPECT_GT(px.at(50, 50).r, 240) << "bright at the centre";
    EXPECT_NEAR(px.at(50, 75).r, 128, 40) << "half way out";
    EXPECT_LT(px.at(50, 98).r, 20) << "faded to nothing at the edge";
}

struct AlignCase {
    const char* name;
    HorizontalAlignment align;
    float expectedCentre;  // canvas x of the ink's centre, for a 600-wide rect at x 200
};

class TextAlignment : public UiRender, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignment, GlyphsLandInTheLineBoxTheLayoutGives) {
    GameObject& label = at("label", 200, 800, 600, 100);
    Text& t = text(label, "XXX", 60, GetParam().align);
    t.setColor({1, 1, 1, 1});
    const Pixels px = render();  // the first draw installs the fonts
    const Ink all = inkIn(px, 0, 0, kWidth, kHeight);
    ASSERT_GT(all.count, 200);
    // Everything inside the rect (drawable 100..400 x 400..450).
    EXPECT_GE(all.minX, 100);
    EXPECT_LE(all.maxX, 400);
    EXPECT_GE(all.minY, 400);
    EXPECT_LE(all.maxY, 450);
    // Where the alignment puts the line: its width is the real advances.
    const float lineWidth = t.lines(600)[0].width;
    float centre = 200 + lineWidth * 0.5f;
    if (GetParam().align == HorizontalAlignment::Center) {
        centre = 500;
    } else if (GetParam().align == HorizontalAlignment::Right) {
        centre = 800 - lineWidth * 0.5f;
    }
    EXPECT_NEAR(all.centreX(), centre * 0.5f, 4.0f);
    // Capitals stand about 0.73 em tall, centred in the 100-high rect (drawable 425).
    if (haveFonts()) {
        EXPECT_NEAR(all.maxY - all.minY + 1, 60 * 0.729f * 0.5f, 2.0f);
        EXPECT_NEAR((all.maxY + all.minY) * 0.5f, 425.0f, 3.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Alignments, TextAlignment,
                         ::testing::Values(AlignCase{"left", HorizontalAlignment::Left, 0},
                                           AlignCase{"centre", HorizontalAlignment::Center, 0},
                                           AlignCase{"right", HorizontalAlignment::Right, 0}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(UiRender, WrappedChineseTextDrawsEveryLineFromTheFallbackFont) {
    GameObject& label = at("label", 100, 1000, 400, 300);
    // Twelve characters, 50 wide each at 50: three lines of eight do not fit 400, so two lines.
    Text& t = text(label,
                   "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD"
                   "\x97\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97\xE4\xB8\xAD\xE6\x96\x87\xE5"
                   "\xAD\x97",
                   50, HorizontalAlignment::Left);
    t.setWrap(true);
    t.setVerticalAlignment(VerticalAlignment::Top);
    const Pixels px = render();
    if (!haveFonts()) {
        GTEST_SKIP() << "the game's fonts are not in " << Resources::assetsFolder();
    }
    ASSERT_EQ(t.lineCount(400), 2);
    // Ink in both line boxes, from the rect's top down (drawable y 650 down).
    const float line = t.lineHeight() * 0.5f;
    const Ink first = inkIn(px, 50, static_cast<int>(650 - line), 250, 650);
    const Ink second =
        inkIn(px, 50, static_cast<int>(650 - 2 * line), 250, static_cast<int>(650 - line));
    EXPECT_GT(first.count, 300);
    EXPECT_GT(second.count, 300);
    EXPECT_LE(first.maxX, 250);
}

TEST_F(UiRender, WithoutFontsTheBuiltInFallbackStillDrawsTheText) {
    const std::filesystem::path empty = std::filesystem::temp_directory_path() / "tenpin-no-fonts";
    std::filesystem::create_directories(empty);
    Resources::setAssetsFolder(empty.string());
    GameObject& label = at("label", 200, 800, 600, 100);
    text(label, "X / -", 60, HorizontalAlignment::Center).setColor({1, 1, 1, 1});
    Pixels px;
    {
        test::ExpectedErrors missing{"Resources: missing", "FontLibrary: font missing"};
        px = render();
    }
    Resources::clearAssetsFolder();
    ASSERT_NE(runtime->service<FontLibrary>(), nullptr);
    EXPECT_EQ(runtime->service<FontLibrary>()->faceCount(), 0);
    const Ink ink = inkIn(px, 0, 0, kWidth, kHeight);
    EXPECT_GT(ink.count, 50);
    EXPECT_GE(ink.minX, 100);
    EXPECT_LE(ink.maxX, 400);
    EXPECT_GE(ink.minY, 400);
    EXPECT_LE(ink.maxY, 450);
    EXPECT_NEAR(ink.centreX(), 250.0f, 6.0f);
}

TEST_F(UiRender, TheSafeAreaMovesTopAnchoredContentBelowTheNotch) {
    GameObject& bar = scene->createObject("bar", &root->transform());
    bar.addComponent<RectTransform>()->place({0.5f, 1}, {0.5f, 1}, {0, 0}, {1080, 100});
    image(bar, {1, 1, 0, 1});
    // The top 60 pixels are a notch: the safe area is 540 x 900, so the height decides the
    // scale (900 / 1920) and the canvas is 1152 x 1920.
    Screen::setSafeArea({0, 0, kWidth, kHeight - 60});
    const Pixels px = render();
    EXPECT_LT(px.at(270, 905).r, 30) << "nothing under the notch";
    EXPECT_GT(px.at(270, 895).r, 200);
    EXPECT_GT(px.at(270, 855).r, 200);
    EXPECT_LT(px.at(270, 850).r, 30) << "the bar is 100 * 900 / 1920 = 47 pixels tall";
}

TEST_F(UiRender, LaterObjectsCoverEarlierOnesAndInactiveOnesAreNotDrawn) {
    image(at("under", 0, 0, 400, 400), {1, 0, 0, 1});
    image(at("over", 200, 0, 400, 400), {0, 0, 1, 1});
    GameObject& hidden = at("hidden", 0, 1000, 400, 400);
    image(hidden, {1, 1, 1, 1});
    hidden.setActive(false);
    const Pixels px = render();
    EXPECT_GT(px.at(50, 100).r, 200);
    EXPECT_GT(px.at(150, 100).b, 200);
    EXPECT_LT(px.at(150, 100).r, 30);
    EXPECT_EQ(px.at(100, 600).r, 0);
}

// A rounded or soft image in drawable pixels (the canvas is at half scale).
struct ShapeCase {
    const char* name;
    int x, y, width, height;  // drawable pixels
    float radius, softness;   // drawable pixels
    Vector4 color;
};

// The coverage rule of a rounded, soft rect at the pixel centre (px, py): a signed distance to
// the rounded outline, faded over one pixel, or over the softness inside the edge.
float coverageAt(const ShapeCase& c, float px, float py) {
    const float hw = static_cast<float>(c.width) * 0.5f;
    const float hh = static_cast<float>(c.height) * 0.5f;
    const float r = std::min({c.radius, hw, hh});
    const float qx = std::fabs(px - (static_cast<float>(c.x) + hw)) - hw + r;
    const float qy = std::fabs(py - (static_cast<float>(c.y) + hh)) - hh + r;
    const float d =
        std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
    if (c.softness > 0.0f) {
        const float t = std::clamp(-d / c.softness, 0.0f, 1.0f);
        return t * t * (3.0f - 2.0f * t);
    }
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}

void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << c.name;
}

class ShapeCoverage : public UiRender, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ShapeCoverage, EveryPixelHasTheCoverageOfTheRoundedOrSoftOutline) {
    const ShapeCase& c = GetParam();
    Image& shape = image(at("shape", static_cast<float>(c.x * 2), static_cast<float>(c.y * 2),
                            static_cast<float>(c.width * 2), static_cast<float>(c.height * 2)),
                         c.color);
    shape.setCornerRadius(c.radius * 2.0f);
    shape.setSoftness(c.softness * 2.0f);
    const Pixels px = render();
    // Over black: each channel is its colour times alpha times coverage. The box round the
    // rect holds every pixel it may touch and a border that must stay black.
    int worst = 0, worstX = 0, worstY = 0;
    for (int y = c.y - 3; y < c.y + c.height + 3; ++y) {
        for (int x = c.x - 3; x < c.x + c.width + 3; ++x) {
            const float a = c.color.w * coverageAt(c, static_cast<float>(x) + 0.5f,
                                                   static_cast<float>(y) + 0.5f);
            const Rgba got = px.at(x, y);
            const int channels[3] = {got.r, got.g, got.b};
            for (int k = 0; k < 3; ++k) {
                const int want = static_cast<int>(std::lround(c.color[k] * a * 255.0f));
                const int off = std::abs(channels[k] - want);
                if (off > worst) {
                    worst = off;
                    worstX = x;
                    worstY = y;
                }
            }
        }
    }
    EXPECT_LE(worst, 3) << "worst at " << worstX << "," << worstY;
}

INSTANTIATE_TEST_SUITE_P(
    Outlines, ShapeCoverage,
    ::testing::Values(
        ShapeCase{"corners", 20, 30, 100, 60, 12, 0, {1.0f, 0.5f, 0.25f, 1.0f}},
        ShapeCase{"translucentHalfPixelRadius", 20, 30, 100, 60, 8.5f, 0, {0.2f, 1, 0.6f, 0.6f}},
        ShapeCase{"pillLying", 20, 30, 120, 30, 15, 0, {1, 1, 1, 1}},
        ShapeCase{"pillStanding", 20, 30, 30, 120, 40, 0, {1, 1, 1, 0.8f}},
        ShapeCase{"circle", 20, 30, 40, 40, 20, 0, {1, 1, 1, 1}},
        ShapeCase{"glow", 20, 30, 80, 80, 40, 40, {1, 1, 1, 1}},
        ShapeCase{"softPanel", 20, 30, 120, 80, 10, 6, {0.3f, 0.6f, 1, 0.9f}},
        ShapeCase{"softSquareCorners", 20, 30, 100, 50, 0, 8, {1, 1, 1, 1}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(UiRender, BatchingByShadingKeepsTheOrderWhereQuadsOverlap) {
    // Drawable pixels: a translucent red square, an opaque rounded blue one over its middle, a
    // translucent green bar over the blue one's middle but clear of its corners, and a red
    // square far away that would join the first one's batch.
    image(at("red", 40, 40, 400, 400), {1, 0, 0, 0.5f});
    image(at("blue", 120, 120, 240, 240), {0, 0, 1, 1}).setCornerRadius(40);
    image(at("green", 180, 200, 120, 80), {0, 1, 0, 0.5f});
    image(at("far", 600, 1200, 200, 200), {1, 0, 0, 0.5f});
    // A label whose right half an opaque image covers, and a translucent one over that.
    GameObject& label = at("label", 100, 800, 800, 200);
    text(label, "XXXXXXXX", 120, HorizontalAlignment::Center).setColor({1, 1, 1, 1});
    image(at("cover", 500, 780, 420, 240), {0, 0, 0, 1});
    image(at("veil", 700, 780, 220, 240), {0, 0, 1, 0.5f});
    const Pixels px = render();
    const Rgba redOnly = px.at(30, 30);
    EXPECT_NEAR(redOnly.r, 128, 3);
    const Rgba blue = px.at(70, 110);
    EXPECT_LT(blue.r, 3) << "the opaque square covers the red";
    EXPECT_GT(blue.b, 250);
    const Rgba greenOverBlue = px.at(120, 120);
    EXPECT_LT(greenOverBlue.r, 3);
    EXPECT_NEAR(greenOverBlue.g, 128, 3);
    EXPECT_NEAR(greenOverBlue.b, 128, 3);
    const Rgba far = px.at(350, 650);
    EXPECT_NEAR(far.r, 128, 3);
    // The label's ink shows on its left, not under the cover; the veil tints the cover.
    EXPECT_GT(inkIn(px, 50, 400, 250, 500).count, 100);
    EXPECT_EQ(inkIn(px, 251, 391, 460, 509).count, 0);
    const Rgba veiled = px.at(400, 450);
    EXPECT_LT(veiled.r, 3);
    EXPECT_NEAR(veiled.b, 128, 3);
}

TEST_F(UiRender, RepeatedCellsShareTheirBatchesWhereNothingOverlaps) {
    // Twelve score cells, each a rounded opaque box holding a translucent one with a digit:
    // four shadings, so four draws however many cells there are.
    for (int i = 0; i < 12; ++i) {
        GameObject& cell = at("cell", static_cast<float>(20 + i * 86), 1500, 80, 140);
        image(cell, {0.1f, 0.2f, 0.4f, 1}).setCornerRadius(10);
        GameObject& box = at("box", 10, 70, 60, 60, &cell);
        image(box, {0.2f, 0.3f, 0.5f, 0.8f});
        text(box, std::to_string(i % 10), 50, HorizontalAlignment::Center).setColor({1, 1, 1, 1});
    }
    render();
    EXPECT_EQ(renderer->lastDrawCalls(), 4);
}

TEST_F(UiRender, TheGlStateIsPutBackAsItWas) {
    image(at("red", 0, 0, 100, 100), {1, 0, 0, 1});
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glViewport(10, 20, 30, 40);
    glActiveTexture(GL_TEXTURE3);
    renderer->draw(kWidth, kHeight);
    ASSERT_GT(renderer->lastVertexCount(), 0);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(mask, GL_TRUE);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 10);
    EXPECT_EQ(viewport[3], 40);
    GLint value = -1;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &value);
    EXPECT_EQ(value, GL_TEXTURE3);
    glGetIntegerv(GL_CURRENT_PROGRAM, &value);
    EXPECT_EQ(value, 0);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &value);
    EXPECT_EQ(value, 0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace tenpin
