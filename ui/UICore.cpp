#include "ui/UICore.h"

#include <string>

#include "ads/googleAdManager.h"
#include "data/DataController.h"
#include "game/PlayControl.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace tenpin {

bool UICore::isShowScorePanel = false;
bool UICore::isShowingUI = false;
Transform* UICore::UICanvas = nullptr;

void UICore::start() {
    if (scorePanel != nullptr) {
        scorePanelStartPos = scorePanel->transform().localPosition();
    }
    UICanvas = &transform();
}

void UICore::fixedUpdate() {
    if (!PlayControl::isGameStarted || scorePanel == nullptr) {
        return;
    }
    Transform& panel = scorePanel->transform();
    curScorePos = panel.localPosition();
    const Vector3* target = nullptr;
    if (isShowScorePanel && curScorePos.y > endMovePos.y) {
        target = &endMovePos;
    } else if (!isShowScorePanel && curScorePos.y < scorePanelStartPos.y) {
        target = &scorePanelStartPos;
    }
    if (target == nullptr) {
        return;
    }
    const float t = math::clamp01(UIAnimateSpeed * Time::deltaTime());
    panel.setLocalPosition(curScorePos + (*target - curScorePos) * t);
}

void UICore::showScorePanel() {
    float panelHeight = 0.0f;
    if (scorePanel == nullptr) {
        Log::error("UICore: no score panel to show");
    } else if (const auto* rect = scorePanel->getComponent<RectTransform>()) {
        panelHeight = rect->size().y;
    }
    const float screenHeight = static_cast<float>(Screen::height());
    const ScreenRect safe = Screen::safeArea();
    endMovePos.y = 0.0f - ((screenHeight - (safe.y + safe.height)) / screenHeight) * panelHeight;
    isShowScorePanel = !isShowScorePanel;
}

namespace {

// An object under the user-interface root by its path; a missing one is logged.
GameObject* uiObject(const std::string& path) {
    Transform* t = UICore::UICanvas != nullptr ? UICore::UICanvas->find(path) : nullptr;
    if (t == nullptr) {
        Log::error("UICore: \"" + path + "\" is not found!");
        return nullptr;
    }
    return &t->gameObject();
}

void show(const std::string& path, bool visible) {
    if (GameObject* obj = uiObject(path)) {
        obj->setActive(visible);
    }
}

void write(const std::string& path, const std::string& text) {
    if (GameObject* obj = uiObject(path)) {
        if (auto* label = obj->getComponent<Text>()) {
            label->setText(text);
        }
    }
}

int valueOf(const std::map<std::string, int>& statistic, const char* key) {
    const auto it = statistic.find(key);
    return it == statistic.end() ? 0 : it->second;
}

}  // namespace

void UICore::showGameOver(const std::map<std::string, int>& statistic) {
    if (googleAdManager::THIS != nullptr) {
        googleAdManager::THIS->ShowAdByType(1);  // the interstitial, else the banner
    }
    show("ScorePanel", false);
    show("Title", true);
    show("GameOver", true);
    const int yours = valueOf(statistic, "yourScore");
    if (PlayControl::playerInfo.size() > 1) {
        const int rival = valueOf(statistic, "rivalScore");
        if (yours > rival) {
            write("GameOver/Title", "YOU ARE WINNER");
            DataController::winnerBonus = 400;
            DataController::multiPlayerModeWinNum += 1;
            DataController::saveStatisticsData();
        } else if (yours < rival) {
            write("GameOver/Title", "YOU ARE LOST");
        } else {
            write("GameOver/Title", "IT IS A TIE");
            DataController::winnerBonus = 100;
        }
        show("GameOver/HighestScoreTitle", false);
        show("GameOver/HighestScore", false);
        show("GameOver/RivalScoreTitle", true);
        show("GameOver/RivalScore", true);
        write("GameOver/RivalScore", std::to_string(rival));
    } else {
        write("GameOver/Title", "GAME OVER");
        show("GameOver/HighestScoreTitle", true);
        write("GameOver/HighestScore", std::to_string(DataController::getHighestScore()));
        show("GameOver/HighestScore", true);
        show("GameOver/RivalScoreTitle", false);
        show("GameOver/RivalScore", false);
    }
    write("GameOver/YourScore", std::to_string(yours));
    write("GameOver/RewardUI/StrikeReward", std::to_string(DataController::strikeReward));
    write("GameOver/RewardUI/WinnerBonus", std::to_string(DataController::winnerBonus));
    // Paid into the balance and stored (the balance saturates rather than wraps at the int
    // range).
    DataController::setCoins(DataController::strikeReward + DataController::winnerBonus);
    write("MainMenu/BottomMenu/Coins/Text", std::to_string(DataController::getCoins()));
    DataController::resetData();
    show("WaitingReadyInfo", false);
}

}  // namespace tenpin
