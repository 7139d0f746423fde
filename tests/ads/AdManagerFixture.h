#pragma once
// The ad manager on a user-interface root with the coin label, over the SDK double, with a real
// preference store in a fresh folder. The manager starts in the first frame; the menu is up
// (UICore::isShowingUI) and no game runs, as at start-up.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "ads/googleAdManager.h"
#include "data/DataController.h"
#include "game/GameStatics.h"
#include "game/PlayControl.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Text.h"
#include "tests/ads/FakeMobileAds.h"
#include "tests/support/TempPrefs.h"
#include "ui/UICore.h"

namespace tenpin::test {

class AdManagerFixture : public ::testing::Test {
  protected:
    AdManagerFixture() { ads = std::make_unique<FakeMobileAds>(rt.mainThreadQueue()); }

    void SetUp() override {
        prefs = std::make_unique<TempPrefs>("tenpin-ads");
        DataController::coins = 2000;
        resetGameStatics();
        rt.setService<MobileAds>(ads.get());

        Scene& scene = rt.createScene("game");
        root = &scene.createObject("UICanvas");
        GameObject& menu = scene.createObject("MainMenu", &root->transform());
        GameObject& bottom = scene.createObject("BottomMenu", &menu.transform());
        GameObject& coinsObject = scene.createObject("Coins", &bottom.transform());
        coinLabel = scene.createObject("Text", &coinsObject.transform()).addComponent<Text>();
        coinLabel->setText("2000");
        manager = root->addComponent<googleAdManager>();
        frame();  // the manager starts
    }

    void TearDown() override {
        resetGameStatics();
        prefs.reset();
    }

    void frame() { rt.frame(1.0f / 60.0f); }
    void seconds(double s) { rt.runFrames(static_cast<int>(s * 60.0 + 0.5)); }

    FakeBanner& banner() const { return *ads->banners.at(0); }
    FakeInterstitial& interstitial() const { return *ads->interstitials.back(); }
    FakeRewarded& rewarded() const { return *ads->rewardeds.at(0); }
    int storedCoins() const { return prefs->store().getInt("Coins", -1); }

    // Declared before the runtime so that the runtime (and the manager in it) goes first.
    std::unique_ptr<FakeMobileAds> ads;
    Runtime rt;
    std::unique_ptr<TempPrefs> prefs;
    GameObject* root = nullptr;
    Text* coinLabel = nullptr;
    googleAdManager* manager = nullptr;
};

}  // namespace tenpin::test
