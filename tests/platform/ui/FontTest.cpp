// The fonts and the glyph atlas: the game's two fonts found in the build's assets folder, each
// character taken from the first font that has it (Latin from DejaVu Sans, Chinese and Japanese
// from WenQuanYi Micro Hei), a missing font logged with its path and replaced by the next font
// or the estimate, glyphs packed into the atlas until it is full; and texts laid out with the
// real advances and line height, through the layout rebuild.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/services/Resources.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace tenpin {
namespace {

namespace fs = std::filesystem;

// DejaVu Sans in its own units (2048 to the em).
constexpr float kEm = 2048.0f;
// Advances and line height as shares of the em, so multiplying by a pixel size gives the expected
// value: a W at 40 is 2025 / 2048 * 40, about 39.55 pixels, and a line is about 46.56 high.
constexpr float kAdvanceW = 2025.0f / kEm;
constexpr float kAdvanceI = 569.0f / kEm;
constexpr float kAdvanceSpace = 651.0f / kEm;
constexpr float kLineHeight = 2384.0f / kEm;

// The game's fonts, or a skip when the build has not copied them.
class GameFonts : public ::testing::Test {
  protected:
    void SetUp() override {
        fonts = FontLibrary::loadGameFonts();
        // Both faces are needed, since the tests address them by index. A skip raised here keeps
        // the test body from running, but it returns from this function only, so a derived SetUp
        // has to check for it.
        if (fonts->faceCount() < 2) {
            GTEST_SKIP() << "the build's assets folder " << Resources::assetsFolder()
                         << " lacks Fonts/ (fonts-dejavu-core, fonts-wqy-microhei)";
        }
    }
    std::unique_ptr<FontLibrary> fonts;
};

// The index is also the search order: a character that both fonts have is taken from face 0.
TEST_F(GameFonts, LoadsDejaVuFirstAndMicroHeiSecond) {
    EXPECT_EQ(fs::path(fonts->facePath(0)).filename(), "DejaVuSans.ttf");
    EXPECT_EQ(fs::path(fonts->facePath(1)).filename(), "wqy-microhei.ttc");
}

struct FallbackCase {
    const char* name;
    std::uint32_t codePoint;
    // Index in loading order, 0 for DejaVu Sans and 1 for Micro Hei.
    int face;  // -1: no face has it (the first face's missing-glyph box)
};

class GlyphFallback : public GameFonts, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(GlyphFallback, EachCharacterComesFromTheFirstFontThatHasIt) {
    const FallbackCase& c = GetParam();
    const FontLibrary::GlyphId id = fonts->glyphFor(c.codePoint);
    // Glyph 0 of a TrueType font is its missing-glyph box, so {0, 0} means that no face had the
    // character. The ink checks below are meant for real glyphs, hence the early return.
    if (c.face < 0) {
        EXPECT_EQ(id, (FontLibrary::GlyphId{0, 0}));
        return;
    }
    EXPECT_EQ(id.face, c.face);
    EXPECT_NE(id.glyph, 0u);
    const FontLibrary::Bitmap bm = fonts->rasterize(id, 40);
    EXPECT_GT(bm.width, 5);
    EXPECT_GT(bm.height, 5);
    int inked = 0;
    for (std::uint8_t p : bm.pixels) {
        // Counts the pixels with more than half coverage, so a bitmap of the right size that was
        // left empty or faintly smeared does not pass.
        inked += p > 128 ? 1 : 0;
    }
    EXPECT_GT(inked, 10) << "the glyph has ink";
}

INSTANTIATE_TEST_SUITE_P(
    Characters, GlyphFallback,
    ::testing::Values(FallbackCase{"latinCapital", 'X', 0}, FallbackCase{"slash", '/', 0},
                      FallbackCase{"digit", '7', 0}, FallbackCase{"eAcute", 0xE9, 0},
                      FallbackCase{"hanZhong", 0x4E2D, 1}, FallbackCase{"hanGuo", 0x56FD, 1},
                      FallbackCase{"hiraganaA", 0x3042, 1}, FallbackCase{"privateUse", 0xF8FF, -1}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(GameFonts, MetricsAreTheFirstFontsScaledToTheSize) {
    EXPECT_NEAR(fonts->advance('W', 40), kAdvanceW * 40, 1e-3f);
    EXPECT_NEAR(fonts->advance('i', 40), kAdvanceI * 40, 1e-3f);
    EXPECT_NEAR(fonts->advance(' ', 40), kAdvanceSpace * 40, 1e-3f);
    EXPECT_NEAR(fonts->advance('\t', 40), kAdvanceSpace * 40, 1e-3f) << "a tab is a space";
    EXPECT_NEAR(fonts->lineHeight(50), kLineHeight * 50, 1e-3f);
    // The exact ascent is not pinned down, just its range: at size 50 it lies between 35 and the
    // line height of about 58.2.
    EXPECT_GT(fonts->ascent(50), 0.7f * 50);
    EXPECT_LT(fonts->ascent(50), fonts->lineHeight(50));
    // A Chinese character is one em across in Micro Hei.
    EXPECT_NEAR(fonts->advance(0x4E2D, 40), 40.0f, 1.0f);
}

// A folder of assets with only the fonts named, copied from the build's folder.
class FontFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        // The real folder has to be read before setAssetsFolder redirects it below; copy takes the
        // fonts from there.
        source = Resources::assetsFolder();
        // The test's own name is part of the path, so the tests of this fixture do not share a
        // folder and cannot see each other's fonts.
        folder =
            fs::temp_directory_path() /
            ("tenpin-fonts-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder / "Fonts");
        Resources::setAssetsFolder(folder.string());
    }
    void TearDown() override {
        // The override is process-wide, so it is dropped before the folder goes; otherwise later
        // tests would look for their assets in a deleted folder. gtest runs TearDown after a
        // skipped or failed body too.
        Resources::clearAssetsFolder();
        fs::remove_all(folder);
    }
    bool copy(const char* file) {
        // With an error code the copy reports a missing source as false instead of throwing, which
        // lets the caller skip the test.
        std::error_code ec;
        fs::copy_file(fs::path(source) / "Fonts" / file, folder / "Fonts" / file, ec);
        return !ec;
    }
    std::string source;
    fs::path folder;
};

TEST_F(FontFolder, WithoutFontsTheMissingPathsAreLoggedAndTheEstimateServes) {
    LogCapture log;
    const auto fonts = FontLibrary::loadGameFonts();
    EXPECT_EQ(fonts->faceCount(), 0);
    EXPECT_TRUE(log.containsError((folder / "Fonts/DejaVuSans.ttf").string()));
    EXPECT_TRUE(log.containsError((folder / "Fonts/wqy-microhei.ttc").string()));
    // With no face to point at, the result is the default id, not the {0, 0} of a missing glyph in
    // a loaded font.
    EXPECT_EQ(fonts->glyphFor('A'), FontLibrary::GlyphId{});
    // The estimate gives a Latin letter half the size, a Chinese character the full size, and a
    // line exactly the size: 20, 40 and 40 at size 40.
    EXPECT_FLOAT_EQ(fonts->advance('A', 40), 20.0f);
    EXPECT_FLOAT_EQ(fonts->advance(0x4E2D, 40), 40.0f);
    EXPECT_FLOAT_EQ(fonts->lineHeight(40), 40.0f);
    // The id names a face that was never loaded; the answer is an empty bitmap.
    EXPECT_TRUE(fonts->rasterize({0, 36}, 40).pixels.empty());
}

TEST_F(FontFolder, WithoutTheChineseFontItsCharactersGetTheMissingGlyphBox) {
    if (!copy("DejaVuSans.ttf")) {
        GTEST_SKIP() << "no DejaVuSans.ttf in " << source << "/Fonts";
    }
    LogCapture log;
    const auto fonts = FontLibrary::loadGameFonts();
    ASSERT_EQ(fonts->faceCount(), 1);
    EXPECT_TRUE(log.containsError((folder / "Fonts/wqy-microhei.ttc").string()));
    // Face 0 is the last resort even though it lacks the character, so the text shows a box
    // instead of a gap.
    EXPECT_EQ(fonts->glyphFor(0x4E2D), (FontLibrary::GlyphId{0, 0}));
    EXPECT_EQ(fonts->glyphFor('A').face, 0);
}

// Found by the font fuzzer: a 436-byte font whose glyph box is enormous. Rasterising it made
// FreeType and the copy allocate about 1.7 GB at 24 pixels.
const unsigned char kHugeGlyphFont[] = {
    0x00, 0x01, 0x00, 0x00, 0x00, 0x08, 0x00, 0x80, 0x00, 0x03, 0x00, 0x00, 0x63, 0x6d, 0x61, 0x70,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x8c, 0x00, 0x00, 0x00, 0x34, 0x67, 0x6c, 0x79, 0x66,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xc0, 0x00, 0x00, 0x00, 0x44, 0x68, 0x65, 0x61, 0x64,
    0x00, 0x00, 0x00, 0x2a, 0x00, 0x00, 0x01, 0x04, 0x00, 0x00, 0x00, 0x36, 0x68, 0x68, 0x65, 0x61,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x3c, 0x00, 0x00, 0x00, 0x24, 0x68, 0x6d, 0x74, 0x78,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x60, 0x00, 0x00, 0x00, 0x08, 0x6c, 0x6f, 0x63, 0x61,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x68, 0x00, 0x00, 0x00, 0x0c, 0x6d, 0x61, 0x78, 0x70,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x74, 0x00, 0x00, 0x00, 0x20, 0x70, 0x6f, 0x73, 0x74,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x94, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x01,
    0x00, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x0c, 0x00, 0x04, 0x00, 0x28, 0x00, 0x00, 0x00, 0x06,
    0x00, 0x04, 0x00, 0x01, 0x00, 0x02, 0x00, 0x41, 0x00, 0x67, 0xff, 0xff, 0x00, 0x00, 0x00, 0x41,
    0x00, 0x67, 0xff, 0xff, 0xff, 0xc0, 0xff, 0x9a, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x32, 0x00, 0x00, 0x01, 0xc2, 0x02, 0xbc, 0x00, 0x03, 0x00, 0x00, 0x01, 0x01,
    0x01, 0x3d, 0x00, 0x32, 0x00, 0x00, 0x01, 0x90, 0x00, 0x00, 0x00, 0x00, 0x02, 0xbc, 0x00, 0x00,
    0xfd, 0x44, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x02, 0x58, 0x02, 0xbc, 0x00, 0x02,
    0x00, 0x00, 0x01, 0x01, 0x01, 0x00, 0x00, 0x01, 0x2c, 0x01, 0x2c, 0x00, 0x00, 0x02, 0xbc, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x32, 0x00, 0x00, 0x01, 0xc2, 0x02, 0xbc, 0x00, 0x03,
    0x00, 0x00, 0x01, 0x01, 0x01, 0x01, 0x00, 0x12, 0x00, 0x00, 0x01, 0x90, 0x00, 0x00, 0x00, 0x00,
    0x02, 0xbc, 0x00, 0x00, 0xfd, 0x44, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x02, 0x58,
    0x02, 0xbc, 0x00, 0x02, 0x00, 0x00, 0x01, 0x01, 0x01, 0x00, 0x00, 0x01, 0x2c, 0x01, 0x2c, 0x00,
    0x03, 0x20, 0xff, 0x38, 0x00, 0x5a, 0x02, 0x58, 0x00, 0x00, 0x00, 0x00, 0x02, 0x58, 0x00, 0x01,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02,
    0x01, 0xf4, 0x00, 0x32, 0x02, 0x58, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x24,
    0x00, 0x00, 0x00, 0x44, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x04, 0x00, 0x01, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x74, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,
    0x94, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00,
};

TEST(FontLibrary, AGlyphFarLargerThanItsSizeIsLeftBlank) {
    const fs::path file = fs::temp_directory_path() / "tenpin-huge-glyph.ttf";
    {
        // Binary mode keeps the bytes unchanged on every platform, and the inner scope ends with
        // the file closed, so addFace reads it complete.
        std::FILE* f = std::fopen(file.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(kHugeGlyphFont, 1, sizeof kHugeGlyphFont, f);
        std::fclose(f);
    }
    FontLibrary fonts;
    LogCapture log;
    // The font has to load: the limit under test applies when a glyph is rasterised, not when the
    // face is added.
    ASSERT_TRUE(fonts.addFace(file.string()));
    // The list mixes letters, a space, a Chinese character and the highest Unicode code point, so
    // both mapped characters and fallbacks go through the rasteriser.
    for (std::uint32_t codePoint : {0x41u, 0x67u, 0x20u, 0x4E2Du, 0x10FFFFu}) {
        const FontLibrary::Bitmap b = fonts.rasterize(fonts.glyphFor(codePoint), 24);
        // At size 24 the bound is 8 * 24 + 64 = 256 pixels a side. A blank bitmap, 0 by 0, meets
        // it as well.
        EXPECT_LE(b.width, 8 * 24 + 64) << codePoint;
        EXPECT_LE(b.height, 8 * 24 + 64) << codePoint;
    }
    fs::remove(file);
}

TEST(FontLibrary, AFileThatIsNotAFontIsRefusedWithItsPath) {
    const fs::path junk = fs::temp_directory_path() / "tenpin-not-a-font.ttf";
    {
        std::FILE* f = std::fopen(junk.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("this is not a font", f);
        std::fclose(f);
    }
    FontLibrary fonts;
    LogCapture log;
    // Two ways to fail: a file that exists but cannot be parsed, and a path with no file. Both
    // return false and log the path, and neither takes up a face index.
    EXPECT_FALSE(fonts.addFace(junk.string()));
    EXPECT_FALSE(fonts.addFace("/nonexistent/font.ttf"));
    EXPECT_TRUE(log.containsError(junk.string()));
    EXPECT_TRUE(log.containsError("/nonexistent/font.ttf"));
    EXPECT_EQ(fonts.faceCount(), 0);
    fs::remove(junk);
}

TEST_F(GameFonts, TheAtlasPacksEachGlyphOnceUntilItIsFull) {
    GlyphAtlas atlas(128);
    const FontLibrary::GlyphId x = fonts->glyphFor('X');
    // A null entry means there was no room, so the pointer is checked before use. Asking again for
    // the same glyph and size returns the same entry and adds nothing to the count.
    const GlyphAtlas::Entry* first = atlas.find(*fonts, x, 40);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(atlas.find(*fonts, x, 40), first) << "cached";
    EXPECT_EQ(atlas.glyphCount(), 1);
    // Its pixels are in the image where the entry says.
    const int x0 = static_cast<int>(first->u0 * 128.0f);
    // The entry stores its position as a fraction of the atlas side, so multiplying by 128 gives
    // the pixel column and row.
    const int y0 = static_cast<int>(first->v0 * 128.0f);
    int inked = 0;
    for (int y = y0; y < y0 + first->height; ++y) {
        for (int xx = x0; xx < x0 + first->width; ++xx) {
            // One byte per pixel, row after row, 128 to a row.
            inked += atlas.pixels()[static_cast<std::size_t>(y * 128 + xx)] > 128 ? 1 : 0;
        }
    }
    EXPECT_GT(inked, 20);
    // A space has no bitmap and takes no room.
    const GlyphAtlas::Entry* space = atlas.find(*fonts, fonts->glyphFor(' '), 40);
    // A blank glyph still gets an entry, with width 0, which keeps it distinct from the null of a
    // full atlas.
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->width, 0);

    // Big glyphs fill a small atlas; then it says so, and starts again when cleared.
    const GlyphAtlas::Entry* last = first;
    // last starts out non-null just to enter the loop, which stops at the first refusal. It is
    // null afterwards only if a letter found no room in the 128 by 128 image.
    for (std::uint32_t cp = 'A'; cp <= 'Z' && last != nullptr; ++cp) {
        last = atlas.find(*fonts, fonts->glyphFor(cp), 60);
    }
    EXPECT_EQ(last, nullptr);
    EXPECT_TRUE(atlas.full());
    atlas.clear();
    EXPECT_FALSE(atlas.full());
    // X is looked up afresh after the clear; the entries obtained before it are not used again.
    EXPECT_NE(atlas.find(*fonts, x, 40), nullptr);
    int from = 0;
    int to = 0;
    // Packing X again has changed rows of the image. Taking the range also resets it, so the
    // second call has nothing to report.
    EXPECT_TRUE(atlas.takeDirtyRows(from, to));
    EXPECT_FALSE(atlas.takeDirtyRows(from, to)) << "taken";
}

// Texts in a runtime that serves the game's fonts.
class RealMetrics : public GameFonts {
  protected:
    void SetUp() override {
        GameFonts::SetUp();
        // The skip in the base SetUp does not stop this function, so it is checked here before the
        // scene is set up.
        if (IsSkipped()) {
            return;
        }
        scene = &rt.createScene("ui");
        // From here on, texts in this runtime measure with the loaded fonts instead of the
        // estimate. The tests create their labels after this point.
        FontLibrary::install(rt);
    }
    // Sets no font size, so the expectations count on Text's default being 40. The height of 10 is
    // a placeholder: the tests read heights from preferredHeight or after a layout rebuild.
    Text& label(const std::string& text, float width, GameObject* parent = nullptr) {
        GameObject& obj = scene->createObject("label", parent ? &parent->transform() : nullptr);
        obj.addComponent<RectTransform>()->setSize({width, 10});
        auto* t = obj.addComponent<Text>();
        t->setText(text);
        t->setWrap(true);
        return *t;
    }
    Runtime rt;
    Scene* scene = nullptr;
};

TEST_F(RealMetrics, LinesBreakAtTheRealAdvancesAndTakeTheRealLineHeight) {
    // Four Ws are 158 pixels at 40, twice the estimate's 80: two words no longer share a line
    // 200 wide. Narrow is's fit many more than the estimate allows.
    struct Case {
        const char* text;
        float width;
        int lines, estimated;
    };
    // Real against estimated widths: "WWWW WWWW" is about 329 against 9 * 20 = 180, so at 200 it
    // takes two lines instead of one. Twenty is are about 222 against 400, so at 300 they take one
    // instead of two. In the third case the newline forces two lines either way, and the empty
    // text has none.
    for (const Case c : {Case{"WWWW WWWW", 200, 2, 1}, Case{"iiiiiiiiiiiiiiiiiiii", 300, 1, 2},
                         Case{"WWWW WWWW\nii", 400, 2, 2}, Case{"", 100, 0, 0}}) {
        SCOPED_TRACE(c.text);
        Text& t = label(c.text, c.width);
        EXPECT_EQ(t.lineCount(c.width), c.lines);
        // This static function is given no runtime and so keeps to the estimate, while lineCount
        // on the text uses the installed fonts.
        EXPECT_EQ(Text::wrappedLineCount(c.text, 40, c.width), c.estimated);
        // No width is passed, so the wrapping follows the rect's own width, which label set to
        // c.width.
        EXPECT_NEAR(t.preferredHeight(), kLineHeight * 40 * static_cast<float>(c.lines), 1e-3f);
        for (const ui::TextLine& line : t.lines(c.width)) {
            EXPECT_LE(line.width, c.width);
        }
    }
    const std::vector<ui::TextLine> lines = label("WWWW WWWW", 400).lines(400);
    ASSERT_EQ(lines.size(), 1u);
    // Eight Ws and the space between them: 8 * 39.55 + 12.71, about 329.1, which fits in 400.
    EXPECT_NEAR(lines[0].width, (8 * kAdvanceW + kAdvanceSpace) * 40, 1e-2f);
}

TEST_F(RealMetrics, MixedLatinAndChineseWrapsAtTheWideCharacters) {
    // "Score 中文字" at 40: "Score" is about 112 pixels, each Chinese character 40.
    Text& t = label("Score \xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97", 200);
    const std::vector<ui::TextLine> lines = t.lines(200);
    ASSERT_EQ(lines.size(), 2u);
    // begin and end are byte offsets into the UTF-8 text, where each of these characters takes
    // three bytes. "Score " and the first one need about 165 of the 200 pixels; a second would
    // reach 205, so the line breaks between two Chinese characters without a space.
    EXPECT_EQ(t.text().substr(lines[0].begin, lines[0].end - lines[0].begin), "Score \xE4\xB8\xAD");
    EXPECT_EQ(t.text().substr(lines[1].begin, lines[1].end - lines[1].begin),
              "\xE6\x96\x87\xE5\xAD\x97");
}

TEST_F(RealMetrics, TheLayoutRebuildStacksWrappedTextsAtTheirRealHeights) {
    GameObject& content = scene->createObject("InfoContent");
    auto* rect = content.addComponent<RectTransform>();
    // Less 10 of padding on each side, 200 remain for the texts. The height of 10 is replaced by
    // the rebuild.
    rect->setSize({220, 10});
    auto* group = content.addComponent<VerticalLayoutGroup>();
    group->setPadding({10, 10, 20, 30});
    group->setSpacing(8);
    // Widens the labels from 10 to 200. The widths have to be settled before the heights are
    // taken: wrapped at 10, the texts would need many more lines.
    group->setChildForceExpandWidth(true);
    Text& title = label("WWWW WWWW", 10, &content);  // two lines at 200
    Text& body = label("iiii iiii", 10, &content);   // one line
    LayoutRebuilder::forceRebuildLayoutImmediate(*rect);

    const float line = kLineHeight * 40;
    EXPECT_NEAR(title.getComponent<RectTransform>()->size().y, 2 * line, 1e-3f);
    EXPECT_NEAR(body.getComponent<RectTransform>()->size().y, line, 1e-3f);
    // Top padding, two title lines, spacing, one body line and bottom padding: 58 + 3 * 46.5625 =
    // 197.6875.
    EXPECT_NEAR(rect->size().y, 20 + 2 * line + 8 + line + 30, 1e-3f);
    // The estimate would have made the title one line 40 high.
    const CanvasRect titleRect = title.getComponent<RectTransform>()->worldRect();
    const CanvasRect bodyRect = body.getComponent<RectTransform>()->worldRect();
    // y grows upwards, so the title's y is its lower edge and the body's y + height its upper
    // edge; the gap between them is the spacing.
    EXPECT_NEAR(titleRect.y - (bodyRect.y + bodyRect.height), 8.0f, 1e-3f);
    // Top and bottom padding differ, 20 and 30, so swapping them would fail here although the
    // total height stayed the same.
    EXPECT_NEAR(rect->worldRect().max().y - titleRect.max().y, 20.0f, 1e-3f);
}

}  // namespace
}  // namespace tenpin
