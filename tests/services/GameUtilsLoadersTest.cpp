// The loaders by resource path: a sound played on a source, a clip, a texture sized from its
// file, and what a missing resource or player gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/render/Bitmap.h"
#include "platform/render/Texture.h"
#include "platform/services/Resources.h"
#include "services/GameUtils.h"
#include "tests/platform/audio/TestWav.h"

namespace tenpin {
namespace {

// Points the resource loader at a scratch folder for the length of one test. The member dir is
// built before the constructor body runs, so its path is ready to hand over, and the destructor
// body clears the setting while the folder object still exists.
class LoaderTest : public ::testing::Test {
  protected:
    LoaderTest() { Resources::setAssetsFolder(dir.path().string()); }
    ~LoaderTest() override { Resources::clearAssetsFolder(); }
    test::ScratchFolder dir;
};

TEST_F(LoaderTest, PlaySoundPutsTheClipOnThePlayerAndPlaysIt) {
    // The resource path used below leaves out the assets folder and the extension:
    // "Audio/Sound/beep" is found as Audio/Sound/beep.wav under dir.
    test::writeToneWav(dir.path() / "Audio" / "Sound" / "beep.wav", 0.5, 8000);
    // Declared before the runtime, so it is destroyed after the runtime and the audio source that
    // plays on it.
    NullAudioDevice device;
    Runtime rt;
    rt.setService<AudioDevice>(&device);
    auto* player = rt.createScene("t").createObject("Camera").addComponent<AudioSource>();
    GameUtils::playSound(player, "Audio/Sound/beep");
    ASSERT_NE(player->clip(), nullptr);
    EXPECT_EQ(player->clip()->name(), "Audio/Sound/beep");
    EXPECT_TRUE(player->isPlaying());

    LogCapture log;
    GameUtils::playSound(player, "Audio/Sound/none");
    EXPECT_EQ(player->clip()->name(), "Audio/Sound/beep") << "a missing clip changes nothing";
    EXPECT_TRUE(player->isPlaying());
    GameUtils::playSound(nullptr, "Audio/Sound/beep");  // no player: nothing, no crash
}

TEST_F(LoaderTest, AMissingClipGivesNothingAndIsLogged) {
    LogCapture log;
    EXPECT_EQ(GameUtils::loadMusicFileToVarClip("Audio/Music/None"), nullptr);
    EXPECT_TRUE(log.containsError("Audio/Music/None"));
}

TEST_F(LoaderTest, ATextureTakesItsSizeFromItsFile) {
    Bitmap image;
    // Width and height differ so that swapping them would fail the test; the pixel buffer needs 4
    // * 2 pixels of 4 bytes, 32 bytes in all.
    image.width = 4;
    image.height = 2;
    image.rgba.assign(4 * 2 * 4, 255);
    std::filesystem::create_directories(dir.path() / "Textures");
    ASSERT_TRUE(writePng((dir.path() / "Textures" / "chip.png").string(), image));
    const auto texture = GameUtils::loadTexture("Textures/chip");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->name(), "Textures/chip");
    EXPECT_EQ(texture->width(), 4);
    EXPECT_EQ(texture->height(), 2);
}

TEST_F(LoaderTest, AMissingOrBrokenTextureGivesNothing) {
    LogCapture log;
    EXPECT_EQ(GameUtils::loadTexture("Textures/none"), nullptr);
    std::filesystem::create_directories(dir.path() / "Textures");
    { std::ofstream(dir.path() / "Textures" / "broken.png") << "not a picture"; }
    // The stream above was a temporary, so the text is flushed and the file closed before the load
    // opens it. The file exists but cannot be decoded, which is a different path from the absent
    // one.
    EXPECT_EQ(GameUtils::loadTexture("Textures/broken"), nullptr);
    EXPECT_TRUE(log.containsError("Textures/broken"));
}

}  // namespace
}  // namespace tenpin
