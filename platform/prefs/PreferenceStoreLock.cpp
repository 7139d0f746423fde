// The store's hold on its file: the lock beside it, the temporaries of writers that died and the
// marker of a load in progress.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/prefs/PreferenceFileIo.h"
#include "platform/prefs/PreferenceFiles.h"
#include "platform/prefs/PreferenceStore.h"

namespace tenpin {
namespace fs = std::filesystem;

using fileio::errnoText;
using fileio::folderOf;
using fileio::readCapped;
using fileio::ReadResult;
using fileio::writeAll;

namespace {

// The identity of the file a load starts on, so that the next start can tell whether an
// unfinished load was of the same file.
std::string fileIdentity(const struct stat& info) {
    return std::to_string(info.st_dev) + " " + std::to_string(info.st_ino) + " " +
           std::to_string(info.st_size) + " " + std::to_string(info.st_mtim.tv_sec) + "." +
           std::to_string(info.st_mtim.tv_nsec);
}

}  // namespace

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

}  // namespace tenpin
