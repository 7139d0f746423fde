#pragma once
// `tenpin play --screen NAME`: opens one screen of the game scene as soon as the menu is up, for
// a screenshot or a look at it, through the menu controller's own operations where it has them.
// The developer's tool; a player never sees it.
#include <string>

namespace tenpin {
class DesktopAds;
}

namespace tenpin::app {

class ScreenPicker {
  public:
    // The screens by name, comma-separated, for the usage line.
    static std::string names();
    static bool isKnown(const std::string& name);

    // `name` must be known (or empty: nothing is opened). `ads` is borrowed and may be nullptr;
    // it must outlive the picker's calls.
    ScreenPicker(std::string name, DesktopAds* ads);

    // After every frame: opens the screen once the game scene's menu has started, then keeps it
    // as asked (the camera still at a sway extreme, the result screen clear of the interstitial).
    void afterFrame();

  private:
    bool open();
    void keep();

    std::string name_;
    DesktopAds* ads_;
    int stage_ = 0;  // 0 waiting for the menu, 1 opened, 2 a later step done
};

}  // namespace tenpin::app
