// tenpin-ui-preview: draws the game's interface over a plain background into PNG files, for a
// developer to look at. It builds the lane scene's interface root and the screens, fills the
// score sheet with a sample game, and renders offscreen (EGL, no window).
//
//   tenpin-ui-preview --out DIR [--width W --height H] [--notch PIXELS]
//
// Writes DIR/sheet.png (the sheet shown, with the pin diagram), DIR/help.png (the help overlay
// and the waiting notice) and DIR/gameover.png (the result screen over the hidden sheet).
#include <GLES3/gl3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRenderer.h"
#include "scene/InterfaceScene.h"
#include "scene/LaneScene.h"
#include "tests/platform/ui/OffscreenGl.h"

namespace tenpin {
namespace {

struct Options {
    std::string out = ".";
    int width = 1080;
    int height = 1920;
    int notch = 0;
};

GameObject* find(GameObject& root, const std::string& path) {
    Transform* t = root.transform().find(path);
    return t == nullptr ? nullptr : &t->gameObject();
}

void write(GameObject& root, const std::string& path, const std::string& text) {
    GameObject* obj = find(root, path);
    if (obj == nullptr) {
        std::fprintf(stderr, "no %s\n", path.c_str());
        return;
    }
    obj->setActive(true);
    obj->getComponent<Text>()->setText(text);
}

// A sample game: X, 7 /, 9 0, X, X, 8 1, 6 /, X, 9 0, X 7 /; totals as standard scoring gives.
void fillSheet(GameObject& root) {
    const std::vector<std::pair<std::string, std::string>> marks{
        {"X", "-"}, {"7", "/"}, {"9", "0"}, {"X", "-"}, {"X", "-"},
        {"8", "1"}, {"6", "/"}, {"X", "-"}, {"9", "0"}, {"X", "7"}};
    const int totals[] = {20, 39, 48, 76, 95, 104, 124, 143, 152, 172};
    for (int f = 1; f <= 10; ++f) {
        const std::string n = std::to_string(f);
        write(root, "ScorePanel/round_" + n, marks[f - 1].first);
        write(root, "ScorePanel/leftRound_" + n, marks[f - 1].second);
        write(root, "ScorePanel/score_" + n, std::to_string(totals[f - 1]));
    }
    write(root, "ScorePanel/attachRound_10", "/");
    write(root, "ScorePanel/playerName/Text", "You");
    // Pins 7 and 10 still standing after a first ball.
    for (int n = 1; n <= 10; ++n) {
        find(root, "ScorePanel/hitIndicator/indicator_" + std::to_string(n))
            ->setActive(n == 7 || n == 10);
    }
}

bool shoot(test::OffscreenGl& gl, UiRenderer& ui, const Options& o, const std::string& name) {
    // A lane-like backdrop: dark wood at the bottom fading to the dark pit at the top.
    glEnable(GL_SCISSOR_TEST);
    const int bands = 16;
    for (int i = 0; i < bands; ++i) {
        const float t = static_cast<float>(i) / (bands - 1);
        glScissor(0, o.height * i / bands, o.width, o.height / bands + 1);
        gl.clear(0.42f - 0.32f * t, 0.30f - 0.22f * t, 0.18f - 0.10f * t);
    }
    glDisable(GL_SCISSOR_TEST);
    ui.draw(o.width, o.height);
    const std::string path = (std::filesystem::path(o.out) / (name + ".png")).string();
    if (!gl.writePng(path)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("wrote %s (%d vertices, %d glyphs)\n", path.c_str(), ui.lastVertexCount(),
                ui.lastGlyphQuads());
    return true;
}

int run(const Options& o) {
    std::string why;
    auto gl = test::OffscreenGl::create(o.width, o.height, why);
    if (!gl) {
        std::fprintf(stderr, "tenpin-ui-preview: %s\n", why.c_str());
        return 1;
    }
    Screen::setSize(o.width, o.height);
    if (o.notch > 0) {
        Screen::setSafeArea(
            {0, 0, static_cast<float>(o.width), static_cast<float>(o.height - o.notch)});
    }
    Runtime rt;
    PhysicsWorld::install(rt);
    Scene& scene = rt.createScene("preview");
    const scene::LaneObjects lane = scene::buildLane(scene);
    const scene::InterfaceObjects ui = scene::buildInterface(scene, *lane.uiCanvas);
    GameObject& root = *lane.uiCanvas;

    UiRenderer renderer;
    if (!renderer.init()) {
        return 1;
    }
    fillSheet(root);
    ui.scorePanel->setActive(true);
    ui.scorePanel->transform().setLocalPosition(ui.scorePanelShownPos);
    bool ok = shoot(*gl, renderer, o, "sheet");

    ui.scorePanel->setActive(false);
    find(root, "HelpInfo")->setActive(true);
    find(root, "WaitingReadyInfo")->setActive(true);
    ok = shoot(*gl, renderer, o, "help") && ok;

    find(root, "HelpInfo")->setActive(false);
    find(root, "WaitingReadyInfo")->setActive(false);
    ui.gameOver->setActive(true);
    write(root, "GameOver/YourScore", "172");
    write(root, "GameOver/HighestScore", "201");
    write(root, "GameOver/RewardUI/StrikeReward", "180");
    ok = shoot(*gl, renderer, o, "gameover") && ok;
    renderer.shutdown();
    return ok ? 0 : 1;
}

}  // namespace
}  // namespace tenpin

int main(int argc, char** argv) {
    tenpin::Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const char* value = argv[i + 1];
        if (key == "--out") {
            o.out = value;
        } else if (key == "--width") {
            o.width = std::atoi(value);
        } else if (key == "--height") {
            o.height = std::atoi(value);
        } else if (key == "--notch") {
            o.notch = std::atoi(value);
        } else {
            std::fprintf(stderr,
                         "usage: tenpin-ui-preview --out DIR [--width W --height H] "
                         "[--notch PIXELS]\n");
            return 2;
        }
    }
    if (o.width < 16 || o.height < 16) {
        std::fprintf(stderr, "tenpin-ui-preview: the size must be at least 16 x 16\n");
        return 2;
    }
    return tenpin::run(o);
}
