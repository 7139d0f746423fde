/*
 * Looks up the texts for terms in a JSON table, in the player's language with English as the
 * fallback. load finds and reads the file and parse turns it into two maps, one for the chosen
 * language's column and one for English. A table that cannot be found, read or parsed becomes an
 * empty one, so text always has an answer, at worst the term itself. translate reaches the
 * runtime's shared table through of, which loads it on first use.
 */
#include "platform/services/Localization.h"

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/services/Resources.h"

namespace tenpin {

// The three Chinese settings share one column, and each other language reads the English one.
std::string_view Localization::columnFor(Language language) {
    switch (language) {
        case Language::Chinese:
        case Language::ChineseSimplified:
        case Language::ChineseTraditional:
            return kChinese;
        default:
            return kEnglish;
    }
}

// One malformed entry refuses the whole table, even when it lies in a language that is not being
// loaded.
std::optional<Localization> Localization::parse(std::string_view json, Language language) {
    // The last argument turns exceptions off, so bad JSON comes back as a discarded value.
    const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::error("Localization: the table is not a JSON object of terms");
        return std::nullopt;
    }
    Localization table(language);
    const std::string column(columnFor(language));
    for (const auto& [term, texts] : doc.items()) {
        if (!texts.is_object()) {
            Log::error("Localization: the term \"" + term + "\" has no texts by language");
            return std::nullopt;
        }
        for (const auto& [lang, text] : texts.items()) {
            if (!text.is_string()) {
                Log::error("Localization: \"" + term + "\" in " + lang + " is not a text");
                return std::nullopt;
            }
            if (lang == column) {
                table.texts_.emplace(term, text.get<std::string>());
            }
            // Not an else: when the chosen column is English, the text goes into both maps.
            if (lang == kEnglish) {
                table.english_.emplace(term, text.get<std::string>());
            }
        }
    }
    return table;
}

Localization Localization::load(Language language) {
    const auto path = Resources::resolve(kTable, {".json"});
    if (!path) {
        return Localization(language);  // logged with the name and the folder
    }
    std::ifstream in(*path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A failed open shows here, while an empty file passes and is refused by parse.
    if (!in) {
        Log::error("Localization: cannot read " + *path);
        return Localization(language);
    }
    auto table = parse(text.str(), language);
    if (!table) {
        Log::error("Localization: ignored the malformed table " + *path);
        return Localization(language);
    }
    return std::move(*table);
}

// A missing text is logged at each lookup, not just the first.
std::string Localization::text(std::string_view term) const {
    if (auto it = texts_.find(term); it != texts_.end()) {
        return it->second;
    }
    if (auto it = english_.find(term); it != english_.end()) {
        Log::error("Localization: no " + std::string(columnFor(language_)) + " text for \"" +
                   std::string(term) + "\"; shown in English");
        return it->second;
    }
    Log::error("Localization: no text for the term \"" + std::string(term) + "\"");
    return std::string(term);
}

// The runtime owns the table, so the reference is good only as long as the runtime keeps that
// service. The language is read once, when the table is made.
const Localization& Localization::of(Runtime& runtime) {
    if (const Localization* table = runtime.service<Localization>()) {
        return *table;
    }
    return *runtime.ownService<Localization>(
        std::make_unique<Localization>(load(SystemLanguage::current())));
}

// With no current runtime the term itself is returned, and nothing is loaded or logged.
std::string Localization::translate(std::string_view term) {
    Runtime* rt = Runtime::current();
    return rt == nullptr ? std::string(term) : of(*rt).text(term);
}

}  // namespace tenpin
