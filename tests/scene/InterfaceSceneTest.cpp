// The interface screens built under the lane scene's interface root: every object the game and
// the menus look up by path, with the component the lookup expects and its first activation;
// the sheet as a ten-frame strip that slides in from above the canvas and clears a notch; the
// pin diagram in the standard numbering; the result screen in its single-game layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scene/InterfaceScene.h"
#include "scene/LaneScene.h"

namespace tenpin::scene {
namespace {

// Builds the lane and the interface into a fresh runtime, then checks the result in two ways:
// objects are looked up by path and compared with a table of expected components and activations,
// and their world rectangles are compared with one another and with the canvas. Rectangles are in
// canvas units, 1080 by 1920, with y growing upward and x, y at the lower left corner. The score
// sheet is built above the canvas, so tests that measure it against the canvas move it into place
// first.
constexpr float kCanvasHeight = RectTransform::kReferenceHeight;

// The component the caller will ask for; Plain asks for nothing beyond the RectTransform that all
// listed objects need.
enum class Kind { Plain, Text, Image };

struct PathCase {
    std::string path;  // below "UICanvas"
    Kind kind;
    // The object's own flag, regardless of its parents: playerName is true although the ScorePanel
    // above it starts off.
    bool active;  // activeSelf as built
};

// Every object the game controller and the menu controller find below the interface root.
std::vector<PathCase> namedPaths() {
    // Fifteen single objects, to which the loop adds four for each number, 55 in all.
    // attachRound_10 stands alone because only the tenth frame has a third mark.
    std::vector<PathCase> out{
        {"ScorePanel", Kind::Plain, false},
        {"ScorePanel/playerName", Kind::Image, true},
        {"ScorePanel/playerName/Text", Kind::Text, true},
        {"ScorePanel/attachRound_10", Kind::Text, false},
        {"ScorePanel/hitIndicator", Kind::Plain, true},
        {"GameOver", Kind::Image, false},
        {"GameOver/Title", Kind::Text, true},
        {"GameOver/YourScore", Kind::Text, true},
        {"GameOver/HighestScoreTitle", Kind::Text, true},
        {"GameOver/HighestScore", Kind::Text, true},
        {"GameOver/RivalScoreTitle", Kind::Text, false},
        {"GameOver/RivalScore", Kind::Text, false},
        {"GameOver/RewardUI", Kind::Image, true},
        {"GameOver/RewardUI/StrikeReward", Kind::Text, true},
        {"GameOver/RewardUI/WinnerBonus", Kind::Text, true},
    };
    // One counter serves two numberings: round, leftRound and score go by frame, while indicator
    // goes by pin.
    for (int f = 1; f <= 10; ++f) {
        const std::string n = std::to_string(f);
        out.push_back({"ScorePanel/round_" + n, Kind::Text, false});
        out.push_back({"ScorePanel/leftRound_" + n, Kind::Text, false});
        out.push_back({"ScorePanel/score_" + n, Kind::Text, false});
        out.push_back({"ScorePanel/hitIndicator/indicator_" + n, Kind::Image, true});
    }
    return out;
}

class InterfaceFixture : public ::testing::Test {
  protected:
    // The order matters: the physics world is installed before the scene is filled, and
    // buildInterface hangs its screens under the uiCanvas that buildLane returned. The members
    // below are declared in this order because that is what decides when each is initialised.
    InterfaceFixture()
        : world(PhysicsWorld::install(rt)),
          scene(rt.createScene("game")),
          lane(buildLane(scene)),
          ui(buildInterface(scene, *lane.uiCanvas)) {}
    // The screen size is static, and the safe area test changes it, so the usual size is put back
    // for the tests that follow.
    ~InterfaceFixture() override { Screen::setSize(1080, 1920); }

    // Returns null for a path that does not resolve, so the caller can report it instead of
    // crashing here.
    GameObject* find(const std::string& path) const {
        Transform* t = lane.uiCanvas->transform().find(path);
        return t == nullptr ? nullptr : &t->gameObject();
    }
    CanvasRect rectOf(const std::string& path) const {
        GameObject* obj = find(path);
        EXPECT_NE(obj, nullptr) << path;
        // A missing object is recorded as a failure and gives an empty rectangle, so the rest of
        // the test still runs.
        return obj == nullptr ? CanvasRect{} : obj->getComponent<RectTransform>()->worldRect();
    }
    // Moves the panel by hand, without the menu's slide. Zero is its shown place and a negative y
    // lowers it.
    void showPanel(float y = 0.0f) { ui.scorePanel->transform().setLocalPosition({0, y, 0}); }

    Runtime rt;
    PhysicsWorld& world;
    Scene& scene;
    LaneObjects lane;
    InterfaceObjects ui;
};

// Strict comparisons, so rectangles that only share an edge do not overlap: one from 0 to 10 and
// one from 10 to 20 pass as separate.
bool overlap(const CanvasRect& a, const CanvasRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// Edges count as inside, so a rectangle that fills the outer one exactly is accepted.
bool inside(const CanvasRect& inner, const CanvasRect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

TEST_F(InterfaceFixture, EveryLookedUpPathResolvesWithItsComponentAndFirstActivation) {
    for (const PathCase& c : namedPaths()) {
        SCOPED_TRACE(c.path);
        GameObject* obj = find(c.path);
        // An ASSERT, because the checks below go through the pointer.
        ASSERT_NE(obj, nullptr);
        EXPECT_NE(obj->getComponent<RectTransform>(), nullptr);
        EXPECT_EQ(obj->activeSelf(), c.active);
        if (c.kind == Kind::Text) {
            EXPECT_NE(obj->getComponent<Text>(), nullptr);
        } else if (c.kind == Kind::Image) {
            EXPECT_NE(obj->getComponent<Image>(), nullptr);
        }
    }
}

TEST_F(InterfaceFixture, SheetCellsStartEmptyAndTheHandedBackObjectsAreTheNamedOnes) {
    for (const PathCase& c : namedPaths()) {
        // Limited to the sheet: the texts of the result screen, such as its title, are filled from
        // the start.
        if (c.path.starts_with("ScorePanel/") && c.kind == Kind::Text) {
            EXPECT_EQ(find(c.path)->getComponent<Text>()->text(), "") << c.path;
        }
    }
    EXPECT_EQ(ui.scorePanel, find("ScorePanel"));
    EXPECT_EQ(ui.hitIndicator, find("ScorePanel/hitIndicator"));
    EXPECT_EQ(ui.playerName, find("ScorePanel/playerName/Text")->getComponent<Text>());
    EXPECT_EQ(ui.gameOver, find("GameOver"));
    EXPECT_EQ(ui.gameOverBack, find("GameOver/BackToMainBtn")->getComponent<Button>());
    EXPECT_EQ(find("GameOver/BackToMainBtn/Text")->getComponent<Text>()->text(), "OK");
    EXPECT_EQ(find("GameOver/Title")->getComponent<Text>()->text(), "GAME OVER");
    // Stops here if the count is wrong, since the loop indexes the list without further checks.
    ASSERT_EQ(ui.indicators.size(), 10u);
    for (int n = 1; n <= 10; ++n) {
        // Pin n sits at index n - 1, and code that lights pins by number relies on that order.
        EXPECT_EQ(ui.indicators[n - 1]->name(), "indicator_" + std::to_string(n));
        EXPECT_EQ(ui.indicators[n - 1]->transform().parent(), &ui.hitIndicator->transform());
    }
    EXPECT_EQ(ui.scorePanelShownPos, Vector3(0.0f));

    // The root covers the canvas; the lane's own interface objects are still there.
    const CanvasRect root = lane.uiCanvas->getComponent<RectTransform>()->worldRect();
    EXPECT_EQ(root.max(), Vector2(1080, 1920));
    EXPECT_NE(find("HelpInfo"), nullptr);
    EXPECT_NE(find("WaitingReadyInfo"), nullptr);
}

// Checks the ten columns from left to right. In each one the marks must tile exactly the width of
// the total beneath them, two marks in frames 1 to 9 and three in frame 10.
TEST_F(InterfaceFixture, TheSheetIsATenFrameStripOfMarksOverTotals) {
    showPanel();
    const CanvasRect canvas = RectTransform::referenceCanvas();
    const CanvasRect name = rectOf("ScorePanel/playerName");
    // Begins at the left edge of the canvas, then holds the right edge of the previous total.
    float previousRight = 0.0f;
    for (int f = 1; f <= 10; ++f) {
        SCOPED_TRACE(f);
        const std::string n = std::to_string(f);
        std::vector<CanvasRect> marks{rectOf("ScorePanel/round_" + n),
                                      rectOf("ScorePanel/leftRound_" + n)};
        if (f == 10) {
            marks.push_back(rectOf("ScorePanel/attachRound_10"));
        }
        const CanvasRect total = rectOf("ScorePanel/score_" + n);
        EXPECT_TRUE(inside(total, canvas));
        EXPECT_GE(total.x, previousRight) << "frames run left to right without overlapping";
        previousRight = total.x + total.width;
        // Together with the gap check below, these two fix the row of marks: it starts where the
        // total starts, ends where it ends, and has no holes.
        EXPECT_FLOAT_EQ(marks.front().x, total.x);
        EXPECT_FLOAT_EQ(marks.back().x + marks.back().width, total.x + total.width);
        for (std::size_t i = 0; i < marks.size(); ++i) {
            // y is the lower edge, so the total's top is y plus its height, and a mark may rest
            // directly on it.
            EXPECT_GE(marks[i].y, total.y + total.height) << "marks above the total";
            EXPECT_LE(marks[i].y + marks[i].height, name.y) << "below the name";
            // Matters most in frame 10, where three marks share the width of one total.
            EXPECT_GT(marks[i].width, 30.0f);
            if (i > 0) {
                EXPECT_FLOAT_EQ(marks[i].x, marks[i - 1].x + marks[i - 1].width);
            }
        }
        EXPECT_GE(total.y, rectOf("ScorePanel/hitIndicator").y + 100.0f);
    }
}

TEST_F(InterfaceFixture, TheSheetIsBuiltHiddenAboveTheCanvasAndShownAtItsTop) {
    const std::vector<RectTransform*> rects =
        ui.scorePanel->getComponentsInChildren<RectTransform>(true);
    // Keeps the loops from passing on a short list. The path table alone has 45 sheet objects, of
    // which only 13 are active by their own flag.
    ASSERT_GT(rects.size(), 40u);
    for (const RectTransform* r : rects) {
        // The panel's own rectangle is left out here and is checked only in the shown position.
        if (&r->gameObject() != ui.scorePanel) {
            EXPECT_GE(r->worldRect().y, kCanvasHeight) << r->gameObject().name();
        }
    }
    showPanel();
    const CanvasRect canvas = RectTransform::referenceCanvas();
    for (const RectTransform* r : rects) {
        // Covers the panel as well, so at its shown place nothing of the sheet sticks out of the
        // canvas.
        EXPECT_TRUE(inside(r->worldRect(), canvas)) << r->gameObject().name();
    }
    EXPECT_LE(rectOf("ScorePanel/background").y, kCanvasHeight - 480.0f)
        << "the content sits at the top of the screen";
}

TEST_F(InterfaceFixture, TheSafeAreaRuleLowersTheSheetByTheWholeInset) {
    // A 1080 x 2340 phone whose notch covers the top 132 pixels.
    Screen::setSize(1080, 2340);
    // The safe area is measured from the bottom, so a height of 2208 out of 2340 leaves the 132
    // pixels at the top uncovered.
    Screen::setSafeArea({0, 0, 1080, 2208});
    const ScreenRect safe = Screen::safeArea();
    const float height = static_cast<float>(Screen::height());
    const float panelHeight = ui.scorePanel->getComponent<RectTransform>()->size().y;
    // The inset as a share of the screen, applied to the panel's height: 132 / 2340 of 1920 lowers
    // the sheet by about 108.3 units. The result is exact only because the panel is as tall as the
    // canvas.
    const float shownY = 0.0f - ((height - (safe.y + safe.height)) / height) * panelHeight;
    showPanel(shownY);

    // The canvas is scaled to the screen's height: the notch covers 132 * 1920 / 2340 of it.
    const float safeTop = kCanvasHeight - 132.0f * kCanvasHeight / height;
    const CanvasRect background = rectOf("ScorePanel/background");
    // Unmoved, the background ends 20 units below the canvas top, and that margin has to survive
    // the shift: 1811.7 - 20 gives about 1791.7.
    EXPECT_NEAR(background.y + background.height, safeTop - 20.0f, 1e-3f);
    EXPECT_LE(rectOf("ScorePanel/playerName").max().y, safeTop);
}

TEST_F(InterfaceFixture, ThePinDiagramIsTheStandardTriangleAsTheBowlerSeesIt) {
    showPanel();
    // Listed from the head pin back, with each row from left to right.
    const std::vector<std::vector<int>> rows{{1}, {2, 3}, {4, 5, 6}, {7, 8, 9, 10}};
    const CanvasRect diagram = rectOf("ScorePanel/hitIndicator");
    const float middle = diagram.center().x;
    // Below any place on the canvas, so the first row passes and every later one has to lie higher
    // than the row before.
    float lowerRowY = -1.0f;
    for (const std::vector<int>& row : rows) {
        std::vector<Vector2> centres;
        for (int n : row) {
            const CanvasRect light =
                rectOf("ScorePanel/hitIndicator/indicator_" + std::to_string(n));
            EXPECT_TRUE(inside(light, diagram)) << n;
            centres.push_back(light.center());
        }
        EXPECT_GT(centres.front().y, lowerRowY) << "row of pin " << row.front() << " is behind";
        lowerRowY = centres.front().y;
        for (std::size_t i = 1; i < centres.size(); ++i) {
            EXPECT_FLOAT_EQ(centres[i].y, centres[0].y) << "pin " << row[i] << " in its row";
            EXPECT_NEAR(centres[i].x - centres[i - 1].x, InterfaceValues::lightSpacing, 1e-3f)
                << "pin " << row[i] << " right of pin " << row[i - 1];
        }
        // The first and last centres of a row must lie equally far from the middle, so their sum
        // is twice the middle. For pin 1 both are the same light, which puts it on the middle
        // itself.
        EXPECT_NEAR(centres.front().x + centres.back().x, 2.0f * middle, 1e-3f) << "centred";
    }
    for (int a = 1; a <= 10; ++a) {
        // Starting at a + 1 takes each of the 45 pairs once and never compares a light with
        // itself.
        for (int b = a + 1; b <= 10; ++b) {
            EXPECT_FALSE(overlap(rectOf("ScorePanel/hitIndicator/indicator_" + std::to_string(a)),
                                 rectOf("ScorePanel/hitIndicator/indicator_" + std::to_string(b))))
                << a << " and " << b;
        }
    }
}

TEST_F(InterfaceFixture, TheResultScreenStartsHiddenInItsSingleGameLayout) {
    const CanvasRect canvas = RectTransform::referenceCanvas();
    // The objects seen after a game without a rival. The rival's two texts are left out, as they
    // share the place of the best score and would count as overlapping.
    const std::vector<std::string> shown{"GameOver/Title",        "GameOver/YourScoreTitle",
                                         "GameOver/YourScore",    "GameOver/HighestScoreTitle",
                                         "GameOver/HighestScore", "GameOver/RewardUI",
                                         "GameOver/BackToMainBtn"};
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // Their own flags are already on while GameOver is off, so switching on the parent is
        // enough to show them.
        EXPECT_TRUE(find(shown[i])->activeSelf()) << shown[i];
        EXPECT_TRUE(inside(rectOf(shown[i]), canvas)) << shown[i];
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            EXPECT_FALSE(overlap(rectOf(shown[i]), rectOf(shown[j]))) << shown[i] << shown[j];
        }
    }
    // A matched game swaps the best score for the rival's, in the same place.
    EXPECT_EQ(rectOf("GameOver/RivalScoreTitle").min(), rectOf("GameOver/HighestScoreTitle").min());
    EXPECT_EQ(rectOf("GameOver/RivalScore").min(), rectOf("GameOver/HighestScore").min());
    EXPECT_TRUE(inside(rectOf("GameOver/RewardUI/StrikeReward"), rectOf("GameOver/RewardUI")));
    EXPECT_TRUE(inside(rectOf("GameOver/RewardUI/WinnerBonus"), rectOf("GameOver/RewardUI")));

    // Its button works once the screen is up.
    int clicks = 0;
    ui.gameOverBack->addClickHandler([&] { ++clicks; });
    // With its screen inactive the button refuses the click and returns false. The final count of
    // 1 proves that the handler did not run for it.
    EXPECT_FALSE(ui.gameOverBack->click());
    ui.gameOver->setActive(true);
    EXPECT_TRUE(ui.gameOverBack->click());
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace tenpin::scene
