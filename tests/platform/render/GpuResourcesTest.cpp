// What the renderer keeps on the GPU, in an offscreen GL ES 3.0 context: a texture whose file
// is missing or broken is looked for once; when it comes back into view after being released it
// is the stand-in again at once, without reading, decoding and logging the file again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/GpuResources.h"
#include "platform/render/Texture.h"
#include "platform/services/Resources.h"
#include "tests/platform/ui/OffscreenGl.h"

namespace tenpin {
namespace {

namespace fs = std::filesystem;

TEST(GpuResources, ATextureThatFailedToLoadIsNotReadAgainWhenItComesBack) {
    std::string why;
    const auto gl = test::OffscreenGl::create(8, 8, why);
    if (!gl) {
        GTEST_SKIP() << "no offscreen GL ES 3.0 context: " << why;
    }
    const fs::path folder =
        fs::temp_directory_path() /
        ("tenpin-gpu-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::create_directories(folder);
    std::ofstream(folder / "Broken.png") << "not a picture";
    Resources::setAssetsFolder(folder.string());
    const struct {
        const char* name;
        const char* logged;  // what the one error says
    } kCases[] = {{"Missing", "no file at"}, {"Broken", "cannot read"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        gl::GpuResources gpu;
        const Texture texture(c.name, 4, 4);
        EXPECT_NE(gpu.texture(texture, 1), 0u) << "the stand-in is drawn";
        ASSERT_TRUE(log.containsError(c.logged));
        log.clear();
        gpu.collect(100, 10);  // out of view long enough: released
        EXPECT_EQ(gpu.textureCount(), 0u);
        // Back in view, and out and in again: the stand-in each time, the file looked at once.
        EXPECT_NE(gpu.texture(texture, 200), 0u);
        gpu.collect(300, 10);
        EXPECT_NE(gpu.texture(texture, 400), 0u);
        EXPECT_TRUE(log.errors().empty())
            << "looked for, read and logged again: " << log.errors().front();
        gpu.clear();
    }
    Resources::clearAssetsFolder();
    fs::remove_all(folder);
}

}  // namespace
}  // namespace tenpin
