#pragma once
// The game's access point to the active preference store. The app opens the store in the user's
// data folder at boot; tests open one in a temporary folder or lend their own. Main thread only.
#include <filesystem>
#include <string_view>

#include "platform/prefs/PreferenceStore.h"

namespace tenpin {

class Prefs {
  public:
    // Opens the store kept in `file` and makes it the active one; Prefs owns it until the next
    // open, use or close. Returns the new store.
    static PreferenceStore& open(const std::filesystem::path& file,
                                 PreferenceStore::Options options = {});
    // Makes `store` the active one without owning it (nullptr: none). The store must outlive its
    // use here, or be replaced before it is destroyed. A store Prefs owned is destroyed.
    static void use(PreferenceStore* store);
    // Same as use(nullptr).
    static void close();
    // The active store, or nullptr.
    static PreferenceStore* active();

    // With no active store, getInt returns `defaultValue` and hasKey false; setInt returns false
    // and logs one error for each stretch of time without a store, at its first lost write.
    static int getInt(std::string_view key, int defaultValue);
    static bool hasKey(std::string_view key);
    // Returns false when the value did not reach the disk (see PreferenceStore::setInt).
    static bool setInt(std::string_view key, int value);
    // Whether the player's progress reaches the disk: the active store's state; without a store,
    // Failing once a write has been lost.
    static PreferenceStore::SaveState saveState();
};

}  // namespace tenpin
