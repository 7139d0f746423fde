#pragma once
// The whole game scene on the headless harness, on a fresh preference store: the menu controller as
// it starts (the menu up, no game), its screens and their buttons, and the connectivity probe
// pointed at a loopback server by the tests that match.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "ads/googleAdManager.h"
#include "app/GameHarness.h"
#include "data/DataController.h"
#include "game/PlayControl.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "scene/GameScene.h"
#include "services/GameUtils.h"
#include "tests/support/IdleAds.h"
#include "tests/support/TempPrefs.h"
#include "ui/UICore.h"

namespace tenpin::test {

class MenuTest : public ::testing::Test {
  protected:
    // The harness's start-up frame: every component starts, the balance and the statistics are
    // loaded.
    MenuTest() : harness(ads.options()), rt(harness.runtime()), game(harness.game) {
        menu = game.menu;
        buttons = game.menuButtons;
    }
    ~MenuTest() override {
        Time::setTimeScale(1.0f);
        DataController::needHelp = false;
        DataController::resetData();
        Settings::reset();
    }

    GameObject* ui(const std::string& path) const {
        Transform* t = UICore::UICanvas != nullptr ? UICore::UICanvas->find(path) : nullptr;
        return t != nullptr ? &t->gameObject() : nullptr;
    }
    bool shown(const std::string& path) const {
        GameObject* obj = ui(path);
        return obj != nullptr && obj->activeSelf();
    }
    std::string text(const std::string& path) const {
        GameObject* obj = ui(path);
        const Text* t = obj != nullptr ? obj->getComponent<Text>() : nullptr;
        return t != nullptr ? t->text() : "<no text at " + path + ">";
    }
    // Physics steps of 0.02 s, one per frame.
    void steps(int n) {
        for (int i = 0; i < n; ++i) {
            rt.frame(0.02f);
        }
    }
    void click(Button* b) {
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->click()) << "the button cannot be clicked now";
    }

    // Declared first: the store is active before the scene starts and is closed after it goes.
    TempPrefs prefs{"tenpin-menu"};
    IdleAds ads;  // outlives the harness
    app::GameHarness harness;
    Runtime& rt;
    scene::GameSceneObjects& game;
    UICore* menu = nullptr;
    scene::MenuButtons buttons;
};

}  // namespace tenpin::test
