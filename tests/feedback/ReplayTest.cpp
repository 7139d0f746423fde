// The pace and feedback additions on the real lane: the replay of a recorded throw, the banner
// and the readout at the count, the screen's mark, the first-run help, the switches' faces and
// the matched game's totals.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/DataController.h"
#include "feedback/Banner.h"
#include "feedback/PaceOptions.h"
#include "feedback/ReplayPlayer.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ReflectionProbe.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "presentation/MirrorScript.h"
#include "presentation/ScreenAnimation.h"
#include "tests/feedback/LaneGame.h"
#include "tests/support/TempPrefs.h"

namespace tenpin::test {
namespace {

// Every physics step of the throw, the live poses of the ball and the pins, taken after the
// director's own look (it is created later, so it runs later on each step).
class PoseProbe : public Component {
  public:
    PlayControl* pc = nullptr;
    std::vector<Transform*> bodies;
    std::vector<std::vector<feedback::Pose>> steps;
    bool done = false;

    void fixedUpdate() override {
        if (done || !pc->isBallSport) {
            return;
        }
        std::vector<feedback::Pose> now;
        for (Transform* t : bodies) {
            now.push_back({t->position(), t->rotation()});
        }
        steps.push_back(std::move(now));
        done = pc->isFinishedCheckBallColumn;
    }
};

// What the game reads and keeps: the sheet, the cycle's flags, the bodies' poses and speeds.
struct GameState {
    std::map<std::string, std::vector<int>> slots, totals;
    std::vector<int> standing;
    bool ballSport, finishedHit, resetting, cleaner;
    int reseterStep, sweeperState;
    std::vector<Vector3> positions;
    std::vector<Quaternion> rotations;
    Vector3 ballVelocity;
    Vector3 cameraAt;

    static GameState of(const LaneGame& g) {
        const PlayControl& pc = *g.pc;
        GameState s{pc.RoundScoreData,
                    pc.ScoreData,
                    pc.leftBallColumnIdx,
                    pc.isBallSport,
                    pc.isFinishedHitBall,
                    pc.isResetingBall,
                    pc.isCleanerWorking,
                    pc.reseterWorkStep,
                    0,
                    {},
                    {},
                    pc.bodyRig->velocity(),
                    pc.mainCam->transform().position()};
        for (Transform* t : g.director->recorded) {
            s.positions.push_back(t->position());
            s.rotations.push_back(t->rotation());
        }
        return s;
    }
    bool operator==(const GameState&) const = default;
};

TEST(ReplayTest, PlaysTheRecordedPosesFromTheOtherCameraAndLeavesTheGameAsItWas) {
    LaneGame g;
    auto& probe = *g.pc->gameObject().scene().createObject("Probe").addComponent<PoseProbe>();
    probe.pc = g.pc;
    probe.bodies = g.director->recorded;
    ASSERT_EQ(probe.bodies.size(), 11u);  // the ball and ten pins
    ASSERT_TRUE(g.throwAndCount());
    feedback::ReplayPlayer& replay = *g.director->replay;
    replay.stop();  // a strike would have started its own

    // The recording is the throw as it happened, step for step, from the launch to the count.
    const feedback::ThrowRecording& rec = g.director->recording();
    ASSERT_EQ(rec.steps(), static_cast<int>(probe.steps.size()));
    ASSERT_GE(rec.contactStep(), 0) << "the ball reached the pins";
    for (int k = 0; k < rec.steps(); ++k) {
        for (int b = 0; b < rec.bodies(); ++b) {
            ASSERT_EQ(rec.pose(k, b).position, probe.steps[k][b].position) << k << " " << b;
            ASSERT_EQ(rec.pose(k, b).rotation, probe.steps[k][b].rotation) << k << " " << b;
        }
    }

    // With the game's time stopped, a replay plays on real time and must change nothing.
    Time::setTimeScale(0.0f);
    const GameState before = GameState::of(g);
    Camera* gameCamera = g.pc->mainCam;
    ASSERT_EQ(Camera::main(), gameCamera);
    // The game puts on this game's ball; every renderer of the ball's stand-in shows it.
    auto ballOfThisGame = std::make_shared<Texture>("Textures/Ball/ball_3", 512, 256);
    replay.sources[0]->material().setMainTexture(ballOfThisGame);
    ASSERT_TRUE(replay.play(rec));
    EXPECT_EQ(Camera::main(), replay.replayCamera);
    EXPECT_EQ(replay.firstStep(), rec.contactStep() - 25) << "half a second before the contact";
    EXPECT_EQ(replay.lastStep(), rec.steps() - 1) << "to the pins' count";
    for (size_t b = 0; b < replay.standIns.size(); ++b) {
        EXPECT_EQ(replay.standIns[b]->transform().position(),
                  probe.steps[replay.firstStep()][b].position);
    }
    for (MeshRenderer* r : replay.hidden) {
        EXPECT_FALSE(r->enabled());
    }
    for (MeshRenderer* r : replay.standIns[0]->getComponents<MeshRenderer>()) {
        EXPECT_EQ(r->material().mainTexture(), ballOfThisGame);
    }
    int frames = 0;
    g.runUntil([&] { return !replay.playing() || (++frames, false); }, 60 * 60);
    // Half speed: each recorded 0.02 s shows for 0.04 s.
    const double expected = (replay.lastStep() - replay.firstStep()) * 0.04 * 60.0;
    EXPECT_NEAR(frames, expected, 2.0);
    EXPECT_EQ(GameState::of(g), before) << "the replay touched the game";
    EXPECT_EQ(Camera::main(), gameCamera);
    for (MeshRenderer* r : replay.hidden) {
        EXPECT_TRUE(r->enabled());
    }
    for (GameObject* s : replay.standIns) {
        EXPECT_FALSE(s->activeSelf());
    }

    // A tap skips it (and hurries the machine); the game then goes on to the next ball.
    Time::setTimeScale(1.0f);
    ASSERT_TRUE(g.director->inMachineCycle());
    ASSERT_TRUE(replay.play(rec));
    g.pointer.tap(g.pixelOf({-0.92f, 1.5f, 8.0f}));
    g.rt.runFrames(2);
    EXPECT_FALSE(replay.playing());
    EXPECT_TRUE(g.director->fastForwarding());
    EXPECT_TRUE(g.runUntil([&] { return !g.director->inMachineCycle(); }));
    EXPECT_FALSE(g.director->fastForwarding());
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

// Whether a camera, mirror or probe of this mask draws the renderer.
bool drawnBy(std::uint32_t mask, const MeshRenderer& r) {
    return r.layer >= 0 && r.layer < 32 && ((mask >> r.layer) & 1u) != 0;
}

// The replay camera draws each stand-in in full detail; the lane's reflection, the probe and
// the shadow map take a coarse copy of it instead, which the replay camera leaves out, so no
// view draws a stand-in twice. The rest of the lane is drawn and reflected as before.
TEST(ReplayTest, TheStandInsAreReflectedAndCastShadowsAsCoarseCopies) {
    LaneGame g;
    const feedback::ReplayPlayer& replay = *g.director->replay;
    const MirrorScript* mirror = nullptr;
    const ReflectionProbe* probe = nullptr;
    const MeshRenderer* laneSurface = nullptr;
    for (const auto& obj : g.pc->gameObject().scene().objects()) {
        if (const auto* m = obj->getComponent<MirrorScript>()) {
            mirror = m;
            laneSurface = obj->getComponent<MeshRenderer>();
        }
        if (const auto* p = obj->getComponent<ReflectionProbe>()) {
            probe = p;
        }
    }
    ASSERT_NE(mirror, nullptr);
    ASSERT_NE(probe, nullptr);
    ASSERT_NE(laneSurface, nullptr);
    const std::uint32_t camera = replay.replayCamera->cullingMask;
    const auto triangles = [](const MeshRenderer& r) { return r.mesh()->indices.size() / 3; };
    ASSERT_EQ(replay.standIns.size(), 11u);
    ASSERT_EQ(replay.sources.size(), replay.standIns.size());
    for (size_t i = 0; i < replay.standIns.size(); ++i) {
        SCOPED_TRACE(replay.standIns[i]->name());
        const MeshRenderer& live = *replay.sources[i];
        std::vector<const MeshRenderer*> seen, reflected, probed, casting;
        for (const MeshRenderer* r : replay.standIns[i]->getComponents<MeshRenderer>()) {
            if (drawnBy(camera, *r)) {
                seen.push_back(r);
            }
            if (drawnBy(mirror->ReflectLayers, *r)) {
                reflected.push_back(r);
            }
            if (drawnBy(probe->cullingMask, *r)) {
                probed.push_back(r);
            }
            if (r->castShadows) {
                casting.push_back(r);
            }
        }
        ASSERT_EQ(seen.size(), 1u);
        ASSERT_EQ(reflected.size(), 1u);
        ASSERT_EQ(casting.size(), 1u);
        EXPECT_EQ(probed, reflected);
        EXPECT_EQ(casting, reflected);
        EXPECT_NE(seen[0], reflected[0]);
        EXPECT_EQ(seen[0]->mesh(), live.mesh()) << "the camera sees it in full";
        EXPECT_LE(triangles(*reflected[0]), triangles(live) / 3);
        EXPECT_EQ(reflected[0]->materials().size(), live.materials().size());
    }
    // The lane and the game's own pins are drawn and reflected as before.
    EXPECT_TRUE(drawnBy(camera, *laneSurface));
    for (const std::uint32_t mask : {camera, mirror->ReflectLayers, probe->cullingMask}) {
        EXPECT_TRUE(drawnBy(mask, *replay.sources[1]));
    }
}

TEST(ReplayTest, TheCountShowsTheBannerTheScreensMarkAndTheReadout) {
    LaneGame g;
    ASSERT_TRUE(g.throwAndCount());
    const feedback::Celebration c = g.director->lastCelebration();
    ASSERT_TRUE(g.find("ScorePanel/ShotReadout")->gameObject().activeSelf()) << "at the count";
    feedback::Banner& banner = *g.director->banner;
    ScreenAnimation& screen = *g.director->screen;
    if (c.mark == feedback::Mark::None) {
        EXPECT_FALSE(banner.showing());
        EXPECT_EQ(g.director->bannersShown(), 0);
    } else {
        EXPECT_TRUE(banner.showing());
        EXPECT_EQ(banner.text(), feedback::bannerText(c));
        EXPECT_FALSE(banner.text().empty());
        EXPECT_EQ(g.director->bannersShown(), 1);
        EXPECT_TRUE(screen.isShowingMark());
        // A few seconds later the banner has gone and the slides are back.
        g.rt.runFrames(60 * 5);
        EXPECT_FALSE(banner.showing());
        EXPECT_FALSE(banner.gameObject().activeSelf());
        EXPECT_FALSE(screen.isShowingMark());
    }
    Transform* readout = g.find("ScorePanel/ShotReadout");
    ASSERT_NE(readout, nullptr);
    EXPECT_TRUE(readout->gameObject().activeSelf());
    const auto* line = readout->find("Text")->gameObject().getComponent<Text>();
    EXPECT_EQ(line->text(), feedback::readoutLine(g.director->lastFigures(), g.director->miles));
}

TEST(ReplayTest, TheSwitchesOffLeaveTheCountAsThePartsHaveIt) {
    TempPrefs prefs("tenpin-pace");
    feedback::PaceOptions::set(feedback::PaceOptions::celebrationsKey, false);
    feedback::PaceOptions::set(feedback::PaceOptions::shotReadoutKey, false);
    feedback::PaceOptions::set(feedback::PaceOptions::strikeReplayKey, false);
    LaneGame g;
    ASSERT_TRUE(g.throwAndCount());
    EXPECT_FALSE(g.director->banner->showing());
    EXPECT_EQ(g.director->bannersShown(), 0);
    EXPECT_FALSE(g.director->screen->isShowingMark());
    EXPECT_FALSE(g.find("ScorePanel/ShotReadout")->gameObject().activeSelf());
    EXPECT_FALSE(g.director->replay->playing());
    // Without FAST PINSETTER and without a press the cycle keeps its pace.
    g.rt.runFrames(30);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(g.find("FastForwardHint")->gameObject().activeSelf());
}

TEST(ReplayTest, FastPinsetterRunsEveryCycleFastByItself) {
    TempPrefs prefs("tenpin-pace");
    feedback::PaceOptions::set(feedback::PaceOptions::fastPinsetterKey, true);
    LaneGame g;
    EXPECT_EQ(Time::timeScale(), 1.0f) << "the aim is at the game's own pace";
    ASSERT_TRUE(g.throwAndCount());
    g.rt.runFrames(2);
    EXPECT_EQ(Time::timeScale(), feedback::PaceDirector::kFastTimeScale);
    EXPECT_FALSE(g.find("FastForwardHint")->gameObject().activeSelf());
    EXPECT_TRUE(g.runUntil([&] { return !g.director->inMachineCycle(); }));
    g.rt.runFrames(1);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST(ReplayTest, TheFirstRunHelpShowsInTheFirstGameOfAFreshStoreOnly) {
    TempPrefs prefs("tenpin-help");
    for (bool firstRun : {true, false}) {
        DataController::needHelp = false;
        DataController::setHelpInfo();  // at start-up
        LaneGame g;
        Transform* help = g.find("HelpInfo");
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->gameObject().activeSelf(), firstRun);
        // The card's hand traces the swipe: it moves up the card.
        Transform* hand = g.find("HelpInfo/Hand");
        ASSERT_NE(hand, nullptr);
        if (firstRun) {
            const float y0 = hand->localPosition().y;
            g.rt.runFrames(40);
            EXPECT_GT(hand->localPosition().y, y0);
        }
    }
    DataController::needHelp = false;
}

TEST(ReplayTest, TheOptionsSwitchesSayOnOrOff) {
    TempPrefs prefs("tenpin-switch");
    LaneGame g;
    const auto face = [&](const char* path) {
        return g.find(std::string("OptionDialog/") + path + "/Text")
            ->gameObject()
            .getComponent<Text>()
            ->text();
    };
    g.game.menu->showOptionUI();
    g.rt.runFrames(1);
    EXPECT_EQ(face("FastPinsetterBtn"), "FAST PINSETTER: OFF");
    EXPECT_EQ(face("CelebrationsBtn"), "CELEBRATIONS: ON");
    EXPECT_EQ(face("MusicSwitchBtn"), "MUSIC: ON");
    g.find("OptionDialog/FastPinsetterBtn")->gameObject().getComponent<Button>()->click();
    g.rt.runFrames(1);
    EXPECT_EQ(face("FastPinsetterBtn"), "FAST PINSETTER: ON");
    EXPECT_TRUE(feedback::PaceOptions::isOn(feedback::PaceOptions::fastPinsetterKey));
    EXPECT_EQ(prefs.store().getInt("FastPinsetter", -1), 1);
}

TEST(ReplayTest, AMatchedGameKeepsBothTotalsInView) {
    {
        LaneGame g({"You", "Player 2"});
        g.pc->ScoreData["You"] = {30, 57, 87};
        g.pc->ScoreData["Player 2"] = {40, 70, 102};
        g.rt.runFrames(1);
        Transform* totals = g.find("ScorePanel/OtherTotal");
        ASSERT_NE(totals, nullptr);
        EXPECT_TRUE(totals->gameObject().activeSelf());
        EXPECT_EQ(totals->gameObject().getComponent<Text>()->text(),
                  "You 87 \xC2\xB7 Player 2 102");
    }
    LaneGame single;
    single.rt.runFrames(1);
    EXPECT_FALSE(single.find("ScorePanel/OtherTotal")->gameObject().activeSelf());
}

}  // namespace
}  // namespace tenpin::test
