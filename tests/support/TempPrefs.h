#pragma once
// Fresh temporary folders for tests of the player's data: a bare folder with helpers for the
// bytes of its files, and a preference store in one, made the active store for a test. Each is
// removed with everything in it when it goes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/core/TempFolder.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/prefs/Prefs.h"

namespace tenpin::test {

// A fresh folder <temp>/<prefix>-XXXXXX; a test fails when none could be made.
class TempFolder : public tenpin::TempFolder {
  public:
    explicit TempFolder(const std::string& prefix) : tenpin::TempFolder(prefix) {
        if (path().empty()) {
            ADD_FAILURE() << "no temporary folder for " << prefix;
        }
    }
};

inline std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A store on <folder>/prefs.json, active (Prefs::use) while it lives; closed on the way out.
class TempPrefs {
  public:
    explicit TempPrefs(const std::string& prefix)
        : folder_(prefix),
          store_(std::make_unique<PreferenceStore>(folder_.path() / "prefs.json")) {
        Prefs::use(store_.get());
    }
    ~TempPrefs() {
        Prefs::close();
        store_.reset();
    }
    TempPrefs(const TempPrefs&) = delete;
    TempPrefs& operator=(const TempPrefs&) = delete;

    PreferenceStore& store() const { return *store_; }
    const std::filesystem::path& folder() const { return folder_.path(); }

  private:
    TempFolder folder_;
    std::unique_ptr<PreferenceStore> store_;
};

}  // namespace tenpin::test
