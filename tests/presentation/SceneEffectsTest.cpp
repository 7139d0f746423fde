// The UI effects and the slide show where the game scene puts them: the glints of the main
// menu jump among their places on their own screens, the menu's pulses breathe their own
// images, the matching screen's spinner turns while a rival is searched for, and the masking
// unit's screen above the pins finds its material and shows its generated slides in turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Random.h"
#include "platform/render/Bitmap.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "presentation/LocalPoint.h"
#include "presentation/ScreenAnimation.h"
#include "presentation/UIAnimation.h"
#include "scene/LaneDecor.h"
#include "tests/platform/net/LoopbackServer.h"
#include "tests/ui/MenuFixture.h"

namespace tenpin::test {
namespace {

// Every component of type T on `t` and below it, active or not, in the tree's order.
template <class T>
void collect(Transform& t, std::vector<T*>& out) {
    // An object's own components go in before those of its children, so a parent is always listed
    // ahead of what hangs below it. The vector is only appended to, so the caller hands in an
    // empty one.
    for (T* c : t.gameObject().getComponents<T>()) {
        out.push_back(c);
    }
    for (Transform* child : t.children()) {
        collect(*child, out);
    }
}

// Starts from the static UICore::UICanvas, which has to be set before the call because it is
// dereferenced unchecked. The pointers returned are borrowed from the scene's objects.
template <class T>
std::vector<T*> underCanvas() {
    std::vector<T*> out;
    collect(*UICore::UICanvas, out);
    return out;
}

// The object's turn in the canvas plane, degrees counter-clockwise.
float turnDegrees(const Transform& t) {
    // Turns the local x axis and reads its direction: a quarter turn sends (1, 0, 0) to (0, 1, 0),
    // and atan2(1, 0) gives 90. The result lies within -180 to 180, so a difference of two
    // readings has to be folded by full turns.
    const Vector3 x = t.localRotation() * Vector3(1.0f, 0.0f, 0.0f);
    return std::atan2(x.y, x.x) * 180.0f / 3.14159265f;
}

TEST_F(MenuTest, TheMenusGlintsJumpAmongPlacesOnTheTitleAndTheSingleGameButton) {
    const std::vector<LocalPoint*> glints = underCanvas<LocalPoint>();
    // Several glints on one host collapse to a single name, so the comparison below checks which
    // hosts there are, not how many glints each has. It also fails when no glint is found at all.
    std::set<std::string> hosts;
    for (LocalPoint* g : glints) {
        const GameObject& host = g->transform().parent()->gameObject();
        hosts.insert(host.name());
        ASSERT_NE(g->imageComponent, nullptr) << "no marker image on " << host.name();
        EXPECT_EQ(g->imageComponent, g->getComponent<Image>());
        ASSERT_GE(g->points.size(), 2u) << "a glint on " << host.name() << " cannot jump";
        // Places are measured from zero, so each coordinate may reach half the host's size either
        // way: a host 200 wide allows x from -100 to 100, edges included.
        const Vector2 half = host.getComponent<RectTransform>()->size() * 0.5f;
        for (const Vector2& p : g->points) {
            EXPECT_TRUE(std::abs(p.x) <= half.x && std::abs(p.y) <= half.y)
                << "a place off " << host.name() << ": " << p.x << ", " << p.y;
        }
    }
    EXPECT_EQ(hosts, (std::set<std::string>{"Title", "SingleGameBtn"}));

    // A fixed seed makes the jumps repeat from run to run, so the count of places visited does not
    // depend on chance.
    Random::seed(11);
    std::map<const LocalPoint*, std::set<std::pair<float, float>>> visited;
    for (int i = 0; i < 1500; ++i) {  // 30 seconds
        steps(1);
        for (const LocalPoint* g : glints) {
            const Vector3 at = g->transform().localPosition();
            bool onAPlace = false;
            for (const Vector2& p : g->points) {
                // The comparison is exact on purpose: a glint has to stand on a listed place after
                // every step, so one that slid from place to place would fail here.
                onAPlace = onAPlace || (p.x == at.x && p.y == at.y);
            }
            ASSERT_TRUE(onAPlace) << "a glint between its places";
            visited[g].insert({at.x, at.y});
        }
    }
    for (const LocalPoint* g : glints) {
        // Three different positions are asked for, so in effect each glint needs at least three
        // places, one more than the size check above demands.
        EXPECT_GE(visited[g].size(), 3u) << "the glint hardly jumps";
    }
}

TEST_F(MenuTest, TheMenusPulsesBreatheAndTheSpinnerTurnsWhileARivalIsSearchedFor) {
    // The probe refused at once, and abandoned: the matching waits for ever.
    Settings::set(Settings::kProbeUrl, LoopbackServer::refusingUrl());
    // The click starts the search, so the probe address has to be set before it. The probe is
    // abandoned afterwards, which keeps the matching screen and its spinner up for all the steps
    // below.
    click(buttons.multiGame);
    GameUtils::abandonNetProbe();
    ASSERT_TRUE(shown("MatchUI/Spinner"));

    std::map<const UIAnimation*, std::pair<float, float>> range;  // lowest and highest alpha
    std::vector<const UIAnimation*> pulses;
    for (const UIAnimation* a : underCanvas<UIAnimation>()) {
        // Type 0 is the pulse. One without an image or a canvas group fails even while it is
        // inactive, but only those active now are sampled later.
        if (a->animationType == 0) {
            ASSERT_TRUE(a->imageComponent != nullptr || a->canvasGroup != nullptr)
                << "a pulse with nothing to pulse on " << a->gameObject().name();
            if (a->gameObject().activeInHierarchy()) {
                pulses.push_back(a);
                // The range starts inside out, lowest at 1 and highest at 0, so the first alpha
                // sampled replaces both ends.
                range[a] = {1.0f, 0.0f};
            }
        }
    }
    // Without this the checks at the end would loop over nothing and pass.
    ASSERT_FALSE(pulses.empty());
    const Transform& spinner = ui("MatchUI/Spinner")->transform();
    const float turnedFrom = turnDegrees(spinner);
    steps(10);
    // Clockwise: the angle falls, by animateSpeed each step.
    const float speed = ui("MatchUI/Spinner")->getComponent<UIAnimation>()->animateSpeed;
    // The remainder folds a wrap past 180. At a speed of 3, ten steps from -170 read as 160: 160 +
    // 170 + 30 is 360, which folds to 0.
    EXPECT_NEAR(std::remainder(turnDegrees(spinner) - turnedFrom + 10.0f * speed, 360.0f), 0.0f,
                0.01f);
    for (int i = 0; i < 400; ++i) {
        steps(1);
        for (const UIAnimation* a : pulses) {
            // An image takes precedence; the canvas group's alpha is read only where there is no
            // image.
            const float alpha = a->imageComponent != nullptr ? a->imageComponent->color().a
                                                             : a->canvasGroup->alpha();
            range[a].first = std::min(range[a].first, alpha);
            range[a].second = std::max(range[a].second, alpha);
        }
    }
    for (const UIAnimation* a : pulses) {
        // Measured against the pulse's own start alpha: from 1.0 it has to drop below 0.5 at some
        // step and be above 0.95 at another.
        EXPECT_LT(range[a].first, a->startColor.a - 0.5f) << a->gameObject().name() << " fades";
        EXPECT_GT(range[a].second, a->startColor.a - 0.05f) << a->gameObject().name() << " returns";
    }
}

class MaskingScreen : public MenuTest {
  protected:
    // The base fixture is constructed first, so the lookup by name can rely on what it has set up.
    // If the unit is missing both pointers stay null, which is why the tests assert them before
    // use.
    MaskingScreen() {
        GameObject* unit = GameObject::find("MaskingUnit");
        slides = unit != nullptr ? unit->getComponent<ScreenAnimation>() : nullptr;
        renderer = unit != nullptr ? unit->getComponent<MeshRenderer>() : nullptr;
    }
    ScreenAnimation* slides = nullptr;
    MeshRenderer* renderer = nullptr;
};

TEST_F(MaskingScreen, FindsItsMaterialAndChangesSlideAfterItsTimeWithAFadeThroughBlack) {
    ASSERT_NE(slides, nullptr);
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(slides->screenMaterial, nullptr) << "no material \"" << slides->materialName << "\"";
    EXPECT_EQ(slides->screenMaterial->name(), scene::LaneDecorValues::screenMaterialName);
    bool onTheRenderer = false;
    for (const Material& m : renderer->materials()) {
        // Compares addresses, not contents: the slides must change the very material the renderer
        // holds, since changing an equal copy would not show.
        onTheRenderer = onTheRenderer || &m == slides->screenMaterial;
    }
    EXPECT_TRUE(onTheRenderer) << "the slides go on a material nobody draws";
    ASSERT_GE(slides->screenTexture.size(), 2u);
    EXPECT_GE(slides->animationTime, 3.0f) << "too quick for a player to read a slide";

    const int first = slides->curTextureIdx;
    EXPECT_EQ(slides->screenMaterial->mainTexture(),
              slides->screenTexture[static_cast<size_t>(first)]);
    // A slide time of 3 seconds gives 150 steps of 0.02. Stopping five short leaves a margin for
    // rounding and for when the clock started.
    const int stepsShown = static_cast<int>(std::ceil(slides->animationTime / 0.02f));
    steps(stepsShown - 5);
    EXPECT_EQ(slides->curTextureIdx, first) << "changed before its time";
    float darkest = 1.0f;
    // Runs until the index has moved on and isChangedTexture is false again, so the brightness
    // read afterwards is that of a finished change. The cap of 300 steps ends the loop if that
    // never happens.
    for (int i = 0; i < 300 && (slides->curTextureIdx == first || slides->isChangedTexture); ++i) {
        steps(1);
        // Only the blue channel is sampled, as the measure of brightness.
        darkest = std::min(darkest, slides->screenMaterial->color().b);
    }
    // The index wraps: with four slides, 3 is followed by 0.
    const size_t next = static_cast<size_t>(first + 1) % slides->screenTexture.size();
    EXPECT_EQ(slides->screenMaterial->mainTexture(), slides->screenTexture[next]);
    EXPECT_LT(darkest, 0.02f) << "no fade through black";
    EXPECT_GT(slides->screenMaterial->color().b, 0.99f) << "back to full brightness";
}

TEST_F(MaskingScreen, EverySlideIsAGeneratedPicture) {
    ASSERT_NE(slides, nullptr);
    std::set<std::string> names;
    for (const auto& slide : slides->screenTexture) {
        // A set drops repeated names, so its size matches the number of slides only if all names
        // differ.
        names.insert(slide->name());
        // A missing file loads as the magenta stand-in of another size.
        const Bitmap b = loadTextureBitmap(*slide);
        EXPECT_EQ(b.width, slide->width()) << slide->name();
        EXPECT_EQ(b.height, slide->height()) << slide->name();
    }
    EXPECT_EQ(names.size(), slides->screenTexture.size()) << "a slide shown twice";
}

TEST_F(MaskingScreen, NoSlideClaimsAThrowsResult) {
    // The slides run on their own clock, whatever the lane does: one that said "STRIKE!" would
    // show during a gutter ball.
    ASSERT_NE(slides, nullptr);
    for (const auto& slide : slides->screenTexture) {
        // Lower-cased in a copy, so a result word is found in any case and anywhere in the name,
        // while the failure message still shows the original. The unsigned char matters because
        // tolower is undefined for negative values.
        std::string name = slide->name();
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        for (const char* result : {"strike", "spare", "gutter", "split", "turkey", "miss"}) {
            EXPECT_EQ(name.find(result), std::string::npos) << slide->name();
        }
    }
}

}  // namespace
}  // namespace tenpin::test
