/*
 * Resolves the folder for the player's data, opens the preference store in it, and moves `--set`
 * pairs from the command line into Settings. The folder lookup reads Settings, so overrides must
 * be taken before the store is opened, or a `dataFolder` given there has no effect on it.
 */
#include "app/UserData.h"

#include <cstdlib>

#include "data/DataController.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/Settings.h"

namespace tenpin::app {

namespace fs = std::filesystem;

fs::path userDataFolder() {
    const std::string configured = Settings::get(Settings::kDataFolder);
    // Used as given: no "tenpin" is appended and a relative path is accepted.
    if (!configured.empty()) {
        return configured;
    }
    // An empty or relative value falls through to HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME");
        xdg != nullptr && fs::path(xdg).is_absolute()) {
        return fs::path(xdg) / "tenpin";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return fs::path(home) / ".local" / "share" / "tenpin";
    }
    return {};
}

void openUserPreferences() {
    const fs::path folder = userDataFolder();
    if (folder.empty()) {
        Log::error(
            "no data folder (set HOME, XDG_DATA_HOME or --set dataFolder=PATH): coins and "
            "statistics are not kept");
        Prefs::close();
        return;
    }
    // The game's own keys are checked and clamped on load; any other key is kept as it is.
    Prefs::open(folder / "prefs.json", {.keys = DataController::allKeys});
}

bool takeSettingOverrides(std::vector<std::string>& args) {
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--set") {
            rest.push_back(args[i]);
            continue;
        }
        if (i + 1 >= args.size()) {
            Log::error("--set needs NAME=VALUE");
            return false;
        }
        // Stepping `i` here consumes the value too: for `--set a=b --trace`, only `--trace`
        // reaches `rest`.
        if (!Settings::applyOverride(args[++i])) {
            return false;  // logged with the names there are
        }
    }
    // Reached only on success; after a failure `args` is unchanged, but overrides applied earlier
    // stay in Settings.
    args = std::move(rest);
    return true;
}

}  // namespace tenpin::app
