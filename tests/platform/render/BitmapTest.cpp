// Texture files: a texture's name found under the assets folder, the magenta stand-in (and the
// logged path) for a missing or broken file, and PNG files written and read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/Bitmap.h"
#include "platform/render/Texture.h"
#include "platform/services/Resources.h"
#include "tests/support/TestFolder.h"

namespace tenpin {
namespace {

// Runs the texture loader against real files in a scratch folder that stands in for the assets
// folder while a test lives. A test puts a file under Textures/Ball or leaves it out, loads it by
// a name without extension, then checks both the pixels returned and the errors a LogCapture
// collected. RefusedImages reuses the same fixture for a table of bad contents and also asks
// loadBitmapFile directly for its reason.
class TextureFiles : public ::testing::Test {
  protected:
    TextureFiles() {
        std::filesystem::create_directories(folder / "Textures" / "Ball");
        // The assets folder is static state shared with other tests in the process, so the old
        // value is read before it is replaced.
        previous = Resources::assetsFolder();
        Resources::setAssetsFolder(folder.string());
    }
    ~TextureFiles() override { Resources::setAssetsFolder(previous); }
    static bool isMagenta(const Bitmap& image) {
        // Without this an image with no pixels would skip the loop and count as magenta.
        if (image.empty()) {
            return false;
        }
        // Four bytes a pixel; alpha is not compared.
        for (size_t i = 0; i < image.rgba.size(); i += 4) {
            if (image.rgba[i] != 255 || image.rgba[i + 1] != 0 || image.rgba[i + 2] != 255) {
                return false;
            }
        }
        return true;
    }
    // Declared before `folder`, which refers to a path inside it; members are initialised in this
    // order, before the constructor's body uses them.
    test::TestFolder scratch{"tenpin-image-test"};
    const std::filesystem::path& folder = scratch.path();
    std::string previous;
};

TEST_F(TextureFiles, AWrittenPngIsReadBackByTheTexturesName) {
    Bitmap image;
    image.width = 3;
    image.height = 2;
    // 3 x 2 pixels of 4 bytes make 24. The colours all differ, so swapped channels or flipped rows
    // would show, and the last alpha of 128 shows whether alpha survives.
    image.rgba = {10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255,
                  1,  2,  3,  255, 4,  5,  6,  255, 7,  8,  9,  128};
    ASSERT_TRUE(writePng((folder / "Textures/Ball/ball_1.png").string(), image));
    LogCapture log;
    // The 512 x 256 given here differs from the file's 3 x 2, so the sizes expected below can only
    // come from the file.
    const Bitmap loaded = loadTextureBitmap(Texture("Textures/Ball/ball_1", 512, 256));
    EXPECT_TRUE(log.errors().empty());
    EXPECT_EQ(loaded.width, 3);
    EXPECT_EQ(loaded.height, 2);
    EXPECT_EQ(loaded.rgba, image.rgba) << "rows from the top, RGBA, alpha kept";
}

TEST_F(TextureFiles, AMissingFileIsLoggedWithItsPathAndDrawnMagenta) {
    LogCapture log;
    const Bitmap loaded = loadTextureBitmap(Texture("Textures/Ball/ball_9", 512, 256));
    EXPECT_TRUE(isMagenta(loaded));
    const std::string expected = (folder / "Textures/Ball/ball_9.png").string();
    EXPECT_TRUE(log.containsError(expected)) << "the error names the path looked at";
    EXPECT_TRUE(log.containsError("Textures/Ball/ball_9"));
}

TEST_F(TextureFiles, ABrokenFileIsLoggedAndDrawnMagenta) {
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the load.
    std::ofstream(folder / "Textures/Ball/ball_2.png") << "not a picture";
    LogCapture log;
    const Bitmap loaded = loadTextureBitmap(Texture("Textures/Ball/ball_2", 512, 256));
    EXPECT_TRUE(isMagenta(loaded));
    EXPECT_TRUE(log.containsError("cannot read"));
    EXPECT_TRUE(log.containsError((folder / "Textures/Ball/ball_2.png").string()));
}

TEST_F(TextureFiles, ANameClimbingOutOfTheFolderIsRefusedAndDrawnMagenta) {
    LogCapture log;
    EXPECT_TRUE(isMagenta(loadTextureBitmap(Texture("../outside", 4, 4))));
    EXPECT_FALSE(log.errors().empty());
}

struct RefusedImage {
    const char* name;
    // A std::string because the contents include zero bytes, at which a C string would end.
    std::string bytes;
    const char* why;  // in the error
};

class RefusedImages : public TextureFiles, public ::testing::WithParamInterface<RefusedImage> {};

TEST_P(RefusedImages, AreLoggedAndDrawnMagenta) {
    const RefusedImage& c = GetParam();
    // Binary mode keeps line feeds in the bytes from being translated on platforms that do so.
    std::ofstream(folder / "Textures/Ball/ball_3.png", std::ios::binary) << c.bytes;
    std::string why;
    EXPECT_FALSE(loadBitmapFile((folder / "Textures/Ball/ball_3.png").string(), &why));
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
    LogCapture log;
    EXPECT_TRUE(isMagenta(loadTextureBitmap(Texture("Textures/Ball/ball_3", 4, 4))));
    EXPECT_TRUE(log.containsError("cannot read"));
}

// A PNG's signature and header chunk claiming `w` x `h` pixels, and no image data.
std::string pngHeader(unsigned w, unsigned h) {
    // The explicit lengths here and below keep zero bytes that the plain constructor would stop
    // at.
    std::string b("\x89PNG\r\n\x1a\n", 8);
    b += std::string("\0\0\0\x0dIHDR", 8);
    for (unsigned v : {w, h}) {
        // Highest byte first, as PNG stores numbers: 20000 is 0x4E20 and becomes 00 00 4E 20.
        for (int shift = 24; shift >= 0; shift -= 8) {
            b += static_cast<char>((v >> shift) & 0xFF);
        }
    }
    b += std::string("\x08\x06\0\0\0", 5);
    b += std::string("\0\0\0\0", 4);  // the chunk's check, which the decoder does not read
    return b;
}

// HugePng is only 2 pixels high, 40000 in all, so it is the length of one side that gets it
// refused. The names become part of the test names and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Files, RefusedImages,
    ::testing::Values(
        // Found by the image fuzzer: a greymap header read as a picture of no pixels.
        RefusedImage{"GreymapOfNoPixels", std::string("P5T22:N\0\x7f", 9), "not a PNG or JPEG"},
        RefusedImage{"Greymap", std::string("P5\n1 1\n255\n\x80", 12), "not a PNG or JPEG"},
        RefusedImage{"HugePng", pngHeader(20000, 2), "at most 16384"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(ImageFiles, AnUnwritablePathIsReportedNotThrown) {
    LogCapture log;
    // The bitmap is a usable one, which leaves the missing folder as the cause of the failure.
    EXPECT_FALSE(writePng("/nonexistent-folder/x.png", missingTextureBitmap()));
    EXPECT_TRUE(log.containsError("/nonexistent-folder/x.png"));
}

}  // namespace
}  // namespace tenpin
