// Where the rest of the game calls the ad manager: a game set up by the game controller hides
// the banner, and the game-over screen asks for an interstitial, falling back to the banner.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "ads/googleAdManager.h"
#include "platform/core/Log.h"
#include "tests/ads/FakeMobileAds.h"
#include "tests/game/PlayControlFixture.h"
#include "ui/UICore.h"

namespace tenpin::test {
namespace {

class AdCallSites : public PlayControlTest {
  protected:
    AdCallSites() : ads(std::make_unique<FakeMobileAds>(rt.mainThreadQueue())) {
        googleAdManager::resetClassState();
        rt.setService<MobileAds>(ads.get());
        canvas->addComponent<googleAdManager>();
        frames(1);
    }
    ~AdCallSites() override {
        rt.setService<MobileAds>(nullptr);  // the double goes before the runtime
        googleAdManager::resetClassState();
    }
    FakeBanner& banner() const { return *ads->banners.at(0); }

    std::unique_ptr<FakeMobileAds> ads;
};

TEST_F(AdCallSites, SettingUpAGameHidesTheBanner) {
    ASSERT_EQ(ads->banners.size(), 1u);
    startGame();
    EXPECT_EQ(banner().hides, 1);
    EXPECT_FALSE(banner().visible);
}

TEST_F(AdCallSites, TheGameOverScreenShowsALoadedInterstitialOrElseTheBanner) {
    LogCapture log;  // the result screen's objects are not in this small scene
    ads->interstitials.back()->loaded = true;
    UICore::showGameOver({{"yourScore", 120}});
    EXPECT_EQ(ads->interstitials.back()->shows, 1);
    EXPECT_EQ(banner().shows, 0);

    ads->interstitials.back()->loaded = false;
    UICore::showGameOver({{"yourScore", 90}});
    EXPECT_EQ(ads->interstitials.back()->shows, 1);
    EXPECT_EQ(banner().shows, 1);
}

}  // namespace
}  // namespace tenpin::test
