#pragma once
// The operating system's language, as an enumeration whose value names the game compares
// ("English", "Chinese", "ChineseSimplified", "ChineseTraditional", ..., "Unknown"). On the
// desktop it comes from the locale environment, read the way gettext reads it: the first of
// LC_ALL, LC_MESSAGES and LANG that is set gives the locale; unless that is "C" or "POSIX",
// the first entry of LANGUAGE (a colon-separated preference list) takes precedence.
#include <functional>
#include <string_view>

namespace tenpin {

enum class Language {
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    ChineseSimplified,
    ChineseTraditional,
    Unknown,
};

class SystemLanguage {
  public:
    // The language of this process's locale environment.
    static Language current();
    // The same, from `getenv`-like lookups (nullptr for an unset variable): for tests.
    static Language fromEnvironment(const std::function<const char*(const char*)>& lookup);
    // One locale name: "zh_CN.UTF-8" is ChineseSimplified, "zh_TW" and "zh_HK"
    // ChineseTraditional, a bare "zh" Chinese, "en_GB" English; "C", "POSIX", an empty name or
    // an unknown language is Unknown.
    static Language fromLocale(std::string_view locale);
    // The value's name: "ChineseSimplified".
    static std::string_view name(Language language);
};

}  // namespace tenpin
