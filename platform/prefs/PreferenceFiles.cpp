/*
 * Forwards each file call to the system function, keeping no state of its own. Short reads and
 * writes and interrupted calls pass through as they come, so handling them is up to the caller.
 */
#include "platform/prefs/PreferenceFiles.h"

#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

namespace tenpin {

int PreferenceFiles::open(const char* path, int flags, mode_t mode) {
    // The leading `::` selects the global function; without it the name would find this member.
    return ::open(path, flags, mode);
}

ssize_t PreferenceFiles::read(int fd, void* buffer, size_t size) {
    return ::read(fd, buffer, size);
}

ssize_t PreferenceFiles::write(int fd, const void* data, size_t size) {
    return ::write(fd, data, size);
}

int PreferenceFiles::fstat(int fd, struct stat* info) {
    return ::fstat(fd, info);
}

int PreferenceFiles::stat(const char* path, struct stat* info) {
    return ::stat(path, info);
}

int PreferenceFiles::fsync(int fd) {
    return ::fsync(fd);
}

int PreferenceFiles::close(int fd) {
    return ::close(fd);
}

int PreferenceFiles::rename(const char* from, const char* to) {
    return ::rename(from, to);
}

int PreferenceFiles::unlink(const char* path) {
    return ::unlink(path);
}

int PreferenceFiles::flock(int fd, int operation) {
    return ::flock(fd, operation);
}

PreferenceFiles& PreferenceFiles::system() {
    // Built on the first call, so it is ready even for a store created during static
    // initialisation.
    static PreferenceFiles files;
    return files;
}

}  // namespace tenpin
