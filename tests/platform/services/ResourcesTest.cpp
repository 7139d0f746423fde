/*
 * Checks how an asset name and a list of extensions become the path of a file under the assets
 * folder. The fixture builds a small folder tree for each test and makes it the assets folder,
 * then clears that choice and deletes the tree. Names that match no file and names that are not
 * allowed both give an empty result, told apart by the logged error. The last test checks which
 * wins, the folder set in code or the one from the settings.
 */
#include "platform/services/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/services/Settings.h"

namespace tenpin {
namespace {

namespace fs = std::filesystem;

class ResourcesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test's name is part of the path, so tests of one run do not share a folder.
        folder_ = fs::temp_directory_path() /
                  ("tenpin-resources-" +
                   std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "Audio" / "Music");
        std::ofstream(folder_ / "Audio" / "Music" / "Main.ogg") << "x";
        // Its name ends in an extension that the tests ask for, so a lookup that only checked for
        // existence would wrongly accept it.
        fs::create_directories(folder_ / "Audio" / "Music" / "Game1.wav");  // a folder, not a file
        Resources::setAssetsFolder(folder_.string());
    }
    void TearDown() override {
        Resources::clearAssetsFolder();
        fs::remove_all(folder_);
    }
    fs::path folder_;
};

TEST_F(ResourcesTest, FindsTheFirstExistingExtension) {
    // Main.wav does not exist, so the search must go on to the second extension.
    auto path = Resources::resolve("Audio/Music/Main", {".wav", ".ogg"});
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(fs::path(*path), folder_ / "Audio" / "Music" / "Main.ogg");
}

TEST_F(ResourcesTest, MissingFilesAreLoggedWithTheNameAndFolder) {
    struct Case {
        const char* name;
    };
    // Theme is absent, Game1 matches only a folder, and Audio/Music is itself a folder with no
    // .wav or .ogg beside it.
    const Case cases[] = {{"Audio/Music/Theme"}, {"Audio/Music/Game1"}, {"Audio/Music"}};
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_FALSE(Resources::resolve(c.name, {".wav", ".ogg"}).has_value()) << c.name;
        EXPECT_TRUE(
            log.containsError(std::string("missing \"") + c.name + "\" in " + folder_.string()))
            << c.name;
    }
}

TEST_F(ResourcesTest, NamesThatLeaveTheAssetsFolderAreRefused) {
    // A file outside the folder that a climbing name would reach.
    std::ofstream(folder_.parent_path() / "outside.txt") << "x";
    const char* refused[] = {"../outside",        "/etc/passwd",        "Audio/../../outside",
                             "Audio//Music/Main", "./Audio/Music/Main", "",
                             "Audio\\Music\\Main"};
    for (const char* name : refused) {
        LogCapture log;
        // The extensions are chosen so that a refusal is what stops these names: .txt would reach
        // the outside file, the empty one /etc/passwd, and .ogg the oddly spelled paths to Main.
        EXPECT_FALSE(Resources::resolve(name, {".txt", ".ogg", ""}).has_value()) << name;
        EXPECT_TRUE(log.containsError("refused the name")) << name;
    }
    fs::remove(folder_.parent_path() / "outside.txt");
    EXPECT_TRUE(Resources::isSafeName("Textures/Ball/ball_0"));
}

TEST_F(ResourcesTest, TheSettingAppliesUntilAFolderIsSet) {
    // SetUp has set a folder, which would hide the setting, so it is cleared first.
    Resources::clearAssetsFolder();
    ASSERT_TRUE(Settings::set(Settings::kAssetsFolder, "/somewhere/else"));
    EXPECT_EQ(Resources::assetsFolder(), "/somewhere/else");
    Resources::setAssetsFolder(folder_.string());
    EXPECT_EQ(Resources::assetsFolder(), folder_.string());
    // The fixture's TearDown clears only the folder, so the setting has to be put back here.
    Settings::reset();
}

}  // namespace
}  // namespace tenpin
