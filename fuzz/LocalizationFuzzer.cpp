// The localisation table: the input is the table's JSON text, parsed for both columns and
// asked for a few terms.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzFiles.h"
#include "platform/services/Localization.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tenpin::Log::setQuiet(true);
    const std::string_view json(reinterpret_cast<const char*>(data), size);
    for (tenpin::Language language : {tenpin::Language::English, tenpin::Language::Chinese}) {
        const auto table = tenpin::Localization::parse(json, language);
        if (table) {
            for (const char* term : {"Play", "Coins", ""}) {
                (void)table->text(term);
            }
        }
    }
    return 0;
}
