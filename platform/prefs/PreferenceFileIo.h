#pragma once
// The preference store's file calls: reading a file under a size cap, and writing one so that a
// crash leaves the old or the new file. For the store's sources only.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace tenpin {

class PreferenceFiles;

namespace fileio {

namespace fs = std::filesystem;

// Asks the web page to copy the folder's changes to the browser's lasting storage; nothing to do
// on the desktop.
void persistWrites();

// The text of the last failed call, formatted as "<what> <path>: <reason>". Call right after the
// failing system call, before anything can change errno.
std::string errnoText(std::string_view what, const fs::path& path);

struct ReadResult {
    int error = 0;        // errno of a failed open or read
    std::string problem;  // what makes the file unfit to read (not regular, too large)
    std::string bytes;
};

// Reads the regular file at `file`, at most `cap` bytes. Opened non-blocking, so that a pipe or a
// device in its place returns at once; only a regular file is read.
ReadResult readCapped(PreferenceFiles& files, const fs::path& file, std::size_t cap);

// Whether `text` nests arrays and objects deeper than `limit`. Brackets inside strings do not
// count; the text need not be valid JSON.
bool nestsDeeperThan(std::string_view text, int limit);

fs::path folderOf(const fs::path& file);

// Makes a rename or a new file in `folder` durable. Returns an empty string or the failure.
std::string syncFolder(PreferenceFiles& files, const fs::path& folder);

bool writeAll(PreferenceFiles& files, int fd, std::string_view data);

// Writes `text` to a new file and syncs it; the file is left at `name`. Returns an empty string or
// the failure, in which case nothing is left behind.
std::string writeNewFile(PreferenceFiles& files, const fs::path& file, std::string_view text,
                         fs::path& name);

// Replaces `file` with `text` so that a crash leaves either the old or the new file: write a
// temporary file beside it, sync it, rename it over the file, sync the folder. Returns an empty
// string or the failure; on failure the temporary file is removed.
std::string writeAtomically(PreferenceFiles& files, const fs::path& file, std::string_view text);

}  // namespace fileio
}  // namespace tenpin
