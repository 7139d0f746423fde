#pragma once
// A durable store of integers by string key, kept in one JSON file (an object of key → integer).
// Owned by whoever opens it (usually Prefs); main thread only, and one store per file.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace tenpin {

class PreferenceStore {
  public:
    // Loads `file`. A missing file is an empty store. A file that cannot be read or parsed, or that
    // holds anything but an object of 32-bit integers, is renamed aside to
    // "<file>.corrupt-<UTC time>[-n]" (never over an earlier one), an error naming it is logged,
    // and the store starts empty. The folder is created on the first write if it is missing.
    explicit PreferenceStore(std::filesystem::path file);
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // The stored value of `key`, or `defaultValue` when the key is absent.
    int getInt(std::string_view key, int defaultValue) const;
    bool hasKey(std::string_view key) const;

    // Writes go to disk before they return: a temporary file beside the real one is written and
    // synced, then renamed over it, and the folder is synced; a crash at any moment leaves the old
    // or the new file. Returns false (and logs the cause) when the file could not be written; the
    // new value still holds in memory and the next write tries the whole file again.
    bool setInt(std::string_view key, int value);
    bool deleteKey(std::string_view key);

    const std::filesystem::path& path() const { return file_; }

  private:
    void load();
    void setAside(const std::string& reason);
    bool save();

    std::filesystem::path file_;
    std::map<std::string, int, std::less<>> values_;
    // True while the file on disk holds exactly `values_`; an unchanged write is then skipped.
    bool inSync_ = false;
};

}  // namespace tenpin
