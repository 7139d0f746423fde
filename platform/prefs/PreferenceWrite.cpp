// Writing the preference file: a new file beside it, synced, renamed over it, the folder synced.
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <system_error>

#include "platform/prefs/PreferenceFileIo.h"
#include "platform/prefs/PreferenceFiles.h"

namespace tenpin::fileio {

namespace {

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

}  // namespace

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

std::string errnoText(std::string_view what, const fs::path& path) {
    const int code = errno;
    return std::string(what) + " " + path.string() + ": " + std::strerror(code);
}

fs::path folderOf(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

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

}  // namespace tenpin::fileio
