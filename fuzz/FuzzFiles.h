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
#include "platform/core/TempFolder.h"

namespace tenpin::fuzz {

class ScratchFolder {
  public:
    ScratchFolder() : folder_("tenpin-fuzz") {
        Log::setQuiet(true);
        if (folder_.path().empty()) {
            ::abort();
        }
    }

    const std::filesystem::path& path() const { return folder_.path(); }

    // Empties the folder, then writes `data` to the file `name` in it; its path.
    std::filesystem::path write(const std::string& name, const std::uint8_t* data,
                                std::size_t size) const {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.path(), ec)) {
            std::filesystem::remove_all(entry.path(), ec);
        }
        const std::filesystem::path file = folder_.path() / name;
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
    TempFolder folder_;
};

}  // namespace tenpin::fuzz
