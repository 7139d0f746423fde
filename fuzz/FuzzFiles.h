#pragma once
// What the fuzzers share: the loaders under test read files by path, so each input is written
// to a file in a scratch folder of the fuzzing process (removed when it exits), and the game's
// log is kept off standard error, where it would slow every run down.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/core/Log.h"

namespace tenpin::fuzz {

class ScratchFolder {
  public:
    ScratchFolder() {
        Log::setQuiet(true);
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tenpin-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            ::abort();
        }
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Empties the folder, then writes `data` to the file `name` in it; its path.
    std::filesystem::path write(const std::string& name, const std::uint8_t* data,
                                std::size_t size) const {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(path_, ec)) {
            std::filesystem::remove_all(entry.path(), ec);
        }
        const std::filesystem::path file = path_ / name;
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) {
            ::abort();
        }
        return file;
    }

    // The folder of this fuzzing process.
    static const ScratchFolder& get() {
        static const ScratchFolder folder;
        return folder;
    }

  private:
    std::filesystem::path path_;
};

}  // namespace tenpin::fuzz
