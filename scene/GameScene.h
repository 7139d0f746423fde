#pragma once
// The game scene: the lane's objects with the game's components attached and their scene
// values set. Scene number 1; the loading scene opens first and loads it.
#include "scene/InterfaceScene.h"
#include "scene/LaneScene.h"
#include "scene/MenuScreens.h"

namespace tenpin {

class PlayControl;
class Runtime;
class Scene;
class UICore;
namespace feedback {
class PaceDirector;
}

namespace scene {

constexpr int kGameSceneIndex = 1;

struct GameSceneObjects {
    LaneObjects lane;
    InterfaceObjects ui;
    PlayControl* control = nullptr;
    UICore* menu = nullptr;
    MenuButtons menuButtons;
    feedback::PaceDirector* feedback = nullptr;  // the pace and feedback additions
};

GameSceneObjects buildGameScene(Scene& scene);
// Registers the game scene under its number.
void registerGameScene(Runtime& runtime);

}  // namespace scene
}  // namespace tenpin
