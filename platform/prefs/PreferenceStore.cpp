#include "platform/prefs/PreferenceStore.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <system_error>
#include <utility>

#include "platform/core/Log.h"
#include "platform/prefs/PreferenceFiles.h"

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

// At most `limit` bytes of `text` for a log line, with "..." when cut.
std::string excerpt(std::string_view text, std::size_t limit = 40) {
    if (text.size() <= limit) {
        return std::string(text);
    }
    return std::string(text.substr(0, limit)) + "...";
}

// What a JSON value is, for a log line; never the whole of a large or nested value.
std::string describe(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::object:
            return "an object";
        case nlohmann::json::value_t::array:
            return "an array";
        case nlohmann::json::value_t::string:
            return "the text \"" + excerpt(value.get_ref<const std::string&>()) + "\"";
        case nlohmann::json::value_t::boolean:
            return value.get<bool>() ? "true" : "false";
        case nlohmann::json::value_t::null:
            return "null";
        default:
            return value.dump();  // a number: a few characters
    }
}

std::string fileKindName(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a pipe";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "not a regular file";
}

struct ReadResult {
    int error = 0;        // errno of a failed open or read
    std::string problem;  // what makes the file unfit to read (not regular, too large)
    std::string bytes;
};

// Reads the regular file at `file`, at most `cap` bytes. Opened non-blocking, so that a pipe or a
// device in its place returns at once; only a regular file is read.
ReadResult readCapped(PreferenceFiles& files, const fs::path& file, std::size_t cap) {
    ReadResult result;
    const int fd = files.open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    if (fd < 0) {
        result.error = errno;
        return result;
    }
    struct stat info {};
    if (files.fstat(fd, &info) != 0) {
        result.error = errno;
    } else if (!S_ISREG(info.st_mode)) {
        result.problem = "is " + fileKindName(info.st_mode);
    } else if (static_cast<std::uintmax_t>(info.st_size) > cap) {
        result.problem = "is larger than " + std::to_string(cap) + " bytes";
    } else {
        result.bytes.reserve(static_cast<std::size_t>(info.st_size));
        char buffer[16384];
        for (;;) {
            const ssize_t n = files.read(fd, buffer, sizeof buffer);
            if (n > 0) {
                result.bytes.append(buffer, static_cast<std::size_t>(n));
                if (result.bytes.size() > cap) {  // it grew while being read
                    result.bytes.clear();
                    result.problem = "is larger than " + std::to_string(cap) + " bytes";
                    break;
                }
            } else if (n == 0) {
                break;
            } else if (errno != EINTR) {
                result.error = errno;
                result.bytes.clear();
                break;
            }
        }
    }
    files.close(fd);
    return result;
}

// Whether `text` nests arrays and objects deeper than `limit`. Brackets inside strings do not
// count; the text need not be valid JSON.
bool nestsDeeperThan(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > limit) {
                return true;
            }
        } else if ((c == '}' || c == ']') && depth > 0) {
            --depth;
        }
    }
    return false;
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
std::string syncFolder(PreferenceFiles& files, const fs::path& folder) {
    const int fd = files.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) {
        return errnoText("cannot open folder", folder);
    }
    std::string failure;
    // EINVAL: the file system cannot sync a folder; its renames are then as durable as it gets.
    if (files.fsync(fd) != 0 && errno != EINVAL) {
        failure = errnoText("cannot sync folder", folder);
    }
    files.close(fd);
    return failure;
}

bool writeAll(PreferenceFiles& files, int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = files.write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Creates a new file for writing at a name beside `file` that no one else uses
// ("<file>.tmp-<random>"): never through a symlink or over an existing file, readable by the
// owner only. Returns the descriptor (its name in `name`) or -1 with errno set.
int createTemporary(PreferenceFiles& files, const fs::path& file, fs::path& name) {
    static std::mt19937_64 random{
        std::random_device{}() ^ static_cast<std::uint64_t>(::getpid()) ^
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())};
    for (int attempt = 0; attempt < 32; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".tmp-%012llx",
                      static_cast<unsigned long long>(random() & 0xffffffffffffULL));
        name = file;
        name += suffix;
        const int fd =
            files.open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;  // errno is EEXIST
}

// Writes `text` to a new file and syncs it; the file is left at `name`. Returns an empty string or
// the failure, in which case nothing is left behind.
std::string writeNewFile(PreferenceFiles& files, const fs::path& file, std::string_view text,
                         fs::path& name) {
    const int fd = createTemporary(files, file, name);
    if (fd < 0) {
        return errnoText("cannot create a temporary file beside", file);
    }
    std::string failure;
    if (!writeAll(files, fd, text)) {
        failure = errnoText("cannot write", name);
    } else if (files.fsync(fd) != 0) {
        failure = errnoText("cannot sync", name);
    }
    if (files.close(fd) != 0 && failure.empty()) {
        failure = errnoText("cannot close", name);
    }
    if (!failure.empty()) {
        files.unlink(name.c_str());
    }
    return failure;
}

// Replaces `file` with `text` so that a crash leaves either the old or the new file: write a
// temporary file beside it, sync it, rename it over the file, sync the folder. Returns an empty
// string or the failure; on failure the temporary file is removed.
std::string writeAtomically(PreferenceFiles& files, const fs::path& file, std::string_view text) {
    const fs::path folder = folderOf(file);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        return "cannot create folder " + folder.string() + ": " + ec.message();
    }
    fs::path temporary;
    std::string failure = writeNewFile(files, file, text, temporary);
    if (!failure.empty()) {
        return failure;
    }
    if (files.rename(temporary.c_str(), file.c_str()) != 0) {
        failure = errnoText("cannot rename " + temporary.string() + " to", file);
        files.unlink(temporary.c_str());
        return failure;
    }
    return syncFolder(files, folder);
}

// The identity of the file a load starts on, so that the next start can tell whether an
// unfinished load was of the same file.
std::string fileIdentity(const struct stat& info) {
    return std::to_string(info.st_dev) + " " + std::to_string(info.st_ino) + " " +
           std::to_string(info.st_size) + " " + std::to_string(info.st_mtim.tv_sec) + "." +
           std::to_string(info.st_mtim.tv_nsec);
}

// Removes `key` from `map`; whether it was there.
template <typename Map>
bool eraseKey(Map& map, std::string_view key) {
    const auto it = map.find(key);
    if (it == map.end()) {
        return false;
    }
    map.erase(it);
    return true;
}

}  // namespace

PreferenceStore::PreferenceStore(fs::path file) : PreferenceStore(std::move(file), Options{}) {}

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
    bool changed = eraseKey(kept_, key);
    const auto it = values_.find(key);
    if (it != values_.end()) {
        changed = changed || it->second != value;
        it->second = value;
    } else {
        values_.emplace(std::string(key), value);
        changed = true;
    }
    if (!changed && inSync_) {
        return true;
    }
    inSync_ = save();
    return inSync_;
}

bool PreferenceStore::deleteKey(std::string_view key) {
    const bool erasedValue = eraseKey(values_, key);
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
    name += std::string(suffix);
    return name;
}

const PreferenceKey* PreferenceStore::ruleFor(std::string_view key) const {
    const auto it = std::find_if(keys_.begin(), keys_.end(),
                                 [&](const PreferenceKey& k) { return k.name == key; });
    return it != keys_.end() ? &*it : nullptr;
}

void PreferenceStore::load() {
    std::error_code ec;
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

bool PreferenceStore::lock() {
    const fs::path lockFile = sibling(".lock");
    const int fd = files_->open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        // Nowhere to keep the lock: the folder cannot be written, so neither can the file.
        Log::error("Preference file " + file_.string() +
                   " cannot be saved: " + errnoText("cannot create", lockFile) +
                   "; values are kept in memory and each write tries again");
        failing_ = true;
        return true;
    }
    if (files_->flock(fd, LOCK_EX | LOCK_NB) == 0) {
        lockFd_ = fd;
        return true;
    }
    const int code = errno;
    if (code == EWOULDBLOCK) {
        files_->close(fd);
        inUse_ = true;
        Log::error("Player data " + file_.string() +
                   " is in use by another instance of the game: this one reads it but saves "
                   "nothing");
        return false;
    }
    // A file system without locks: go on unlocked rather than not save at all.
    lockFd_ = fd;
    Log::info("Preference file " + file_.string() + " cannot be locked (" + std::strerror(code) +
              "); going on without the lock");
    return true;
}

void PreferenceStore::removeStaleTemporaries() {
    // Temporary files of writers that died; nobody else writes them while we hold the lock. The
    // plain ".tmp" name is the one earlier versions used.
    const std::string prefix = file_.filename().string() + ".tmp";
    std::error_code ec;
    for (fs::directory_iterator it(folderOf(file_), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name == prefix || name.rfind(prefix + "-", 0) == 0) {
            files_->unlink(it->path().c_str());
        }
    }
}

bool PreferenceStore::markLoadStart() {
    struct stat info {};
    if (files_->stat(file_.c_str(), &info) != 0) {
        return true;  // nothing to load
    }
    const std::string identity = fileIdentity(info);
    const fs::path marker = sibling(".loading");
    const ReadResult earlier = readCapped(*files_, marker, 256);
    int unfinished = 0;
    if (earlier.error == 0 && earlier.problem.empty()) {
        const std::size_t space = earlier.bytes.find(' ');
        if (space != std::string::npos && earlier.bytes.substr(space + 1) == identity + "\n") {
            unfinished = std::atoi(earlier.bytes.substr(0, space).c_str());
        }
    }
    // One unfinished load may be the game being ended while it started; two in a row on the same
    // file are a file that crashes the load.
    if (unfinished >= 2) {
        return false;
    }
    const std::string text = std::to_string(unfinished + 1) + " " + identity + "\n";
    const int fd =
        files_->open(marker.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        writeAll(*files_, fd, text);
        files_->close(fd);
    }
    return true;
}

void PreferenceStore::markLoadEnd() {
    if (lockFd_ >= 0) {
        files_->unlink(sibling(".loading").c_str());
    }
}

void PreferenceStore::parse(const std::string& text) {
    if (nestsDeeperThan(text, kMaxNesting)) {
        setAside("nests deeper than " + std::to_string(kMaxNesting) + " levels");
        return;
    }
    nlohmann::json doc;
#if defined(__cpp_exceptions)
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        setAside("is not valid JSON (" + excerpt(e.what(), 160) + ")");
        return;
    }
#else
    // Built without exceptions (the web): the parser's non-throwing form.
    doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        setAside("is not valid JSON");
        return;
    }
#endif
    if (!doc.is_object()) {
        setAside("does not hold a JSON object");
        return;
    }
    std::vector<std::string> problems;
    for (const auto& [key, value] : doc.items()) {
        const PreferenceKey* rule = ruleFor(key);
        const bool integral = value.is_number_integer();  // signed or unsigned, 64 bits
        if (rule == nullptr) {
            if (integral && !value.is_number_unsigned() &&
                value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                value.get<std::int64_t>() <= std::numeric_limits<int>::max()) {
                values_.emplace(key, value.get<int>());
            } else if (integral && value.is_number_unsigned() &&
                       value.get<std::uint64_t>() <=
                           static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
                values_.emplace(key, value.get<int>());
            } else {
                // A key this program does not know, perhaps from a newer version: kept as it is.
                kept_.emplace(key,
                              value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
            }
            continue;
        }
        const std::string name = "\"" + excerpt(key) + "\"";
        if (!integral) {
            problems.push_back(name + " holds " + describe(value) +
                               ", not an integer: reset to its default " +
                               std::to_string(rule->defaultValue));
            continue;
        }
        long long v = 0;
        if (value.is_number_unsigned()) {
            v = static_cast<long long>(std::min<std::uint64_t>(
                value.get<std::uint64_t>(),
                static_cast<std::uint64_t>(std::numeric_limits<long long>::max())));
        } else {
            v = value.get<std::int64_t>();
        }
        const int clamped =
            static_cast<int>(std::clamp<long long>(v, rule->minValue, rule->maxValue));
        if (clamped != v) {
            problems.push_back(
                name + " holds " + value.dump() + ", outside " + std::to_string(rule->minValue) +
                " to " + std::to_string(rule->maxValue) + ": set to " + std::to_string(clamped));
        }
        values_.emplace(key, clamped);
    }
    if (problems.empty()) {
        inSync_ = true;
        return;
    }
    std::string list;
    constexpr std::size_t kListed = 10;
    for (std::size_t i = 0; i < problems.size() && i < kListed; ++i) {
        list += (i == 0 ? "" : "; ") + problems[i];
    }
    if (problems.size() > kListed) {
        list += "; and " + std::to_string(problems.size() - kListed) + " more";
    }
    keepCopyAside(text, list);
}

void PreferenceStore::keepCopyAside(const std::string& bytes, const std::string& problems) {
    const std::string head = "Preference file " + file_.string() + ": " + problems;
    if (inUse_) {
        Log::error(head + " (another instance owns the file and repairs it)");
        return;
    }
    const fs::path aside = freeAsideName(file_);
    fs::path temporary;
    std::string failure = writeNewFile(*files_, file_, bytes, temporary);
    if (failure.empty() && files_->rename(temporary.c_str(), aside.c_str()) != 0) {
        failure = errnoText("cannot rename " + temporary.string() + " to", aside);
        files_->unlink(temporary.c_str());
    }
    if (!failure.empty()) {
        Log::error(head + "; the original cannot be kept aside (" + failure +
                   "); the next write replaces it");
        return;
    }
    Log::error(head + "; the original is kept aside as " + aside.string());
    inSync_ = save();
}

void PreferenceStore::setAside(const std::string& reason) {
    const std::string head = "Preference file " + file_.string() + " " + reason;
    if (inUse_) {
        // The file belongs to the other instance; it sets the file aside itself.
        Log::error(head + "; defaults apply");
        return;
    }
    const fs::path aside = freeAsideName(file_);
    if (files_->rename(file_.c_str(), aside.c_str()) != 0) {
        Log::error(head + "; " + errnoText("cannot keep it aside as", aside) +
                   "; defaults apply and the next write replaces it");
        inSync_ = false;
        return;
    }
    const std::string unsynced = syncFolder(*files_, folderOf(file_));
    Log::error(head + "; kept aside as " + aside.string() + "; defaults apply" +
               (unsynced.empty() ? "" : " (" + unsynced + ")"));
    persistWrites();
    inSync_ = true;
}

bool PreferenceStore::refuseWrite() {
    if (!reportedInUse_) {
        reportedInUse_ = true;
        Log::error("Player data " + file_.string() +
                   " is in use by another instance of the game: nothing is saved");
    }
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
    persistWrites();
    return true;
}

}  // namespace tenpin
