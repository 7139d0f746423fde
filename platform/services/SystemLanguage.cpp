/*
 * Works out the player's language from a locale name. current() gets its input from the browser or
 * from the environment; fromEnvironment() settles which variable counts, and both routes end in
 * fromLocale(), which cuts the name into a language code and a rest and looks the code up in a
 * table. Chinese alone goes on to chineseVariant(), where script or region decides. Nothing is
 * cached, so each call reads its source again.
 */
#include "platform/services/SystemLanguage.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#endif

#include <array>
#include <cctype>
#include <cstdlib>
#include <string>
#include <utility>

namespace tenpin {
namespace {

struct Entry {
    Language language;
    std::string_view name;
};

// The count is written out, so it has to change with the enumeration: a spare slot would be filled
// with the first language and an empty name, and a value without a row is named "Unknown" by
// name().
constexpr std::array<Entry, 43> kNames{{
    {Language::Afrikaans, "Afrikaans"},
    {Language::Arabic, "Arabic"},
    {Language::Basque, "Basque"},
    {Language::Belarusian, "Belarusian"},
    {Language::Bulgarian, "Bulgarian"},
    {Language::Catalan, "Catalan"},
    {Language::Chinese, "Chinese"},
    {Language::Czech, "Czech"},
    {Language::Danish, "Danish"},
    {Language::Dutch, "Dutch"},
    {Language::English, "English"},
    {Language::Estonian, "Estonian"},
    {Language::Faroese, "Faroese"},
    {Language::Finnish, "Finnish"},
    {Language::French, "French"},
    {Language::German, "German"},
    {Language::Greek, "Greek"},
    {Language::Hebrew, "Hebrew"},
    {Language::Hungarian, "Hungarian"},
    {Language::Icelandic, "Icelandic"},
    {Language::Indonesian, "Indonesian"},
    {Language::Italian, "Italian"},
    {Language::Japanese, "Japanese"},
    {Language::Korean, "Korean"},
    {Language::Latvian, "Latvian"},
    {Language::Lithuanian, "Lithuanian"},
    {Language::Norwegian, "Norwegian"},
    {Language::Polish, "Polish"},
    {Language::Portuguese, "Portuguese"},
    {Language::Romanian, "Romanian"},
    {Language::Russian, "Russian"},
    {Language::SerboCroatian, "SerboCroatian"},
    {Language::Slovak, "Slovak"},
    {Language::Slovenian, "Slovenian"},
    {Language::Spanish, "Spanish"},
    {Language::Swedish, "Swedish"},
    {Language::Thai, "Thai"},
    {Language::Turkish, "Turkish"},
    {Language::Ukrainian, "Ukrainian"},
    {Language::Vietnamese, "Vietnamese"},
    {Language::ChineseSimplified, "ChineseSimplified"},
    {Language::ChineseTraditional, "ChineseTraditional"},
    {Language::Unknown, "Unknown"},
}};

// ISO 639 codes (and the old ones some systems still use).
constexpr std::array<std::pair<std::string_view, Language>, 47> kCodes{{
    {"af", Language::Afrikaans},     {"ar", Language::Arabic},
    {"eu", Language::Basque},        {"be", Language::Belarusian},
    {"bg", Language::Bulgarian},     {"ca", Language::Catalan},
    {"zh", Language::Chinese},       {"cs", Language::Czech},
    {"da", Language::Danish},        {"nl", Language::Dutch},
    {"en", Language::English},       {"et", Language::Estonian},
    {"fo", Language::Faroese},       {"fi", Language::Finnish},
    {"fr", Language::French},        {"de", Language::German},
    {"el", Language::Greek},         {"he", Language::Hebrew},
    {"iw", Language::Hebrew},        {"hu", Language::Hungarian},
    {"is", Language::Icelandic},     {"id", Language::Indonesian},
    {"in", Language::Indonesian},    {"it", Language::Italian},
    {"ja", Language::Japanese},      {"ko", Language::Korean},
    {"lv", Language::Latvian},       {"lt", Language::Lithuanian},
    {"nb", Language::Norwegian},     {"nn", Language::Norwegian},
    {"no", Language::Norwegian},     {"pl", Language::Polish},
    {"pt", Language::Portuguese},    {"ro", Language::Romanian},
    {"ru", Language::Russian},       {"sr", Language::SerboCroatian},
    {"hr", Language::SerboCroatian}, {"bs", Language::SerboCroatian},
    {"sh", Language::SerboCroatian}, {"sk", Language::Slovak},
    {"sl", Language::Slovenian},     {"es", Language::Spanish},
    {"sv", Language::Swedish},       {"th", Language::Thai},
    {"tr", Language::Turkish},       {"uk", Language::Ukrainian},
    {"vi", Language::Vietnamese},
}};

// Codes and variant parts are compared with lower-case literals, so input in any case has to pass
// through here first. The cast to unsigned char matters because tolower is undefined for negative
// values other than EOF.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// "C", "POSIX" and "C.UTF-8" name no language.
bool isPlainLocale(std::string_view locale) {
    return locale == "C" || locale == "POSIX" || locale.starts_with("C.");
}

// The first part that decides wins, so a script standing before a region overrides it: "hant_cn"
// is traditional although "cn" alone is simplified. Unrecognised parts are skipped, and if none
// decides the result is plain Chinese. The text must already be in lower case.
Language chineseVariant(std::string_view rest) {
    // rest: the parts after the language, separated by '_' or '-': a script and/or a region.
    std::size_t start = 0;
    while (start < rest.size()) {
        std::size_t end = rest.find_first_of("_-", start);
        if (end == std::string_view::npos) {
            end = rest.size();
        }
        const std::string_view part = rest.substr(start, end - start);
        if (part == "hans" || part == "cn" || part == "sg" || part == "my") {
            return Language::ChineseSimplified;
        }
        if (part == "hant" || part == "tw" || part == "hk" || part == "mo") {
            return Language::ChineseTraditional;
        }
        // Steps over the separator. After the last part start is one past the size, which ends the
        // loop.
        start = end + 1;
    }
    return Language::Chinese;
}

}  // namespace

// Traced for "zh_TW.UTF-8": the encoding is cut off and the remainder lowered to "zh_tw", which
// splits at index 2 into the code "zh" and the rest "tw", giving ChineseTraditional. For other
// languages the rest is ignored, so "en_GB" and "en-US" are the same.
Language SystemLanguage::fromLocale(std::string_view locale) {
    if (locale.empty() || isPlainLocale(locale)) {
        return Language::Unknown;
    }
    std::string name = lower(locale.substr(0, locale.find_first_of(".@")));
    const std::size_t split = name.find_first_of("_-");
    const std::string code = name.substr(0, split);
    // The test for npos is needed: npos + 1 wraps to 0, and a bare "zh" would then be handed on as
    // its own rest.
    const std::string rest = split == std::string::npos ? "" : name.substr(split + 1);
    for (const auto& [c, language] : kCodes) {
        // The whole code has to match, so a longer code such as "fil" is not taken for "fi".
        if (c == code) {
            return language == Language::Chinese ? chineseVariant(rest) : language;
        }
    }
    return Language::Unknown;
}

// The views made here point into the text that lookup returns, so that text must stay unchanged
// for the whole call: locale is read again after LANGUAGE has been fetched.
Language SystemLanguage::fromEnvironment(const std::function<const char*(const char*)>& lookup) {
    auto get = [&](const char* variable) {
        const char* v = lookup(variable);
        return std::string_view(v == nullptr ? "" : v);
    };
    std::string_view locale;
    // A variable set to an empty string counts as unset. With LC_ALL empty, LC_MESSAGES unset and
    // LANG "de_DE", the locale is "de_DE".
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = get(variable);
        if (!locale.empty()) {
            break;
        }
    }
    if (locale.empty() || isPlainLocale(locale)) {
        return Language::Unknown;  // gettext ignores LANGUAGE in the plain locale too
    }
    std::string_view list = get("LANGUAGE");
    // Only empty entries are skipped: "::fr:en" gives French. The first entry with text is final,
    // so an unknown language there yields Unknown without a look at the later ones or at the
    // locale. An unset or empty list falls through to the locale.
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        const std::string_view first = list.substr(0, colon);
        if (!first.empty()) {
            return fromLocale(first);
        }
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    return fromLocale(locale);
}

Language SystemLanguage::current() {
#if defined(__EMSCRIPTEN__)
    // In a browser: the user's preferred language as the browser reports it ("zh-CN", "en-GB").
    char* tag = reinterpret_cast<char*>(static_cast<std::intptr_t>(EM_ASM_INT({
        const t = (typeof navigator == "undefined" ? "" : navigator.language) || "";
        return allocateUTF8(t);
    })));
    // Copied into a string before the free below, because the script's text lives on the C heap
    // and belongs to this function. An empty tag ends as Unknown.
    const std::string locale = tag != nullptr ? tag : "";
    std::free(tag);
    return fromLocale(locale);
#else
    return fromEnvironment([](const char* variable) { return std::getenv(variable); });
#endif
}

// The returned view refers to a string literal, so it stays valid for the life of the program.
std::string_view SystemLanguage::name(Language language) {
    for (const Entry& e : kNames) {
        if (e.language == language) {
            return e.name;
        }
    }
    return "Unknown";
}

}  // namespace tenpin
