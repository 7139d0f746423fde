// The interface effects on real UI components: the spin and the pulses of UIAnimation, the text
// pulse of TextAnimation, the marker pulse and jumps of LocalPoint, and the slide show of
// ScreenAnimation, on physics steps of a headless runtime.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "presentation/LocalPoint.h"
#include "presentation/ScreenAnimation.h"
#include "presentation/TextAnimation.h"
#include "presentation/UIAnimation.h"

namespace tenpin {
namespace {

// Each test puts an effect component on one object of a fresh runtime, runs frames of fixed length
// and compares the colour, rotation, position or material with a value worked out from the blend
// formula. A pulse moves the colour a fixed share of the remaining distance each step, so it nears
// an end without landing on it and turns once it is close enough; isTurn tells which way it is
// heading. Tests that depend on chance queue their draws in Random, which is shared state, so a
// script must be in place before the step that uses it. Colours and component fields are likewise
// set before the first step.
constexpr float kStep = 0.02f;

// The scene and object are references made from rt, so rt has to stay declared first: members are
// initialised in declaration order, whatever the initialiser list says.
class EffectTest : public ::testing::Test {
  protected:
    EffectTest() : scene(rt.createScene("t")), object(scene.createObject("Effect")) {}
    // The random script is static and outlives the fixture, so draws a test left unused, as in the
    // case without places, would otherwise feed the next test.
    ~EffectTest() override { Random::clearScript(); }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // One call is one step of 0.02 s, which lets tests count steps exactly.
            rt.frame(kStep);
        }
    }
    Runtime rt;
    Scene& scene;
    GameObject& object;
};

Vector4 rgba(float r, float g, float b, float a) {
    return {r, g, b, a};
}

// --- UIAnimation ---

struct SpinCase {
    const char* name;
    int type;
    // Degrees per step, not per second: speed 10 over 5 steps turns 50 degrees.
    float speed;
    int steps;
    // A clockwise turn lowers z, and the angle is read back wrapped: 4 degrees over 3 steps gives
    // -12, read as 348.
    float zAfter;  // the object's local roll, degrees in [0, 360)
};

class UIAnimationSpin : public EffectTest, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(UIAnimationSpin, TurnsClockwiseByTheSpeedPerStep) {
    const SpinCase& c = GetParam();
    auto* anim = object.addComponent<UIAnimation>();
    anim->animationType = c.type;
    anim->animateSpeed = c.speed;
    step(c.steps);
    const Vector3 e = object.transform().localEulerAngles();
    EXPECT_NEAR(e.z, c.zAfter, 1e-3f);
    EXPECT_NEAR(e.x, 0.0f, 1e-3f);
    EXPECT_NEAR(e.y, 0.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Types, UIAnimationSpin,
                         ::testing::Values(SpinCase{"Spin", 1, 4.0f, 3, 348.0f},
                                           SpinCase{"SpinIsNotScaledByTime", 1, 10.0f, 5, 310.0f},
                                           SpinCase{"PulseWithoutTargetsDoesNothing", 0, 4.0f, 5,
                                                    0.0f},
                                           SpinCase{"OtherTypeDoesNothing", 2, 4.0f, 5, 0.0f}),
                         [](const auto& tc) { return std::string(tc.param.name); });

struct PulseCase {
    const char* name;
    bool image;
    bool group;
    float startAlpha;
    float endAlpha;
};

class UIAnimationPulse : public EffectTest, public ::testing::WithParamInterface<PulseCase> {
  protected:
    // Reads the target the component is expected to drive. The image comes first because it wins
    // when both are set, and a case must set at least one of them or this reads through null.
    float alpha() const { return image != nullptr ? image->color().a : group->alpha(); }
    Image* image = nullptr;
    CanvasGroup* group = nullptr;
};

// Follows one whole cycle: fall, turn, rise, turn back. From 1.0 toward 0.2 the distance shrinks
// by 0.92 per step, so 0.8 falls below 0.01 after 53 blends and the next step only flips isTurn.
TEST_P(UIAnimationPulse, FadesToTheFaintEndTurnsInAStepOfItsOwnAndRises) {
    const PulseCase& c = GetParam();
    auto* anim = object.addComponent<UIAnimation>();
    if (c.image) {
        image = object.addComponent<Image>();
        image->setColor(rgba(1, 1, 1, c.startAlpha));
        // The target is handed over by hand here; the spin case without targets shows that the
        // component does nothing when neither is set.
        anim->imageComponent = image;
    }
    if (c.group) {
        group = object.addComponent<CanvasGroup>();
        group->setAlpha(c.startAlpha);
        anim->canvasGroup = group;
    }
    anim->startColor = rgba(1.0f, 1.0f, 1.0f, c.startAlpha);
    anim->endColor = rgba(0.2f, 0.4f, 0.6f, c.endAlpha);
    // The test leaves animateSpeed alone, so the 4 has to match the component's default. The
    // factor is 0.08 per step.
    const float factor = 4.0f * kStep;

    // First step: one blend of factor speed x dt toward the faint end (all four channels).
    step();
    // For the image case this is 1.0 - 0.8 * 0.08 = 0.936; for the group case 0.9 - 0.9 * 0.08 =
    // 0.828.
    EXPECT_NEAR(alpha(), c.startAlpha + (c.endAlpha - c.startAlpha) * factor, 1e-5f);
    if (c.image) {
        EXPECT_NEAR(image->color().r, 1.0f + (0.2f - 1.0f) * factor, 1e-5f);
        EXPECT_NEAR(image->color().b, 1.0f + (0.6f - 1.0f) * factor, 1e-5f);
    }
    if (c.image && c.group) {
        EXPECT_FLOAT_EQ(group->alpha(), c.startAlpha);  // the image wins
    }
    // Down to within 0.01 of the faint end, then a turn step that does not blend.
    int guard = 0;
    // The guard only stops a pulse that never turns from hanging the test; the ASSERT after the
    // loop then reports it.
    while (!anim->isTurn && guard++ < 500) {
        // The component decides on the alpha it finds at the start of a step, so the value before
        // the step is the one to compare with the threshold.
        const float before = alpha();
        step();
        if (anim->isTurn) {
            EXPECT_LE(before, c.endAlpha + 0.01f);
            // Exact equality holds because the turning step leaves the colour alone; a blend in
            // the same step would move it.
            EXPECT_FLOAT_EQ(alpha(), before);
        } else {
            EXPECT_GT(before, c.endAlpha + 0.01f);
        }
    }
    ASSERT_TRUE(anim->isTurn);
    const float bottom = alpha();
    // The first step after the turn blends again, now toward the start colour, from wherever the
    // fall stopped rather than from the exact end alpha.
    step();
    EXPECT_NEAR(alpha(), bottom + (c.startAlpha - bottom) * factor, 1e-5f);
    // The guard carries on from the fall, so 1000 bounds both loops together.
    while (anim->isTurn && guard++ < 1000) {
        step();
    }
    EXPECT_FALSE(anim->isTurn);
    // The rise stops within 0.01 of the start alpha, not on it, since each blend covers only part
    // of the rest.
    EXPECT_GE(alpha(), c.startAlpha - 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Targets, UIAnimationPulse,
                         ::testing::Values(PulseCase{"Image", true, false, 1.0f, 0.2f},
                                           PulseCase{"Group", false, true, 0.9f, 0.0f},
                                           PulseCase{"ImageWinsOverGroup", true, true, 1.0f, 0.3f}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// With both ends at 0.5 the alpha is within 0.01 of either one from the outset, so every step is a
// turning step. The red and blue would show up in the image if one of them blended.
TEST_F(EffectTest, UIAnimationWithEqualEndAlphasFlipsEveryStepWithoutBlending) {
    auto* anim = object.addComponent<UIAnimation>();
    auto* image = object.addComponent<Image>();
    image->setColor(rgba(1, 1, 1, 0.5f));
    anim->imageComponent = image;
    anim->startColor = rgba(1, 0, 0, 0.5f);
    anim->endColor = rgba(0, 0, 1, 0.5f);
    for (int i = 0; i < 6; ++i) {
        step();
        // The first step, i = 0, sets isTurn and the second clears it, so it is true after even
        // values of i.
        EXPECT_EQ(anim->isTurn, i % 2 == 0);
        EXPECT_EQ(image->color(), rgba(1, 1, 1, 0.5f));
    }
}

// --- TextAnimation ---

struct TextCase {
    const char* name;
    float startAlpha;
    float endAlpha;
    // Only an end alpha of 0.01 or less can be reached this way: a pulse toward 0.2 closes in on
    // 0.2 and never meets the threshold.
    bool reachesFaint;  // turns at an alpha of 0.01
    // Likewise a start alpha of 0.8 holds the rise below 0.99 for good, so isTurn stays set.
    bool reachesShown;  // turns back at 0.99
};

class TextPulse : public EffectTest, public ::testing::WithParamInterface<TextCase> {};

// Unlike UIAnimation, the limits here do not follow the colours given, so a pulse whose range
// misses a limit gets stuck there. The three cases cover a pulse that alternates, one stuck at the
// top and one stuck at the bottom.
TEST_P(TextPulse, TurnsOnlyAtTheAbsoluteAlphas) {
    const TextCase& c = GetParam();
    auto* label = object.addComponent<Text>();
    label->setColor(rgba(1, 1, 1, 1));
    auto* anim = object.addComponent<TextAnimation>();
    anim->startColor = rgba(1, 1, 1, c.startAlpha);
    anim->endColor = rgba(1, 1, 1, c.endAlpha);
    step();
    // The test never assigns textComponent, so this shows that the component picked up the Text on
    // its own object by the first step.
    EXPECT_EQ(anim->textComponent, label);
    // The blend factor is 2 * 0.02 = 0.04, so the first step leaves 0.96 for an end alpha of 0 and
    // 0.968 for 0.2.
    EXPECT_NEAR(label->color().a, 1.0f + (c.endAlpha - 1.0f) * 2.0f * kStep, 1e-5f);

    step(1000);  // at 0.04 per step an end is reached or stuck at long before this
    // A label that reaches both ends may be heading either way after these steps, so isTurn alone
    // proves nothing for it; the flip count further down covers that case.
    const bool turnedDown = anim->isTurn || c.reachesShown;
    EXPECT_EQ(turnedDown, c.reachesFaint);
    if (!c.reachesFaint) {
        EXPECT_NEAR(label->color().a, c.endAlpha, 1e-3f);  // faded for good
        return;
    }
    if (!c.reachesShown) {
        EXPECT_TRUE(anim->isTurn);
        EXPECT_NEAR(label->color().a, c.startAlpha, 1e-3f);  // stays at the start alpha
        return;
    }
    // Both ends reached: it keeps alternating.
    int flips = 0;
    bool last = anim->isTurn;
    // One pass between the limits takes about 113 blends, as 0.96 to the power 113 is just under
    // 0.01. A thousand steps therefore hold about eight flips, and asking for four leaves room.
    for (int i = 0; i < 1000; ++i) {
        step();
        flips += anim->isTurn != last ? 1 : 0;
        last = anim->isTurn;
    }
    EXPECT_GE(flips, 4);
}

INSTANTIATE_TEST_SUITE_P(Colours, TextPulse,
                         ::testing::Values(TextCase{"FullRange", 1.0f, 0.0f, true, true},
                                           TextCase{"StartBelowTheTop", 0.8f, 0.0f, true, false},
                                           TextCase{"EndAboveTheBottom", 1.0f, 0.2f, false, false}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// The component has to read startColor at each step instead of keeping a copy from its start, or
// the label would rise to white again.
TEST_F(EffectTest, TextAnimationRisesToAStartColourRewrittenWhileItRuns) {
    auto* label = object.addComponent<Text>();
    auto* anim = object.addComponent<TextAnimation>();
    anim->startColor = rgba(1, 1, 1, 1);
    anim->endColor = rgba(1, 1, 1, 0);
    anim->warningColor = rgba(1, 0, 0, 1);
    step(300);  // a few pulses
    anim->startColor = anim->warningColor;
    int guard = 0;
    // After 300 steps the label is in its second fall. Finishing that fall first means the rise
    // measured below runs its full length toward the new colour.
    while (!anim->isTurn && guard++ < 500) {
        step();
    }
    while (anim->isTurn && guard++ < 1000) {
        step();
    }
    EXPECT_GE(label->color().a, 0.99f);
    EXPECT_GT(label->color().r, 0.99f);
    // Green and blue shrink by 0.96 per step during the rise, so by the time alpha passes 0.99,
    // after about 113 steps, they are down to about 0.01.
    EXPECT_LT(label->color().g, 0.02f);
    EXPECT_LT(label->color().b, 0.02f);
}

TEST_F(EffectTest, TextAnimationOfAnotherTypeLeavesTheLabel) {
    auto* label = object.addComponent<Text>();
    auto* anim = object.addComponent<TextAnimation>();
    anim->animationType = 1;
    anim->endColor = rgba(0, 0, 0, 0);
    step(20);
    // Twenty blends toward zero would have left about 0.44 in each channel, so exact white proves
    // that none took place.
    EXPECT_EQ(label->color(), rgba(1, 1, 1, 1));
}

TEST_F(EffectTest, EffectsFreezeWhileDisabledAndGoOnFromThere) {
    auto* label = object.addComponent<Text>();
    auto* anim = object.addComponent<TextAnimation>();
    anim->startColor = rgba(1, 1, 1, 1);
    anim->endColor = rgba(1, 1, 1, 0);
    step(5);
    // Five blends leave 0.96 to the power 5, about 0.815.
    const float held = label->color().a;
    anim->setEnabled(false);
    step(20);
    EXPECT_FLOAT_EQ(label->color().a, held);
    anim->setEnabled(true);
    step();
    // One single blend from the held value, about 0.783: the 20 steps spent disabled are not made
    // up for.
    EXPECT_NEAR(label->color().a, held * (1.0f - 2.0f * kStep), 1e-5f);
}

// --- LocalPoint ---

struct JumpCase {
    const char* name;
    // Queued values in the order they are taken: first a fraction that decides whether to jump,
    // then, if it does, the index of the place.
    std::vector<double> draws;  // the draws at the first turn
    std::vector<Vector2> points;
    Vector3 at;  // the marker's local position after the turn
    // Shows how many draws the turn used: a stay takes one, a jump two, and an empty list of
    // places none.
    std::size_t drawsLeft;
};

class LocalPointJump : public EffectTest, public ::testing::WithParamInterface<JumpCase> {};

// Plays the fall up to its first turn, with the script queued only for the turning step. Before
// that step the marker must not have moved, which shows that jumps belong to pulse ends.
TEST_P(LocalPointJump, AtAPulseEndJumpsOnHalfTheDraws) {
    const JumpCase& c = GetParam();
    auto* image = object.addComponent<Image>();
    // This position is not in kPlaces, so a marker that stays cannot be mistaken for one that
    // jumped.
    object.transform().setLocalPosition(Vector3(5, 6, 0));
    auto* marker = object.addComponent<LocalPoint>();
    marker->startColor = rgba(1, 1, 1, 1);
    marker->endColor = rgba(1, 1, 1, 0);
    marker->points = c.points;
    int guard = 0;
    while (guard++ < 500) {
        // Predicts the turn from the alpha before the step, with the same limit the marker uses
        // for an end alpha of 0.
        const bool turnsNow = image->color().a <= 0.01f;
        if (turnsNow) {
            Random::script(c.draws);
        }
        step();
        if (turnsNow) {
            break;
        }
        EXPECT_EQ(object.transform().localPosition(), Vector3(5, 6, 0));
    }
    EXPECT_TRUE(marker->isTurn);
    EXPECT_EQ(object.transform().localPosition(), c.at);
    EXPECT_EQ(Random::scriptedLeft(), c.drawsLeft);
}

const std::vector<Vector2> kPlaces{{10, 20}, {-30, 40}, {50, -60}};

// A draw of 0.3 is below one half, so the next draw, 2, picks index 2, which is (50, -60). A draw
// of exactly 0.5 stays, so the comparison has to be strict.
INSTANTIATE_TEST_SUITE_P(
    Draws, LocalPointJump,
    ::testing::Values(JumpCase{"LowDrawJumpsToThePickedPlace", {0.3, 2}, kPlaces, {50, -60, 0}, 0},
                      JumpCase{"FirstPlace", {0.0, 0}, kPlaces, {10, 20, 0}, 0},
                      JumpCase{"HalfStays", {0.5}, kPlaces, {5, 6, 0}, 0},
                      JumpCase{"HighDrawStays", {0.9}, kPlaces, {5, 6, 0}, 0},
                      JumpCase{"NoPlacesDrawsNothing", {0.1}, {}, {5, 6, 0}, 1}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(EffectTest, LocalPointJumpsAtBothEndsAboutHalfTheTime) {
    // A fixed seed makes the counts repeatable, so the tolerance below cannot fail from one run to
    // the next by chance.
    Random::seed(11);
    auto* image = object.addComponent<Image>();
    auto* marker = object.addComponent<LocalPoint>();
    marker->startColor = rgba(1, 1, 1, 1);
    marker->endColor = rgba(1, 1, 1, 0.2f);
    marker->points = {{1, 1}, {2, 2}, {3, 3}, {4, 4}};
    int ends[2] = {0, 0};
    int jumps[2] = {0, 0};
    bool turn = marker->isTurn;
    Vector3 at = object.transform().localPosition();
    for (int i = 0; i < 60000; ++i) {
        step();
        if (marker->isTurn != turn) {
            // turn still holds the direction before this step: true means the marker was rising,
            // so it has just reached the bright end.
            const int bright = turn ? 1 : 0;  // the end just reached
            ++ends[bright];
            if (object.transform().localPosition() != at) {
                ++jumps[bright];
            }
        }
        // Refreshed after every step, so a change of position is credited to the very step in
        // which the marker turned.
        turn = marker->isTurn;
        at = object.transform().localPosition();
    }
    (void)image;
    for (int end = 0; end < 2; ++end) {
        // Enough samples for the ratio to mean something: with 200 ends its standard deviation is
        // about 0.034, well inside the 0.08 allowed.
        ASSERT_GT(ends[end], 200);
        // A jump to the place it already stands at is not seen: 1/2 x 3/4 of the ends move.
        EXPECT_NEAR(static_cast<double>(jumps[end]) / ends[end], 0.375, 0.08) << "end " << end;
    }
}

// --- ScreenAnimation ---

class ScreenShow : public EffectTest {
  protected:
    // Three materials with the wanted one in the middle, so that picking the first or the last by
    // position would show up. Start-up happens on the first step, which leaves tests free to
    // change these fields before it.
    ScreenShow() {
        renderer = object.addComponent<MeshRenderer>();
        renderer->setMaterials({Material("Frame"), Material("Screen"), Material("Glass")});
        show = object.addComponent<ScreenAnimation>();
        show->materialName = "Screen";
        for (int i = 0; i < 3; ++i) {
            slides.push_back(std::make_shared<Texture>("Slide" + std::to_string(i), 64, 64));
        }
        show->screenTexture = slides;
    }
    // Returns the renderer's own material by reference, so tests can compare its address with
    // screenMaterial.
    Material& screen() { return renderer->materials()[1]; }
    MeshRenderer* renderer = nullptr;
    ScreenAnimation* show = nullptr;
    std::vector<std::shared_ptr<Texture>> slides;
};

TEST_F(ScreenShow, StartsOnARandomSlideOfTheNamedMaterial) {
    // Start-up takes one draw, the index of the first slide.
    Random::script({2});
    step();
    EXPECT_EQ(show->screenMaterial, &screen());
    EXPECT_EQ(show->curTextureIdx, 2);
    EXPECT_EQ(screen().mainTexture(), slides[2]);
    EXPECT_EQ(renderer->materials()[0].mainTexture(), nullptr);
}

TEST_F(ScreenShow, CountsTheTimeBetweenSlides) {
    show->animationTime = 1.0f;
    Random::script({0});
    int steps = 0;
    // Blue serves as the sign that the fade has begun, as the screen stays white while the timer
    // runs. The upper bound allows one extra step in case fifty float additions of 0.02 land just
    // short of 1.
    while (screen().color().b > 0.99f && steps < 200) {
        step();
        ++steps;
    }
    // 1 s of 0.02 s steps, then the first fade step.
    EXPECT_GE(steps, 51);
    EXPECT_LE(steps, 52);
}

struct FadeCase {
    const char* name;
    // A blend factor per step, not scaled by time. At 0.1 the brightness is multiplied by 0.9, and
    // 0.9 to the power 44, about 0.0097, is the first value under 0.01. At 1.5 a single step
    // reaches black.
    float speed;
    int slides;
    int darkSteps;    // steps that darken the material before the change
    int brightSteps;  // steps from the change to full brightness (the change step included)
};

class ScreenFade : public ScreenShow, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(ScreenFade, FadesOutChangesTheSlideAndFadesIn) {
    const FadeCase& c = GetParam();
    show->animationSpeed = c.speed;
    // Without a waiting time the fade starts in the very first step, so the step counts hold
    // nothing but the fade.
    show->animationTime = 0.0f;
    slides.resize(static_cast<std::size_t>(c.slides));
    // Assigned again because the constructor gave the component the full list before it was
    // shortened.
    show->screenTexture = slides;
    // Starting on the last index makes the next change wrap round to 0; with one slide, 0 leads
    // back to 0.
    Random::script({static_cast<double>(c.slides - 1)});  // starts on the last slide
    int dark = 0;
    step();  // start, and the first fade step
    ++dark;
    ASSERT_EQ(show->curTextureIdx, c.slides - 1);
    while (!show->isChangedTexture && dark < 500) {
        EXPECT_EQ(screen().mainTexture(), slides.back());
        step();
        ++dark;
    }
    // The change step also takes the first fade-in step.
    EXPECT_EQ(dark - 1, c.darkSteps);
    EXPECT_EQ(show->curTextureIdx, 0);  // after the last slide, the first
    EXPECT_EQ(screen().mainTexture(), slides.front());
    // As the flags stand, isFadeOut is true while the new slide brightens, and it drops together
    // with isChangedTexture when the fade is over.
    EXPECT_TRUE(show->isFadeOut);
    int bright = 1;
    while (show->isChangedTexture && bright < 500) {
        step();
        ++bright;
    }
    // The step that clears isChangedTexture only finds the screen bright enough, so it is taken
    // off as well.
    EXPECT_EQ(bright - 1, c.brightSteps);
    EXPECT_FALSE(show->isFadeOut);
    EXPECT_GE(screen().color().b, 0.99f);
    // The timer is back at zero, so the wait for the next slide starts afresh.
    EXPECT_FLOAT_EQ(show->animationTimer, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, ScreenFade,
                         ::testing::Values(FadeCase{"DefaultIsBlackForOneStep", 1.5f, 3, 1, 1},
                                           FadeCase{"Slow", 0.1f, 3, 44, 44},
                                           FadeCase{"OneSlideFadesOnItself", 1.5f, 1, 1, 1}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(ScreenShow, TheLastMaterialOfTheNameWins) {
    // Now indices 1 and 2 both match, and the name has to change before the first step, when the
    // lookup runs.
    renderer->materials()[2].setName("Screen");
    step();
    EXPECT_EQ(show->screenMaterial, &renderer->materials()[2]);
}

TEST_F(ScreenShow, WithoutTheMaterialLogsOnceAndStaysIdle) {
    show->materialName = "Missing";
    // No waiting time, so a fade that ran in spite of the missing material would darken the screen
    // within these steps.
    show->animationTime = 0.0f;
    LogCapture log;
    step(50);
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_EQ(log.errors()[0], " No material name is called:Missing");
    EXPECT_EQ(screen().color(), rgba(1, 1, 1, 1));
    EXPECT_EQ(show->screenMaterial, nullptr);
}

TEST_F(ScreenShow, WithoutSlidesLogsAndStaysIdle) {
    show->screenTexture.clear();
    show->animationTime = 0.0f;
    LogCapture log;
    step(50);
    // One error over 50 steps means that the check is made once and not on every step.
    EXPECT_EQ(log.errors().size(), 1u);
    EXPECT_EQ(screen().color(), rgba(1, 1, 1, 1));
}

}  // namespace
}  // namespace tenpin
