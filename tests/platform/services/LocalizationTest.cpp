// The localisation table: every term the menus ask for, in English and in Chinese, the
// language that picks the column, and what a missing term or a broken table shows.
#include "platform/services/Localization.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/services/Resources.h"

namespace tenpin {
namespace {

// The terms the menus translate: the matching screen's and the statistics screen's, and the
// scene's own texts (the help card, the notices, the result screen).
constexpr const char* kTerms[] = {
    "MATCHING",      "NetOffInfo",   "BEST SCORE", "TotalStrike",    "BowlingTurkey",
    "AverageScore",  "WinRate",      "YOU",        "HOW TO PLAY",    "HelpText",
    "TouchToBegin",  "GET READY",    "YOUR SCORE", "BestScoreTitle", "RIVAL SCORE",
    "STRIKE REWARD", "WINNER BONUS", "OK",         "SaveFailing",    "SaveInUse"};

// Each language gets a fresh LogCapture that stays open over load and every lookup, so one check
// at the end of the pass sees complaints from both.
TEST(LocalizationTest, TheShippedTableHasEveryTermInBothLanguages) {
    for (Language language : {Language::English, Language::ChineseSimplified}) {
        LogCapture log;
        const Localization table = Localization::load(language);
        for (const char* term : kTerms) {
            const std::string text = table.text(term);
            // This check alone would not notice a missing term, because a lookup then returns the
            // key, which is not empty. The log check after the loop catches that case.
            EXPECT_FALSE(text.empty()) << term;
            // One ideograph anywhere in the text is enough, so mixed text passes. For example 胜率
            // begins with the bytes e8 83 9c, and e8 is in the set, while a text that fell back to
            // plain English letters has none of them.
            if (language == Language::ChineseSimplified) {
                // CJK ideographs start with these bytes in UTF-8.
                EXPECT_NE(text.find_first_of("\xe4\xe5\xe6\xe7\xe8\xe9"), std::string::npos)
                    << term << " has no Chinese characters: " << text;
            }
        }
        // Falling back to English or to the key logs an error, so an empty log means that every
        // term had its own text in this language.
        EXPECT_TRUE(log.errors().empty())
            << "the table at " << Resources::assetsFolder() << " lacks terms";
    }
}

TEST(LocalizationTest, ChineseOfAnyVariantReadsTheChineseTexts) {
    struct Case {
        Language language;
        std::string_view column;
    };
    // There is one Chinese column, so all three Chinese variants share it. A language without a
    // column, such as French, and an unknown one both read English.
    const Case cases[] = {
        {Language::ChineseSimplified, Localization::kChinese},
        {Language::ChineseTraditional, Localization::kChinese},
        {Language::Chinese, Localization::kChinese},
        {Language::English, Localization::kEnglish},
        {Language::French, Localization::kEnglish},
        {Language::Unknown, Localization::kEnglish},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Localization::columnFor(c.language), c.column)
            << SystemLanguage::name(c.language);
    }
}

TEST(LocalizationTest, LookupsGiveTheLanguagesTextAndFallBackVisibly) {
    // OnlyEnglish has no zh-Hans text on purpose, so that the Chinese table has something to fall
    // back from.
    const char* json = R"({
        "WinRate": {"en": "Win Rate", "zh-Hans": "胜率"},
        "OnlyEnglish": {"en": "Only English"}
    })";
    const auto zh = Localization::parse(json, Language::ChineseSimplified);
    const auto en = Localization::parse(json, Language::English);
    // parse gives an optional, so both results must hold a table before the lookups below
    // dereference them.
    ASSERT_TRUE(zh && en);
    EXPECT_EQ(zh->text("WinRate"), "胜率");
    EXPECT_EQ(en->text("WinRate"), "Win Rate");

    LogCapture log;
    // The fallback goes from the language's column to English and then to the key itself, and both
    // steps log an error.
    EXPECT_EQ(zh->text("OnlyEnglish"), "Only English");
    EXPECT_TRUE(log.containsError("no zh-Hans text for \"OnlyEnglish\""));
    EXPECT_EQ(en->text("NoSuchTerm"), "NoSuchTerm") << "a missing term shows its key";
    EXPECT_TRUE(log.containsError("no text for the term \"NoSuchTerm\""));
}

TEST(LocalizationTest, ABrokenOrMissingTableIsLoggedAndShowsKeys) {
    // In order: text that is not JSON, an array where an object is needed at the top, a term whose
    // value is a string instead of an object, and a text that is a number.
    const char* broken[] = {"{not json", "[1, 2]", R"({"WinRate": "Win Rate"})",
                            R"({"WinRate": {"en": 3}})"};
    for (const char* json : broken) {
        LogCapture log;
        EXPECT_FALSE(Localization::parse(json, Language::English).has_value()) << json;
        EXPECT_FALSE(log.errors().empty()) << json;
    }
    // The folder outlives this test, so it must be cleared at the end or later tests would look
    // for their assets there.
    Resources::setAssetsFolder("/nonexistent-tenpin-assets");
    LogCapture log;
    // Unlike parse, load hands back a table even when it fails, so callers can go on asking for
    // terms.
    const Localization empty = Localization::load(Language::English);
    EXPECT_TRUE(log.containsError("missing \"Localization/Strings\""));
    EXPECT_EQ(empty.text("WinRate"), "WinRate");
    Resources::clearAssetsFolder();
}

TEST(LocalizationTest, TheRuntimeKeepsOneTableForTheSystemLanguage) {
    Runtime rt;
    const Localization& first = Localization::of(rt);
    // The addresses are compared, not the contents: a second load would give an equal table at
    // another place.
    EXPECT_EQ(&Localization::of(rt), &first) << "loaded once, then kept by the runtime";
    EXPECT_EQ(first.language(), SystemLanguage::current());
    // translate is given no runtime, yet it must agree with the table kept by rt.
    EXPECT_EQ(Localization::translate("WinRate"), first.text("WinRate"));
}

}  // namespace
}  // namespace tenpin
