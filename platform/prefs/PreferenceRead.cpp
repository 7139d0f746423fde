// Reading the preference file: its kind and size checked before a byte is read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "platform/prefs/PreferenceFileIo.h"
#include "platform/prefs/PreferenceFiles.h"

namespace tenpin::fileio {

namespace {

// Gives the words that follow "is " in a ReadResult problem, as in "is a folder".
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

}  // namespace

// Ends with an errno, a problem or the bytes; all three are empty for an empty file. The checks
// use fstat on the open descriptor, so they hold for the very file that is read, even if the path
// is replaced meanwhile.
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
                // Exactly `cap` bytes still pass. Checking after each chunk limits the overshoot
                // to one 16384-byte buffer.
                if (result.bytes.size() > cap) {  // it grew while being read
                    result.bytes.clear();
                    result.problem = "is larger than " + std::to_string(cap) + " bytes";
                    break;
                }
            } else if (n == 0) {
                break;
            } else if (errno != EINTR) {
                // An interrupted read (EINTR) skips this branch and is tried again. Other errors
                // drop the partial text, so half a file is not handed on as a whole one.
                result.error = errno;
                result.bytes.clear();
                break;
            }
        }
    }
    files.close(fd);
    return result;
}

// A flat scan with a counter, so deep nesting costs no stack. For `[[1]]` the second bracket makes
// the depth 2: true with a limit of 1, false with 2.
bool nestsDeeperThan(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string.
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
            // Stray closing brackets stop at zero; a negative depth would hide real nesting later
            // in the text.
            --depth;
        }
    }
    return false;
}

}  // namespace tenpin::fileio
