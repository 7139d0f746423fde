/*
 * Keeps one process-wide active preference store and forwards reads, writes and state queries to
 * it. Every change of store goes through activate(), which swaps the pointer, the ownership and
 * the missing-store flag together. The store may be owned here, when opened by path, or merely
 * lent by the caller. With no store, reads fall back to defaults and a lost write is remembered,
 * which is what saveState() then reports.
 */
#include "platform/prefs/Prefs.h"

#include <memory>
#include <string>
#include <utility>

#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"

namespace tenpin {
namespace {

// `owned` is either empty or holds the very object `store` points to; a lent store leaves it
// empty.
struct ActiveStore {
    std::unique_ptr<PreferenceStore> owned;
    PreferenceStore* store = nullptr;
    bool reportedMissing = false;
};

ActiveStore& state() {
    static ActiveStore s;
    return s;
}

void activate(PreferenceStore* store, std::unique_ptr<PreferenceStore> owned) {
    ActiveStore& s = state();
    s.store = store;
    s.owned = std::move(owned);  // drops a store opened earlier, after the switch
    s.reportedMissing = false;
}

}  // namespace

PreferenceStore& Prefs::open(const std::filesystem::path& file, PreferenceStore::Options options) {
    // The store opened before lets go of the file (and its lock) first.
    activate(nullptr, nullptr);
    // Built only after the earlier store is gone: on the same file, its lock would still be held
    // and the new store would take the file as in use by another instance.
    auto store = std::make_unique<PreferenceStore>(file, options);
    // The reference is taken before the move, since the pointer may be emptied before the other
    // argument is evaluated.
    PreferenceStore& opened = *store;
    activate(&opened, std::move(store));
    return opened;
}

void Prefs::use(PreferenceStore* store) {
    ActiveStore& s = state();
    // Lending back the store Prefs already owns keeps it alive.
    activate(store, store != nullptr && store == s.owned.get() ? std::move(s.owned) : nullptr);
}

void Prefs::close() {
    activate(nullptr, nullptr);
}

PreferenceStore* Prefs::active() {
    return state().store;
}

int Prefs::getInt(std::string_view key, int defaultValue) {
    const PreferenceStore* store = state().store;
    return store != nullptr ? store->getInt(key, defaultValue) : defaultValue;
}

bool Prefs::hasKey(std::string_view key) {
    const PreferenceStore* store = state().store;
    return store != nullptr && store->hasKey(key);
}

bool Prefs::setInt(std::string_view key, int value) {
    ActiveStore& s = state();
    if (s.store != nullptr) {
        return s.store->setInt(key, value);
    }
    // Set by the first lost write and cleared by activate(), so even a close() with no store open
    // allows one more log line.
    if (!s.reportedMissing) {
        s.reportedMissing = true;
        Log::error("No preference store is open: \"" + std::string(key) + "\" = " +
                   std::to_string(value) + " is not saved (nor any later value until one opens)");
    }
    return false;
}

PreferenceStore::SaveState Prefs::saveState() {
    const ActiveStore& s = state();
    if (s.store != nullptr) {
        return s.store->saveState();
    }
    // Having no store is not a failure by itself: until a setInt() is lost, the answer is Saving.
    return s.reportedMissing ? PreferenceStore::SaveState::Failing
                             : PreferenceStore::SaveState::Saving;
}

}  // namespace tenpin
