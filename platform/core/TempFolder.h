#pragma once
// A fresh folder <temp>/<prefix>-XXXXXX of this process's own, removed with everything in it
// when it goes: a data folder the player's own store is never mixed with, scratch space for
// files a test or a fuzzer writes.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace tenpin {

class TempFolder {
  public:
    // path() is empty when no folder could be made (the owner says what that means for it).
    explicit TempFolder(const std::string& prefix) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~TempFolder() {
        if (!path_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace tenpin
