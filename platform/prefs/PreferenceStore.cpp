/*
 * Keeps the preferences in memory and rewrites the whole JSON file when they change. Integers live
 * in `values_`, other JSON values as text in `kept_`, and a save merges both into one object.
 * Construction takes the lock and then loads; setInt and deleteKey change memory first and then
 * save. A failed save leaves `inSync_` false, so the next such call writes again even if it
 * changes nothing.
 */
#include "platform/prefs/PreferenceStore.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <utility>

#include "platform/core/Log.h"
#include "platform/prefs/PreferenceFileIo.h"
#include "platform/prefs/PreferenceFiles.h"

namespace tenpin {
namespace fs = std::filesystem;

using fileio::folderOf;
using fileio::persistWrites;
using fileio::readCapped;
using fileio::ReadResult;
using fileio::writeAtomically;

namespace {

// Removes `key` from `map`; whether it was there.
template <typename Map>
bool eraseKey(Map& map, std::string_view key) {
    const auto it = map.find(key);
    if (it == map.end()) {
        return false;
    }
    // Erased through the iterator, as the maps' transparent lookup takes a string_view in find but
    // not, before C++23, in erase.
    map.erase(it);
    return true;
}

}  // namespace

PreferenceStore::PreferenceStore(fs::path file) : PreferenceStore(std::move(file), Options{}) {}

// The key rules are copied, but their names remain views, so the text behind them must outlive the
// store.
PreferenceStore::PreferenceStore(fs::path file, Options options)
    : file_(std::move(file)),
      files_(options.files != nullptr ? options.files : &PreferenceFiles::system()),
      keys_(options.keys.begin(), options.keys.end()) {
    load();
}

PreferenceStore::~PreferenceStore() {
    if (lockFd_ >= 0) {
        files_->close(lockFd_);  // releases the lock
    }
}

int PreferenceStore::getInt(std::string_view key, int defaultValue) const {
    const auto it = values_.find(key);
    return it != values_.end() ? it->second : defaultValue;
}

bool PreferenceStore::hasKey(std::string_view key) const {
    return values_.contains(key);
}

bool PreferenceStore::setInt(std::string_view key, int value) {
    // An entry in `kept_` must go: save() writes that map last, so it would overwrite the new
    // integer under the same key.
    bool changed = eraseKey(kept_, key);
    const auto it = values_.find(key);
    if (it != values_.end()) {
        changed = changed || it->second != value;
        it->second = value;
    } else {
        values_.emplace(std::string(key), value);
        changed = true;
    }
    // Setting 5 over a stored 5 costs no write while the file matches memory.
    if (!changed && inSync_) {
        return true;
    }
    inSync_ = save();
    return inSync_;
}

bool PreferenceStore::deleteKey(std::string_view key) {
    const bool erasedValue = eraseKey(values_, key);
    // The erase stands left of `||` so that it runs even when a value was already erased.
    const bool changed = eraseKey(kept_, key) || erasedValue;
    if (!changed && inSync_) {
        return true;
    }
    inSync_ = save();
    return inSync_;
}

PreferenceStore::SaveState PreferenceStore::saveState() const {
    if (inUse_) {
        return SaveState::InUse;
    }
    return failing_ ? SaveState::Failing : SaveState::Saving;
}

fs::path PreferenceStore::sibling(std::string_view suffix) const {
    fs::path name = file_;
    // `+=` extends the file name itself, so "a.json" with ".lock" gives "a.json.lock"; `/=` would
    // name a file inside it.
    name += std::string(suffix);
    return name;
}

// Returns null for a key without a rule. The pointer aims into `keys_` and holds only while that
// vector is unchanged.
const PreferenceKey* PreferenceStore::ruleFor(std::string_view key) const {
    const auto it = std::find_if(keys_.begin(), keys_.end(),
                                 [&](const PreferenceKey& k) { return k.name == key; });
    return it != keys_.end() ? &*it : nullptr;
}

// Clearing temporaries and marking the start are left to the lock holder, as another instance may
// be writing its own temporary. Both ways out call markLoadEnd(), so a load cut short by a crash
// is the one that stays marked.
void PreferenceStore::load() {
    std::error_code ec;
    // The error code keeps a failure here from throwing; a folder that is still missing shows up
    // as ENOENT in the read below.
    fs::create_directories(folderOf(file_), ec);
    if (lock()) {
        removeStaleTemporaries();
        if (!markLoadStart()) {
            setAside("did not finish loading in the last two starts");
            markLoadEnd();
            return;
        }
    }
    const ReadResult read = readCapped(*files_, file_, kMaxFileBytes);
    if (read.error == ENOENT || read.error == ENOTDIR) {
        // Nothing at the path yet: an empty store, which the absent file already matches.
        inSync_ = true;
    } else if (read.error != 0) {
        setAside(std::string("cannot be read (") + std::strerror(read.error) + ")");
    } else if (!read.problem.empty()) {
        setAside(read.problem);
    } else {
        parse(read.bytes);
    }
    markLoadEnd();
}

bool PreferenceStore::refuseWrite() {
    if (!reportedInUse_) {
        reportedInUse_ = true;
        Log::error("Player data " + file_.string() +
                   " is in use by another instance of the game: nothing is saved");
    }
    // Always false, so save() can return it directly; only the log line is limited to once.
    return false;
}

bool PreferenceStore::save() {
    if (inUse_) {
        return refuseWrite();
    }
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        doc[key] = value;
    }
    for (const auto& [key, text] : kept_) {
        // The kept text becomes a JSON value again, since assigning it as it is would write a
        // quoted string. The `false` turns parse exceptions off.
        doc[key] = nlohmann::json::parse(text, nullptr, false);
    }
    // A key that is not valid UTF-8 is written with replacement characters rather than throwing.
    const std::string text =
        doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    const std::string failure = writeAtomically(*files_, file_, text);
    if (!failure.empty()) {
        Log::error("Preference file " + file_.string() + " was not saved: " + failure +
                   "; the value is kept in memory and the next write tries again");
        failing_ = true;
        return false;
    }
    failing_ = false;
    // Reached only after a successful write, so the browser is not asked to copy a failed one.
    persistWrites();
    return true;
}

}  // namespace tenpin
