// The main menu tells the player, once, when progress cannot be saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/Localization.h"
#include "tests/ui/MenuFixture.h"

namespace tenpin::test {
namespace {

namespace fs = std::filesystem;

TEST(SaveNoticeText, IsTheOneThePlayerIsToldInEnglish) {
    LogCapture quiet;
    EXPECT_EQ(Localization::load(Language::English).text("SaveFailing"),
              "Progress cannot be saved");
}

using SaveNoticeTest = MenuTest;

TEST_F(SaveNoticeTest, AppearsOnTheMenuAfterAWriteFailedOnceAndThePlayerGoesOnInMemory) {
    EXPECT_FALSE(shown("MainMenu/SaveNotice")) << "progress is being saved";

    // The data folder turns into something nothing can be written in.
    const fs::path folder = prefs.folder();
    fs::remove_all(folder);
    std::ofstream(folder) << "not a folder";
    LogCapture quiet;
    click(buttons.options);
    click(buttons.musicSwitch);
    EXPECT_EQ(Prefs::saveState(), PreferenceStore::SaveState::Failing);
    EXPECT_EQ(Prefs::getInt("Music", -1), 0) << "the value holds in memory";

    menu->backToMain(false);
    EXPECT_TRUE(shown("MainMenu/SaveNotice"));
    EXPECT_EQ(text("MainMenu/SaveNotice/Text"), Localization::translate("SaveFailing"));

    // Said once: the next visit of the menu does not repeat it.
    menu->backToMain(false);
    EXPECT_FALSE(shown("MainMenu/SaveNotice"));

    // The next write retries and, with the folder back, saves everything.
    fs::remove(folder);
    fs::create_directory(folder);
    click(buttons.options);
    click(buttons.audioSwitch);
    EXPECT_EQ(Prefs::saveState(), PreferenceStore::SaveState::Saving);
    const PreferenceStore onDisk(folder / "prefs.json");  // a reader beside the game's store
    EXPECT_EQ(onDisk.getInt("Music", -1), 0);
    EXPECT_EQ(onDisk.getInt("Audio", -1), 0);
}

TEST_F(SaveNoticeTest, SaysWhenAnotherInstanceHoldsTheData) {
    LogCapture quiet;
    PreferenceStore second(prefs.folder() / "prefs.json");
    Prefs::use(&second);
    menu->backToMain(false);
    EXPECT_TRUE(shown("MainMenu/SaveNotice"));
    EXPECT_EQ(text("MainMenu/SaveNotice/Text"), Localization::translate("SaveInUse"));
    Prefs::use(&prefs.store());
}

}  // namespace
}  // namespace tenpin::test
