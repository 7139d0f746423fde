#include "ui/UICore.h"

#include "platform/core/GameObject.h"

namespace tenpin {

bool UICore::isShowScorePanel = false;
bool UICore::isShowingUI = false;
Transform* UICore::UICanvas = nullptr;

void UICore::start() {
    UICanvas = &transform();
}

void UICore::showScorePanel() {
    isShowScorePanel = !isShowScorePanel;
}

}  // namespace tenpin
