#include "app/ScreenPicker.h"

#include <array>
#include <string_view>

#include "game/PlayControl.h"
#include "platform/ads/DesktopAds.h"
#include "platform/ads/DesktopAdsCanvas.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "presentation/CamAnimation.h"
#include "services/GameUtils.h"
#include "ui/UICore.h"

namespace tenpin::app {

namespace {

// menu-right and menu-left: the sway's two extremes (the menu pose, turned right, and its
// mirror); game-over: a single game's result; matching: online and waiting for the rival;
// matching-offline: the probe's answer was "offline".
constexpr std::array<std::string_view, 14> kNames = {
    "menu", "menu-right", "menu-left",    "options",       "statistics",
    "help", "coins",      "general-info", "matching",      "matching-offline",
    "game", "quit",       "game-over",    "result-matched"};

UICore* menu() {
    return UICore::UICanvas != nullptr ? UICore::UICanvas->gameObject().getComponent<UICore>()
                                       : nullptr;
}

CamAnimation* camAnimation() {
    GameObject* camera = GameObject::find("Camera");
    return camera != nullptr ? camera->getComponent<CamAnimation>() : nullptr;
}

void activate(const char* path) {
    if (Transform* t = UICore::UICanvas->find(path)) {
        t->gameObject().setActive(true);
    }
}

// The probe's answer handed over as the probe does, without waiting for the network.
void answerProbe(int state) {
    GameUtils::abandonNetProbe();
    GameUtils::netState = state;
    GameUtils::isLinkingNet = 2;
}

}  // namespace

std::string ScreenPicker::names() {
    std::string out;
    for (std::string_view n : kNames) {
        out += (out.empty() ? "" : ", ") + std::string(n);
    }
    return out;
}

bool ScreenPicker::isKnown(const std::string& name) {
    for (std::string_view n : kNames) {
        if (n == name) {
            return true;
        }
    }
    return false;
}

ScreenPicker::ScreenPicker(std::string name, DesktopAds* ads) : name_(std::move(name)), ads_(ads) {}

void ScreenPicker::afterFrame() {
    if (name_.empty() || name_ == "menu") {
        return;
    }
    if (stage_ == 0) {
        if (menu() != nullptr && open()) {
            stage_ = 1;
        }
        return;
    }
    keep();
}

bool ScreenPicker::open() {
    UICore& m = *menu();
    if (name_ == "menu-right" || name_ == "menu-left") {
        CamAnimation* cam = camAnimation();
        if (cam == nullptr) {
            return false;
        }
        keep();
    } else if (name_ == "options") {
        m.showOptionUI();
    } else if (name_ == "statistics") {
        m.showStatisticsData();
    } else if (name_ == "help") {
        m.showHelpUI();
    } else if (name_ == "coins") {
        m.showRewardVideoInfoUI();
    } else if (name_ == "general-info") {
        activate("GeneralInfoDialog");
    } else if (name_ == "matching" || name_ == "matching-offline") {
        m.startMultiGame();
        answerProbe(name_ == "matching" ? 1 : 0);
    } else {
        // game, quit, game-over, result-matched: a single (or matched) game on the lane.
        m.startSingleGame();
    }
    return true;
}

void ScreenPicker::keep() {
    if (name_ == "menu-right" || name_ == "menu-left") {
        // The camera held at the extreme: the sway stopped, the pose its target there.
        CamAnimation* cam = camAnimation();
        if (cam == nullptr) {
            return;
        }
        cam->setEnabled(false);
        Vector3 euler = cam->endUICamRotation;
        if (name_ == "menu-left") {
            euler = Vector3(euler.x, -euler.y, -euler.z);
        }
        cam->transform().setLocalPosition(cam->endUICamPos);
        cam->transform().setLocalEulerAngles(euler);
        return;
    }
    const bool atLane = !UICore::isShowingUI;
    if (stage_ == 1 && atLane) {
        if (name_ == "quit") {
            menu()->exitGame();
        } else if (name_ == "game-over" || name_ == "result-matched") {
            // The game is over: the controller's end of a game hands the result over like this.
            PlayControl::isGameStarted = false;
            if (name_ == "result-matched") {
                PlayControl::playerInfo = {"You", "Player 2"};
                UICore::showGameOver({{"yourScore", 187}, {"rivalScore", 164}});
            } else {
                UICore::showGameOver({{"yourScore", 187}});
            }
        }
        stage_ = 2;
    }
    // The result screen as the player sees it once the interstitial is closed.
    if (stage_ == 2 && (name_ == "game-over" || name_ == "result-matched") && ads_ != nullptr &&
        ads_->fullScreenAdShowing() && ads_->canvas() != nullptr) {
        ads_->canvas()->closeButton().click();
    }
}

}  // namespace tenpin::app
