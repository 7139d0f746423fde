// The preference store's loading, as the game starts: the input is the player's prefs.json in
// a data folder of its own, opened with the game's keys (checked and clamped on load; a file
// that needs repair is written back). Whatever the file holds, the store opens, answers with
// values in each key's range and stays usable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "data/DataController.h"
#include "fuzz/FuzzFiles.h"
#include "platform/prefs/PreferenceStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& folder = tenpin::fuzz::ScratchFolder::get();
    const auto file = folder.write("prefs.json", data, size);
    tenpin::PreferenceStore store(file, {.keys = tenpin::DataController::allKeys});
    for (const tenpin::PreferenceKey& key : tenpin::DataController::allKeys) {
        const int value = store.getInt(key.name, key.defaultValue);
        if (value < key.minValue || value > key.maxValue) {
            std::abort();
        }
        (void)store.hasKey(key.name);
    }
    (void)store.getInt("", 7);
    return 0;
}
