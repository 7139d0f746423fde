// The system language from locale names and from the locale environment, by the names the game
// compares.
#include "platform/services/SystemLanguage.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace tenpin {
namespace {

TEST(SystemLanguageTest, LocaleNamesMapToLanguages) {
    struct Case {
        const char* locale;
        const char* language;
    };
    // For Chinese the region or script picks the variant: CN, SG and Hans are simplified, TW, HK
    // and Hant traditional, and a bare zh stays plain Chinese. Letter case, the codeset after the
    // dot and the modifier after the at sign make no difference, so ZH_cn.utf8 reads like zh_CN.
    // C, POSIX, an empty name and unlisted codes give Unknown.
    const Case cases[] = {
        {"zh_CN.UTF-8", "ChineseSimplified"},
        {"zh_SG", "ChineseSimplified"},
        {"zh-Hans", "ChineseSimplified"},
        {"zh_TW.Big5", "ChineseTraditional"},
        {"zh_HK.UTF-8", "ChineseTraditional"},
        {"zh-Hant-TW", "ChineseTraditional"},
        {"zh", "Chinese"},
        {"ZH_cn.utf8", "ChineseSimplified"},
        {"en_US.UTF-8", "English"},
        {"en_GB@euro", "English"},
        {"de_DE.UTF-8", "German"},
        {"pt_BR", "Portuguese"},
        {"nb_NO.UTF-8", "Norwegian"},
        {"ja_JP.eucJP", "Japanese"},
        {"C", "Unknown"},
        {"C.UTF-8", "Unknown"},
        {"POSIX", "Unknown"},
        {"", "Unknown"},
        {"xx_YY", "Unknown"},
        {"tlh", "Unknown"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SystemLanguage::name(SystemLanguage::fromLocale(c.locale)), c.language)
            << c.locale;
    }
}

TEST(SystemLanguageTest, TheEnvironmentIsReadInGettextsOrder) {
    using Env = std::map<std::string, std::string>;
    struct Case {
        Env env;
        const char* language;
    };
    // LC_ALL beats LC_MESSAGES, which beats LANG, and an empty variable counts as unset. LANGUAGE
    // is a colon-separated list that goes before them, but only when they name a real locale. In
    // ":de:en" the empty first entry is skipped and de gives German.
    const Case cases[] = {
        {{{"LANG", "zh_CN.UTF-8"}}, "ChineseSimplified"},
        {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "zh_TW.UTF-8"}}, "ChineseTraditional"},
        {{{"LC_MESSAGES", "zh_TW.UTF-8"}, {"LC_ALL", "fr_FR.UTF-8"}}, "French"},
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "zh_CN:en_US"}}, "ChineseSimplified"},
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", ":de:en"}}, "German"},
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", ""}}, "English"},
        // In the plain locale gettext ignores LANGUAGE; so does the language test.
        {{{"LANG", "C"}, {"LANGUAGE", "zh_CN"}}, "Unknown"},
        {{{"LANGUAGE", "zh_CN"}}, "Unknown"},
        {{{"LC_ALL", ""}, {"LANG", "ko_KR.UTF-8"}}, "Korean"},
        {{}, "Unknown"},
    };
    for (const Case& c : cases) {
        // The lookup is passed in, so the cases never touch the real environment. Like getenv it
        // returns null for an unset variable, which keeps unset apart from empty. The returned
        // pointer belongs to the case's map and stays valid during the call.
        const Language got = SystemLanguage::fromEnvironment([&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        });
        // Lists the case's variables so that a failure shows which environment caused it.
        std::string described;
        for (const auto& [k, v] : c.env) {
            described += k + "=" + v + " ";
        }
        EXPECT_EQ(SystemLanguage::name(got), c.language) << described;
    }
}

}  // namespace
}  // namespace tenpin
