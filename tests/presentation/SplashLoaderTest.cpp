// The loading scene: the progress text and bar while the game scene loads in the background,
// the switch to the game scene, and the frame rate it fixes.
#include "presentation/SplashLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scene/SplashScene.h"
#include "tests/support/CaseName.h"

namespace tenpin {
namespace {

// The real loading scene, and a stand-in game scene of `steps` build steps (one per frame).
class SplashFixture {
  public:
    explicit SplashFixture(int steps) {
        Application::targetFrameRate = -1;
        scene::registerSplashScene(rt);
        std::vector<SceneBuildStep> build;
        for (int i = 0; i < steps; ++i) {
            build.push_back([i](Scene& s) { s.createObject("Built " + std::to_string(i)); });
        }
        rt.registerScene(1, "Game", build);
        rt.loadScene(scene::kSplashSceneIndex);
        loader = rt.find("SplashCanvas")->getComponent<SplashLoader>();
    }
    // Runs frames until the load has reached `progress` (or has finished).
    void runUntilProgress(float progress) {
        for (int i = 0; i < 200 && !switched(); ++i) {
            if (loader->asyncLoad && loader->asyncLoad->progress() >= progress - 1e-6f) {
                return;
            }
            rt.runFrames(1);
        }
    }
    bool switched() const { return rt.activeScene()->name() == "Game"; }

    Runtime rt;
    SplashLoader* loader = nullptr;
};

struct ProgressCase {
    float progress;  // the background load's
    const char* text;
    float fill;
};

class SplashProgressTest : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(SplashProgressTest, TextAndBarShowTheLoadsProgressOverNinetyPercent) {
    const ProgressCase& c = GetParam();
    SplashFixture f(20);  // progress rises by 0.05 a frame and holds at 0.9
    f.runUntilProgress(c.progress);
    ASSERT_FALSE(f.switched());
    ASSERT_NEAR(f.loader->asyncLoad->progress(), c.progress, 1e-6f);
    EXPECT_EQ(f.loader->percText->text(), c.text);
    EXPECT_NEAR(f.loader->barImg->fillAmount(), c.fill, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Progress, SplashProgressTest,
                         ::testing::Values(ProgressCase{0.0f, "LOADING 0.0%", 0.0f},
                                           ProgressCase{0.45f, "LOADING 50.0%", 0.5f},
                                           ProgressCase{0.9f, "LOADING 100.0%", 1.0f}),
                         [](const ::testing::TestParamInfo<ProgressCase>& c) {
                             return "Progress" + test::nameOf(c.param.progress);
                         });

TEST(SplashLoaderTest, TheGameSceneReplacesTheLoadingScene) {
    SplashFixture f(20);
    EXPECT_EQ(Application::targetFrameRate, 60) << "fixed as the loader is created";
    f.rt.runFrames(1);
    EXPECT_EQ(f.rt.find("Built 0"), nullptr) << "nothing is built before the first frame ends";
    f.rt.runFrames(30);
    ASSERT_TRUE(f.switched());
    EXPECT_EQ(f.rt.find("SplashCanvas"), nullptr) << "the loading scene is gone";
    EXPECT_NE(f.rt.find("Built 19"), nullptr);
    EXPECT_EQ(Application::targetFrameRate, 60) << "the rate stays for the rest of the run";
}

TEST(SplashLoaderTest, AQuickLoadSwitchesEvenIfTheTextWasNeverUpdated) {
    SplashFixture f(1);
    f.rt.runFrames(3);
    EXPECT_TRUE(f.switched());
}

TEST(SplashLoaderTest, WithoutTextOrBarTheLoadGoesOn) {
    SplashFixture f(5);
    f.loader->percText = nullptr;
    f.loader->barImg = nullptr;
    f.rt.runFrames(10);
    EXPECT_TRUE(f.switched());
}

}  // namespace
}  // namespace tenpin
