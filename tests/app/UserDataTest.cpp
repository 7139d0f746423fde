// Where the desktop app keeps the player's store, and the settings its command line takes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/UserData.h"
#include "data/DataController.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/Settings.h"
#include "tests/support/ExpectedErrors.h"

namespace tenpin {
namespace {

// Sets (or, for nullopt, unsets) one environment variable for a test and puts it back.
class EnvOverride {
  public:
    // The old value is copied into a string because setenv may invalidate the pointer getenv
    // returned. A variable that was set but empty is kept as an empty string, which is different
    // from one that was not set at all.
    EnvOverride(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    // An empty old_ means the variable did not exist before, so it is removed rather than set to
    // an empty text.
    ~EnvOverride() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

  private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

class UserDataTest : public ::testing::Test {
  protected:
    // Settings and the active store belong to the process, so both are dropped here or the next
    // test would start with this one's folder.
    void TearDown() override {
        Settings::reset();
        Prefs::close();
    }
};

// The setting is used as it stands, while XDG_DATA_HOME gets "/tenpin" added and HOME gets
// "/.local/share/tenpin". An empty HOME counts like a missing one, and with no source left the
// folder is an empty path.
TEST_F(UserDataTest, TheDataFolderComesFromTheSettingThenXdgThenHome) {
    struct Case {
        const char* setting;
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        const char* expected;
    };
    const Case cases[] = {
        {"/srv/tenpin", "/x", "/home/p", "/srv/tenpin"},
        {"", "/x/data", "/home/p", "/x/data/tenpin"},
        // A relative XDG_DATA_HOME is to be ignored, as the base directory rules say.
        {"", "relative", "/home/p", "/home/p/.local/share/tenpin"},
        {"", std::nullopt, "/home/p", "/home/p/.local/share/tenpin"},
        {"", std::nullopt, "", ""},
        {"", std::nullopt, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        // Both overrides end with the loop's pass, so a row starts from the real environment and
        // not from the row before.
        EnvOverride xdg("XDG_DATA_HOME", c.xdg);
        EnvOverride home("HOME", c.home);
        // Set for rows with an empty setting too, since otherwise the first row's /srv/tenpin
        // would still win over the environment.
        ASSERT_TRUE(Settings::set(Settings::kDataFolder, c.setting));
        EXPECT_EQ(app::userDataFolder().string(), c.expected)
            << "setting \"" << c.setting << "\" xdg " << c.xdg.value_or("(unset)") << " home "
            << c.home.value_or("(unset)");
    }
}

TEST_F(UserDataTest, ThePreferencesOpenInTheDataFolderOrNotAtAll) {
    // The process id in the name keeps test processes running side by side out of each other's
    // folder. The folder is not created here: opening the preferences or the first write has to do
    // that.
    const auto folder =
        std::filesystem::temp_directory_path() / ("tenpin-userdata-" + std::to_string(::getpid()));
    ASSERT_TRUE(Settings::set(Settings::kDataFolder, folder.string()));
    app::openUserPreferences();
    ASSERT_NE(Prefs::active(), nullptr);
    EXPECT_EQ(Prefs::active()->path(), folder / "prefs.json");
    // The file is looked for while the store is still open, so a set value must reach the disk at
    // once and not only on closing.
    EXPECT_TRUE(Prefs::setInt("Coins", 1234));
    EXPECT_TRUE(std::filesystem::exists(folder / "prefs.json"));

    // Takes away all three sources while the first store is still active. The second open must
    // therefore also let go of that store, not just fail to find a new one.
    EnvOverride xdg("XDG_DATA_HOME", std::nullopt);
    EnvOverride home("HOME", std::nullopt);
    ASSERT_TRUE(Settings::set(Settings::kDataFolder, ""));
    {
        test::ExpectedErrors noFolder{"no data folder (set HOME, XDG_DATA_HOME or --set"};
        app::openUserPreferences();
    }
    EXPECT_EQ(Prefs::active(), nullptr) << "no folder: the game runs without a store";
    std::filesystem::remove_all(folder);
}

TEST_F(UserDataTest, TheGamesStoreLoadsAnEarlierFileUnchangedAndClampsItsOwnKeys) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("tenpin-userdata-keys-" + std::to_string(::getpid()));
    // The test writes the file itself before any store is opened, and an ofstream does not create
    // missing folders.
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(Settings::set(Settings::kDataFolder, folder.string()));
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the store opens the file.
    const auto write = [&](const std::string& text) {
        std::ofstream(folder / "prefs.json", std::ios::trunc) << text;
    };
    const auto read = [&] {
        std::ifstream in(folder / "prefs.json");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };

    // As the earlier store wrote it: every key, sorted, two spaces in.
    const std::string earlier =
        "{\n  \"Audio\": 0,\n  \"AverageScore\": 151,\n  \"Coins\": 1800,\n"
        "  \"HighestScore\": 279,\n  \"Music\": 1,\n  \"NeedHelp\": 0,\n  \"Turkey\": 4,\n"
        "  \"TotalStrike\": 37,\n  \"multiPlayerModePlayNum\": 9,\n"
        "  \"multiPlayerModeWinNum\": 5\n}\n";
    write(earlier);
    {
        LogCapture capture;
        app::openUserPreferences();
        DataController::loadAllData();
        EXPECT_TRUE(capture.errors().empty());
        EXPECT_EQ(DataController::coins, 1800);
        EXPECT_EQ(DataController::bestScore, 279);
        EXPECT_EQ(DataController::averageScore, 151);
        EXPECT_EQ(DataController::multiPlayerModeWinNum, 5);
        // Compared byte for byte, so opening and loading may not even reorder or reindent a file
        // whose values are all in range.
        EXPECT_EQ(read(), earlier) << "nothing to repair: the file is left as it is";
        // Closed before the file is written again, so that the next open has to read the new text.
        Prefs::close();
    }

    // The game's ranges apply to its keys; the switches keep whatever integer they hold.
    write(R"({"Coins": -5, "HighestScore": 2147483647, "TotalStrike": -2147483648, "Music": 7})");
    {
        // Coins goes from -5 up to 0, HighestScore from 2147483647 down to 300 and TotalStrike
        // from -2147483648 up to 0, while Music keeps its 7. The repair of Coins must also be
        // logged with the value it held.
        LogCapture capture;
        app::openUserPreferences();
        DataController::loadAllData();
        EXPECT_EQ(DataController::coins, 0);
        EXPECT_EQ(DataController::bestScore, 300);
        EXPECT_EQ(DataController::totalStrike, 0);
        EXPECT_EQ(Prefs::getInt("Music", 1), 7);
        EXPECT_TRUE(capture.containsError("\"Coins\" holds -5"));
        Prefs::close();
    }
    // These are statics that outlive the test, so the loaded numbers are cleared for whatever runs
    // next in the process.
    DataController::coins = 0;
    DataController::bestScore = 0;
    DataController::totalStrike = 0;
    DataController::turkey = 0;
    DataController::averageScore = 0;
    DataController::multiPlayerModePlayNum = 0;
    DataController::multiPlayerModeWinNum = 0;
    std::filesystem::remove_all(folder);
}

TEST_F(UserDataTest, SettingOverridesAreTakenOutOfTheArgumentsOrRefused) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        std::vector<std::string> rest;
        const char* error = nullptr;  // what a refusal says
    };
    const Case cases[] = {
        {{"--frames", "3", "--set", "probe.url=http://127.0.0.1:1/", "--set", "dataFolder="},
         true,
         {"--frames", "3"}},
        {{"--set", "probe.url=a=b"}, true, {}},
        {{"--set"}, false, {}, "--set needs NAME=VALUE"},
        {{"--set", "no-such.setting=1"}, false, {}, "Settings: no setting named"},
        {{"--set", "=1"}, false, {}, "Settings: expected name=value"},
        {{"--set", "probe.url"}, false, {}, "Settings: expected name=value"},
    };
    for (const Case& c : cases) {
        Settings::reset();
        std::vector<std::string> args = c.args;
        // Filled only for rows that must be refused, and it lives to the end of the pass, so the
        // expected message is in force during the call below.
        std::optional<test::ExpectedErrors> refusal;
        if (c.error != nullptr) {
            // The list type is spelled out because emplace cannot deduce a braced list through its
            // forwarded arguments.
            refusal.emplace(std::initializer_list<std::string>{c.error});
        }
        EXPECT_EQ(app::takeSettingOverrides(args), c.ok) << testing::PrintToString(c.args);
        // The arguments are edited in place: on success only those that are not --set pairs
        // remain, in their order. What a refusal leaves in them is not checked.
        if (c.ok) {
            EXPECT_EQ(args, c.rest);
        }
    }
    // The loop checked only the arguments, so one override is applied again from a clean state to
    // see the value that was stored. The value may itself contain '=', as a URL with a query does.
    Settings::reset();
    std::vector<std::string> args = {"--set", "probe.url=a=b"};
    ASSERT_TRUE(app::takeSettingOverrides(args));
    EXPECT_EQ(Settings::get(Settings::kProbeUrl), "a=b") << "split at the first '='";
}

}  // namespace
}  // namespace tenpin
