// Texts and images as data: defaults, clamping into range, refusal of non-finite values, and a
// text's line count and preferred height (estimated line breaking).
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tests/support/CaseName.h"

namespace tenpin {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class TextImageFixture : public ::testing::Test {
  protected:
    TextImageFixture()
        : scene(rt.createScene("ui")),
          label(*scene.createObject("score_1").addComponent<Text>()),
          bar(*scene.createObject("barImg").addComponent<Image>()) {}
    Runtime rt;
    Scene& scene;
    Text& label;
    Image& bar;
};

TEST_F(TextImageFixture, DefaultsAreAnEmptyWhiteLabelAndAFullWhiteImage) {
    EXPECT_EQ(label.text(), "");
    EXPECT_EQ(label.color(), Vector4(1, 1, 1, 1));
    EXPECT_FLOAT_EQ(label.fontSize(), 40.0f);
    EXPECT_EQ(label.alignment(), HorizontalAlignment::Left);
    EXPECT_EQ(bar.color(), Vector4(1, 1, 1, 1));
    EXPECT_FLOAT_EQ(bar.fillAmount(), 1.0f);
    EXPECT_EQ(bar.texture(), nullptr);
}

struct ClampCase {
    float given;
    float kept;  // NaN: refused, the previous value stays
};

class FillAmount : public TextImageFixture, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(FillAmount, IsClampedIntoZeroToOneAndNonFiniteIsRefused) {
    bar.setFillAmount(0.25f);
    LogCapture log;
    bar.setFillAmount(GetParam().given);
    const bool refused = std::isnan(GetParam().kept);
    EXPECT_FLOAT_EQ(bar.fillAmount(), refused ? 0.25f : GetParam().kept);
    EXPECT_EQ(log.errors().size(), refused ? 1u : 0u);
    if (refused) {
        EXPECT_TRUE(log.containsError("barImg"));
    }
}

INSTANTIATE_TEST_SUITE_P(Values, FillAmount,
                         ::testing::Values(ClampCase{0.6f, 0.6f}, ClampCase{0.0f, 0.0f},
                                           ClampCase{1.0f, 1.0f}, ClampCase{-0.3f, 0.0f},
                                           ClampCase{1.7f, 1.0f}, ClampCase{kNaN, kNaN},
                                           ClampCase{kInf, kNaN}, ClampCase{-kInf, kNaN}),
                         [](const ::testing::TestParamInfo<ClampCase>& c) {
                             const ClampCase& v = c.param;
                             if (std::isnan(v.kept)) {
                                 return test::nameOf(v.given) + "Refused";
                             }
                             return test::nameOf(v.given) +
                                    (v.given == v.kept ? "Kept"
                                                       : "ClampedTo" + test::nameOf(v.kept));
                         });

TEST_F(TextImageFixture, ColoursAreClampedPerChannelAndNonFiniteOnesRefused) {
    label.setColor({0.2f, 1.5f, -0.5f, 0.5f});
    EXPECT_EQ(label.color(), Vector4(0.2f, 1.0f, 0.0f, 0.5f));
    bar.setColor({2.0f, 0.5f, 0.25f, -1.0f});
    EXPECT_EQ(bar.color(), Vector4(1.0f, 0.5f, 0.25f, 0.0f));

    LogCapture log;
    label.setColor({0, 0, kNaN, 1});
    bar.setColor({kInf, 0, 0, 1});
    EXPECT_EQ(log.errors().size(), 2u);
    EXPECT_EQ(label.color(), Vector4(0.2f, 1.0f, 0.0f, 0.5f));
    EXPECT_EQ(bar.color(), Vector4(1.0f, 0.5f, 0.25f, 0.0f));
}

TEST_F(TextImageFixture, FontSizeMustBeFiniteAndPositive) {
    LogCapture log;
    for (float bad : {0.0f, -12.0f, kNaN, kInf}) {
        label.setFontSize(bad);
    }
    EXPECT_EQ(log.errors().size(), 4u);
    EXPECT_FLOAT_EQ(label.fontSize(), 40.0f);
    label.setFontSize(56.5f);
    EXPECT_FLOAT_EQ(label.fontSize(), 56.5f);
}

TEST_F(TextImageFixture, AnImageSharesItsTexture) {
    auto bowl = std::make_shared<Texture>("UI/bar", 512, 32);
    bar.setTexture(bowl);
    EXPECT_EQ(bar.texture(), bowl);
    EXPECT_EQ(bowl.use_count(), 2);
}

struct LineCase {
    const char* text;
    float width;  // 0: no wrapping
    int lines;    // at font size 40: 20 px per narrow character, 40 per wide one
};

class LineCount : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineCount, CountsParagraphsAndEstimatedWraps) {
    EXPECT_EQ(Text::wrappedLineCount(GetParam().text, 40.0f, GetParam().width), GetParam().lines)
        << "\"" << GetParam().text << "\" at " << GetParam().width << " px";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LineCount,
    ::testing::Values(LineCase{"", 0, 0}, LineCase{"", 200, 0}, LineCase{"X", 0, 1},
                      LineCase{"YOU ARE WINNER", 0, 1}, LineCase{"a\nb", 0, 2},
                      LineCase{"a\n", 0, 2}, LineCase{"\n\n", 0, 3},
                      // 10 narrow characters fit in 200 px.
                      LineCase{"0123456789", 200, 1}, LineCase{"0123456789a", 200, 2},
                      // Breaks at spaces: "hello" / "world" / "again".
                      LineCase{"hello world again", 200, 3},
                      // "abcd efgh" is 9 characters and fits; the space is not carried over.
                      LineCase{"abcd efgh ij", 200, 2},
                      // A word longer than the line breaks inside it: 25 characters, 3 lines.
                      LineCase{"abcdefghijklmnopqrstuvwxy", 200, 3},
                      // Wide characters are one font size across and break anywhere: 5 a line.
                      LineCase{"\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xBD\xA0"
                               "\xE5\xA5\xBD",
                               200, 2},
                      // Each paragraph wraps on its own.
                      LineCase{"0123456789a\nb", 200, 3},
                      // Each byte of a malformed sequence counts as one narrow character.
                      LineCase{"\xE4\xBD"
                               "12345678",
                               200, 1},
                      LineCase{"\xE4\xBD"
                               "123456789",
                               200, 2}),
    [](const ::testing::TestParamInfo<LineCase>& c) {
        // The text's letters and digits as they are, a space "_", a line break "Nl", any other
        // byte by its hex value.
        std::string text;
        for (const char* p = c.param.text; *p != '\0'; ++p) {
            const auto b = static_cast<unsigned char>(*p);
            if (std::isalnum(b)) {
                text += *p;
            } else if (*p == ' ') {
                text += '_';
            } else if (*p == '\n') {
                text += "Nl";
            } else {
                char hex[4];
                std::snprintf(hex, sizeof hex, "x%02X", b);
                text += hex;
            }
        }
        return (text.empty() ? std::string("Empty") : "Text_" + text) + "_Width" +
               test::nameOf(c.param.width);
    });

TEST_F(TextImageFixture, PreferredHeightIsFontSizeTimesLinesAtTheRectWidth) {
    label.setFontSize(50.0f);
    label.setText("Not enough coins.\nWatch a video for more?");
    EXPECT_FLOAT_EQ(label.preferredHeight(), 100.0f) << "no wrap: two paragraphs";
    label.setWrap(true);
    EXPECT_FLOAT_EQ(label.preferredHeight(), 100.0f) << "no rect: nothing to wrap at";
    label.gameObject().addComponent<RectTransform>()->setSize({500, 0});
    // 500 px is 20 narrow characters at 50: "Not enough coins." (17) / "Watch a video for" (17)
    // / "more?".
    EXPECT_EQ(label.lineCount(500.0f), 3);
    EXPECT_FLOAT_EQ(label.preferredHeight(), 150.0f);
    label.setText("");
    EXPECT_FLOAT_EQ(label.preferredHeight(), 0.0f);
}

}  // namespace
}  // namespace tenpin
