// The preference store's loading, as the game starts: the input is the player's prefs.json in
// a data folder of its own, loaded by opening the store. Whatever the file holds, the store
// opens, answers and stays usable.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzFiles.h"
#include "platform/prefs/PreferenceStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& folder = tenpin::fuzz::ScratchFolder::get();
    const auto file = folder.write("prefs.json", data, size);
    tenpin::PreferenceStore store(file);
    for (const char* key : {"Coins", "Level", "HighestScore", ""}) {
        (void)store.getInt(key, 7);
        (void)store.hasKey(key);
    }
    return 0;
}
