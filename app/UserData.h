#pragma once
// Where the desktop app keeps the player's data, and the settings given on its command line.
#include <filesystem>
#include <string>
#include <vector>

namespace tenpin::app {

// The "dataFolder" setting when it is set; otherwise $XDG_DATA_HOME/tenpin (an absolute
// $XDG_DATA_HOME only), then $HOME/.local/share/tenpin. Empty when none can be found.
std::filesystem::path userDataFolder();

// Opens the player's preference store ("prefs.json" in userDataFolder()) with the game's keys
// and their ranges. Without a folder it logs that progress is not kept and the game runs without
// a store.
void openUserPreferences();

// Takes every `--set NAME=VALUE` out of `args` and applies it to Settings. False (logged) for a
// missing, malformed or unknown one.
bool takeSettingOverrides(std::vector<std::string>& args);

}  // namespace tenpin::app
