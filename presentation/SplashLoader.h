#pragma once
// The loading screen's driver: fixes the frame rate at 60, loads the game scene (number 1) in
// the background and shows the progress as "LOADING 50.0%" and a filling bar until the game
// scene replaces the loading scene. The label and the bar are set in the scene, borrowed from
// it, and may be absent.
#include <memory>
#include <string>

#include "platform/core/Component.h"

namespace tenpin {

class AsyncOperation;
class Image;
class Text;

class SplashLoader : public Component {
  public:
    // The scene the loading screen loads.
    static constexpr int kGameScene = 1;

    Text* percText = nullptr;
    Image* barImg = nullptr;  // its fill amount runs from 0 to 1
    std::shared_ptr<AsyncOperation> asyncLoad;

    void awake() override;
    void start() override;

    // The shown share for a load's progress: progress / 0.9 (a load holds at 0.9 until it
    // activates), clamped to [0, 1].
    static float shownProgress(float progress);
    // "LOADING 50.0%" for a shown share of 0.5.
    static std::string loadingText(float shown);

  private:
    Routine load();
};

}  // namespace tenpin
