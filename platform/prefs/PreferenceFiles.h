#pragma once
// The file system calls the preference store makes, one virtual function per call, so that a test
// can make any of them fail or end the process between two of them. Each does what the POSIX call
// of the same name does, returns what it returns and leaves errno as it does.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace tenpin {

class PreferenceFiles {
  public:
    virtual ~PreferenceFiles() = default;

    virtual int open(const char* path, int flags, mode_t mode);
    virtual ssize_t read(int fd, void* buffer, size_t size);
    virtual ssize_t write(int fd, const void* data, size_t size);
    virtual int fstat(int fd, struct stat* info);
    virtual int stat(const char* path, struct stat* info);
    virtual int fsync(int fd);
    virtual int close(int fd);
    virtual int rename(const char* from, const char* to);
    virtual int unlink(const char* path);
    virtual int flock(int fd, int operation);

    // The real file system, shared by every store that is given no other.
    static PreferenceFiles& system();
};

}  // namespace tenpin
