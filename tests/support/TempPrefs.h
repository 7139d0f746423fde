#pragma once
// A preference store in a fresh temporary folder, made the active one for a test; closed and
// removed with it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "platform/prefs/PreferenceStore.h"
#include "platform/prefs/Prefs.h"

namespace tenpin::test {

class TempPrefs {
  public:
    // The folder is <temp>/<prefix>-XXXXXX.
    explicit TempPrefs(const std::string& prefix) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        EXPECT_NE(::mkdtemp(pattern.data()), nullptr) << "no temporary folder " << pattern;
        folder_ = pattern;
        store_ = std::make_unique<PreferenceStore>(folder_ / "prefs.json");
        Prefs::use(store_.get());
    }
    ~TempPrefs() {
        Prefs::close();
        store_.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    TempPrefs(const TempPrefs&) = delete;
    TempPrefs& operator=(const TempPrefs&) = delete;

    PreferenceStore& store() const { return *store_; }
    const std::filesystem::path& folder() const { return folder_; }

  private:
    std::filesystem::path folder_;
    std::unique_ptr<PreferenceStore> store_;
};

}  // namespace tenpin::test
