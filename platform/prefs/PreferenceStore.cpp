#include "platform/prefs/PreferenceStore.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#include "platform/core/Log.h"

namespace tenpin {
namespace fs = std::filesystem;

namespace {

// On the web the store's folder lives in memory and is mirrored in the browser's IndexedDB: a
// write is durable once the page has copied the folder's changes there, which it is asked to do
// after every write (the page queues the copies; see web/pre.js). Nothing to do on the desktop.
void persistWrites() {
#if defined(__EMSCRIPTEN__)
    EM_ASM({
        if (Module.tenpinPersist) {
            Module.tenpinPersist();
        }
    });
#endif
}

// The text of the last failed call, formatted as "<what> <path>: <reason>". Call right after the
// failing system call, before anything can change errno.
std::string errnoText(std::string_view what, const fs::path& path) {
    const int code = errno;
    return std::string(what) + " " + path.string() + ": " + std::strerror(code);
}

// Reads the whole file into `text`. Returns 0 or the errno of the failure.
int readWholeFile(const fs::path& file, std::string& text) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    char buffer[4096];
    int result = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            result = errno;
            break;
        }
    }
    ::close(fd);
    return result;
}

// Parses an object of key → 32-bit integer into `out`. Returns an empty string on success, or
// what is wrong with the text.
std::string parseValues(const std::string& text, std::map<std::string, int, std::less<>>& out) {
    nlohmann::json doc;
#if defined(__cpp_exceptions)
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        return std::string("is not valid JSON (") + e.what() + ")";
    }
#else
    // Built without exceptions (the web): the parser's non-throwing form.
    doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        return "is not valid JSON";
    }
#endif
    if (!doc.is_object()) {
        return "does not hold a JSON object";
    }
    for (const auto& [key, value] : doc.items()) {
        bool inRange = false;
        if (value.is_number_unsigned()) {
            inRange = value.get<std::uint64_t>() <=
                      static_cast<std::uint64_t>(std::numeric_limits<int>::max());
        } else if (value.is_number_integer()) {
            const std::int64_t v = value.get<std::int64_t>();
            inRange = v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
        }
        if (!inRange) {
            return "holds \"" + key + "\": " + value.dump() + ", which is not a 32-bit integer";
        }
        out.emplace(key, value.get<int>());
    }
    return {};
}

std::string utcTimestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    ::gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
    return text;
}

// A name beside `file` that nothing uses yet: "<file>.corrupt-<time>", then "-2", "-3", ...
fs::path freeAsideName(const fs::path& file) {
    const std::string base = file.string() + ".corrupt-" + utcTimestamp();
    fs::path candidate = base;
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(candidate, ec)); ++n) {
        candidate = base + "-" + std::to_string(n);
    }
    return candidate;
}

fs::path folderOf(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// Makes a rename or a new file in `folder` durable. Returns an empty string or the failure.
std::string syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errnoText("cannot open folder", folder);
    }
    std::string failure;
    // EINVAL: the file system cannot sync a folder; its renames are then as durable as it gets.
    if (::fsync(fd) != 0 && errno != EINVAL) {
        failure = errnoText("cannot sync folder", folder);
    }
    ::close(fd);
    return failure;
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Replaces `file` with `text` so that a crash leaves either the old or the new file: write a
// temporary file beside it, sync it, rename it over the file, sync the folder. Returns an empty
// string or the failure; on failure the temporary file is removed.
std::string writeAtomically(const fs::path& file, std::string_view text) {
    const fs::path folder = folderOf(file);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        return "cannot create folder " + folder.string() + ": " + ec.message();
    }
    fs::path temporary = file;
    temporary += ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return errnoText("cannot create", temporary);
    }
    std::string failure;
    if (!writeAll(fd, text)) {
        failure = errnoText("cannot write", temporary);
    } else if (::fsync(fd) != 0) {
        failure = errnoText("cannot sync", temporary);
    }
    if (::close(fd) != 0 && failure.empty()) {
        failure = errnoText("cannot close", temporary);
    }
    if (failure.empty() && ::rename(temporary.c_str(), file.c_str()) != 0) {
        failure = errnoText("cannot rename " + temporary.string() + " to", file);
    }
    if (!failure.empty()) {
        ::unlink(temporary.c_str());
        return failure;
    }
    return syncFolder(folder);
}

}  // namespace

PreferenceStore::PreferenceStore(fs::path file) : file_(std::move(file)) {
    load();
}

int PreferenceStore::getInt(std::string_view key, int defaultValue) const {
    const auto it = values_.find(key);
    return it != values_.end() ? it->second : defaultValue;
}

bool PreferenceStore::hasKey(std::string_view key) const {
    return values_.contains(key);
}

bool PreferenceStore::setInt(std::string_view key, int value) {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        if (it->second == value && inSync_) {
            return true;
        }
        it->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
    inSync_ = save();
    return inSync_;
}

bool PreferenceStore::deleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it == values_.end() && inSync_) {
        return true;
    }
    if (it != values_.end()) {
        values_.erase(it);
    }
    inSync_ = save();
    return inSync_;
}

void PreferenceStore::load() {
    std::string text;
    const int readError = readWholeFile(file_, text);
    if (readError == ENOENT || readError == ENOTDIR) {
        // Nothing at the path yet: an empty store, which the absent file already matches.
        inSync_ = true;
        return;
    }
    if (readError != 0) {
        setAside(std::string("cannot be read (") + std::strerror(readError) + ")");
        return;
    }
    const std::string problem = parseValues(text, values_);
    if (!problem.empty()) {
        values_.clear();
        setAside(problem);
        return;
    }
    inSync_ = true;
}

void PreferenceStore::setAside(const std::string& reason) {
    const fs::path aside = freeAsideName(file_);
    const std::string head = "Preference file " + file_.string() + " " + reason;
    if (::rename(file_.c_str(), aside.c_str()) != 0) {
        Log::error(head + "; " + errnoText("cannot keep it aside as", aside) +
                   "; defaults apply and the next write replaces it");
        inSync_ = false;
        return;
    }
    const std::string unsynced = syncFolder(folderOf(file_));
    Log::error(head + "; kept aside as " + aside.string() + "; defaults apply" +
               (unsynced.empty() ? "" : " (" + unsynced + ")"));
    persistWrites();
    inSync_ = true;
}

bool PreferenceStore::save() {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        doc[key] = value;
    }
    // A key that is not valid UTF-8 is written with replacement characters rather than throwing.
    const std::string text =
        doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    const std::string failure = writeAtomically(file_, text);
    if (!failure.empty()) {
        Log::error("Preference file " + file_.string() + " was not saved: " + failure +
                   "; the value is kept in memory and the next write tries again");
        return false;
    }
    persistWrites();
    return true;
}

}  // namespace tenpin
