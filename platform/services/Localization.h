#pragma once
// The game's texts by term, in English and Simplified Chinese, from the table
// "Localization/Strings.json" under the assets folder (term -> {"en": ..., "zh-Hans": ...}).
// Chinese of any variant reads the Chinese texts; every other language the English ones. A term
// the table lacks is logged and shown as its own key: a gap is visible but breaks no screen.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/SystemLanguage.h"

namespace tenpin {

class Runtime;

class Localization {
  public:
    // The table's resource name and its two columns.
    static constexpr std::string_view kTable = "Localization/Strings";
    static constexpr std::string_view kEnglish = "en";
    static constexpr std::string_view kChinese = "zh-Hans";

    // The table from the assets folder; an empty one (logged) when it is missing or malformed.
    static Localization load(Language language);
    // The table from its JSON text; nothing (logged) when it is malformed.
    static std::optional<Localization> parse(std::string_view json, Language language);
    // "zh-Hans" for Chinese, ChineseSimplified and ChineseTraditional; "en" otherwise.
    static std::string_view columnFor(Language language);

    Language language() const { return language_; }
    // The text of `term` in this table's language. A term without a text in that language
    // falls back to English; a term without any is the term itself. Both are logged.
    std::string text(std::string_view term) const;

    // The runtime's table: the service registered under this type, or else one loaded for the
    // system language the first time it is asked for and owned by the runtime.
    static const Localization& of(Runtime& runtime);
    // text() of the current runtime's table; without a runtime, the term itself.
    static std::string translate(std::string_view term);

  private:
    using Column = std::map<std::string, std::string, std::less<>>;
    explicit Localization(Language language) : language_(language) {}

    Language language_;
    Column texts_;    // this language's column
    Column english_;  // the fallback
};

}  // namespace tenpin
