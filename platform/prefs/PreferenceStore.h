#pragma once
// A durable store of integers by string key, kept in one JSON file (an object of key → integer).
// Owned by whoever opens it (usually Prefs); main thread only. One process at a time writes a
// file: the store holds an advisory lock on "<file>.lock" for its whole life.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs/PreferenceKey.h"

namespace tenpin {

class PreferenceFiles;

class PreferenceStore {
  public:
    // Whether writes reach the disk.
    enum class SaveState {
        Saving,   // the last write reached the disk (or none failed yet)
        Failing,  // the last write failed, or the folder cannot be written: values live in memory
        InUse,    // another store (another instance of the game) holds the file: nothing is written
    };

    struct Options {
        // The keys the program owns. On load a stored value of one of them that is not an integer
        // is dropped (reads give the caller's default) and an integer outside its range is
        // clamped; each is logged, the original file is kept aside once and the repaired one
        // written. Keys not listed are kept as they are: integers are read as usual, any other
        // JSON value is written back unchanged.
        std::span<const PreferenceKey> keys{};
        // The file system calls; nullptr: the real ones.
        PreferenceFiles* files = nullptr;
    };

    // Files larger than this are not read, and values nested deeper than this are not parsed.
    static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;
    static constexpr int kMaxNesting = 64;

    // Loads `file` (see Options for the values it holds). A missing file is an empty store. A file
    // that is not a regular file, is larger than kMaxFileBytes, is not JSON, nests deeper than
    // kMaxNesting or does not hold an object, or whose loading did not finish in the two starts
    // before, is renamed aside to "<file>.corrupt-<UTC time>[-n]" (never over an earlier one), an
    // error naming it is logged, and the store starts empty. The folder is created if it is
    // missing. When another store holds the file's lock, the values are read but never written
    // (saveState() is InUse, logged once).
    explicit PreferenceStore(std::filesystem::path file);
    PreferenceStore(std::filesystem::path file, Options options);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // The stored value of `key`, or `defaultValue` when the key is absent (or holds no integer).
    int getInt(std::string_view key, int defaultValue) const;
    bool hasKey(std::string_view key) const;

    // Writes go to disk before they return: a temporary file with a new name beside the real one
    // is written and synced, then renamed over it, and the folder is synced; a crash at any moment
    // leaves the old or the new file. Returns false (and logs the cause) when the file could not be
    // written; the new value still holds in memory and the next write tries the whole file again.
    bool setInt(std::string_view key, int value);
    bool deleteKey(std::string_view key);

    SaveState saveState() const;
    const std::filesystem::path& path() const { return file_; }

  private:
    void load();
    bool lock();
    void removeStaleTemporaries();
    // False when the last two loads of the file never finished: it is then set aside.
    bool markLoadStart();
    void markLoadEnd();
    void parse(const std::string& text);
    void setAside(const std::string& reason);
    void keepCopyAside(const std::string& bytes, const std::string& problems);
    bool save();
    bool refuseWrite();
    const PreferenceKey* ruleFor(std::string_view key) const;
    std::filesystem::path sibling(std::string_view suffix) const;

    std::filesystem::path file_;
    PreferenceFiles* files_;
    std::vector<PreferenceKey> keys_;
    std::map<std::string, int, std::less<>> values_;
    // Keys the program does not own whose value is not a 32-bit integer: their JSON text.
    std::map<std::string, std::string, std::less<>> kept_;
    // True while the file on disk holds exactly what is in memory; an unchanged write is skipped.
    bool inSync_ = false;
    int lockFd_ = -1;
    bool inUse_ = false;
    bool failing_ = false;
    bool reportedInUse_ = false;
};

}  // namespace tenpin
