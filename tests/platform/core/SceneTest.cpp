// Lookups by name, path and tag; activation; parenting; scenes and their loading.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "tests/support/Probe.h"

namespace tenpin {
namespace {

// Builds the tree MainMenu > BottomMenu > Coins > Text and three tagged root pins, then compares
// the lookups. The static GameObject searches skip objects that are inactive or under an inactive
// parent, while Transform::find walks child names and finds them regardless. Destruction asked for
// during a frame takes effect at its end. The loading tests use their own Runtime, register scenes
// as lists of build steps, and run frames until the new scene replaces the old.
class SceneLookup : public ::testing::Test {
  protected:
    SceneLookup() : scene(rt.createScene("lookup")) {
        GameObject& root = scene.createObject("MainMenu");
        GameObject& bottom = scene.createObject("BottomMenu", &root.transform());
        GameObject& coins = scene.createObject("Coins", &bottom.transform());
        scene.createObject("Text", &coins.transform());
        for (int i = 1; i <= 3; ++i) {
            GameObject& pin = scene.createObject("pin_" + std::to_string(i));
            pin.setTag("main column");
        }
    }
    // Declared before scene because the constructor obtains scene from it.
    Runtime rt;
    Scene& scene;
};

TEST_F(SceneLookup, FindsActiveObjectsByName) {
    EXPECT_NE(GameObject::find("Coins"), nullptr);
    EXPECT_EQ(GameObject::find("Nothing"), nullptr);
    GameObject::find("BottomMenu")->setActive(false);
    EXPECT_EQ(GameObject::find("Coins"), nullptr) << "an object under an inactive parent is hidden";
}

TEST_F(SceneLookup, FindsChildrenByPathIncludingInactiveOnes) {
    Transform& root = GameObject::find("MainMenu")->transform();
    ASSERT_NE(root.find("BottomMenu/Coins/Text"), nullptr);
    EXPECT_EQ(root.find("BottomMenu/Coins/Text")->gameObject().name(), "Text");
    root.find("BottomMenu")->gameObject().setActive(false);
    // A hidden menu can therefore still be reached by path, for example to be shown again.
    EXPECT_NE(root.find("BottomMenu/Coins/Text"), nullptr);
    EXPECT_EQ(root.find("BottomMenu/Nope/Text"), nullptr);
    EXPECT_EQ(root.find("Coins"), nullptr) << "a path starts at the direct children";
    // An empty path names the transform it is called on.
    EXPECT_EQ(root.find(""), &root);
}

TEST_F(SceneLookup, FindsTaggedObjectsInCreationOrder) {
    std::vector<GameObject*> pins = GameObject::findGameObjectsWithTag("main column");
    ASSERT_EQ(pins.size(), 3u);
    EXPECT_EQ(pins[0]->name(), "pin_1");
    EXPECT_EQ(pins[2]->name(), "pin_3");
    // Tag searches skip inactive objects, as find does, so three become two.
    pins[1]->setActive(false);
    EXPECT_EQ(GameObject::findGameObjectsWithTag("main column").size(), 2u);
    EXPECT_TRUE(GameObject::findGameObjectsWithTag("cleaner collider").empty());
}

TEST_F(SceneLookup, DestroyedObjectsDisappearAtTheEndOfTheFrame) {
    std::vector<std::string> journal;
    GameObject* coins = GameObject::find("Coins");
    coins->addComponent<test::Probe>(journal, "coins");
    struct Destroyer : Component {
        GameObject* victim = nullptr;
        bool sawVictimAlive = false;
        void fixedUpdate() override {
            if (victim != nullptr) {
                GameObject::destroy(victim);
                // The victim may still be read here because removal waits for the end of the
                // frame; its link to the parent is intact until then.
                sawVictimAlive = victim->transform().parent() != nullptr;
                // Cleared so that a later step does not destroy the same object again or touch a
                // pointer that has gone stale.
                victim = nullptr;
            }
        }
    };
    auto* d = scene.createObject("destroyer").addComponent<Destroyer>();
    d->victim = coins;
    rt.frame(0.02f);
    EXPECT_TRUE(d->sawVictimAlive);
    // coins now points to a destroyed object, so the checks look it up by name.
    EXPECT_EQ(GameObject::find("Coins"), nullptr);
    EXPECT_EQ(GameObject::find("Text"), nullptr) << "children go with their parent";
    EXPECT_EQ(GameObject::find("MainMenu")->transform().find("BottomMenu/Coins"), nullptr);
    EXPECT_EQ(journal.back(), "coins.onDestroy");
}

TEST_F(SceneLookup, RefusesAParentCycle) {
    LogCapture log;
    Transform& root = GameObject::find("MainMenu")->transform();
    Transform* text = root.find("BottomMenu/Coins/Text");
    // Text is three levels below root, so accepting this would close a loop of parents. The call
    // is refused, the error is logged and root keeps having no parent.
    root.setParent(text);
    EXPECT_EQ(root.parent(), nullptr);
    EXPECT_TRUE(log.containsError("descendant"));
}

TEST(SceneLoading, BackgroundLoadReportsProgressThenReplacesTheScene) {
    Runtime rt;
    // One build step runs per frame, so four steps make four progress readings, and the scene is
    // swapped in during the fourth frame.
    std::vector<SceneBuildStep> steps;
    for (int i = 0; i < 4; ++i) {
        steps.push_back([i](Scene& s) { s.createObject("part" + std::to_string(i)); });
    }
    rt.registerScene(1, "game", steps);
    rt.registerScene(0, "loading", {[](Scene& s) { s.createObject("Loader"); }});
    ASSERT_NE(rt.loadScene(0), nullptr);
    GameObject* kept = &rt.activeScene()->createObject("Keeper");
    // Exempts Keeper from the removal of scene 0; the same pointer is found again after the swap.
    GameObject::dontDestroyOnLoad(kept);

    auto op = rt.loadSceneAsync(1);
    std::vector<float> progress;
    // The limit of 20 ends the test if the load never finishes, instead of hanging it.
    while (!op->isDone() && progress.size() < 20) {
        rt.frame(1.0f / 60.0f);
        progress.push_back(op->progress());
        // In the frame that completes the load the swap has already happened, so these checks
        // apply only to the frames before it.
        if (!op->isDone()) {
            EXPECT_NE(GameObject::find("Loader"), nullptr) << "the old scene runs while loading";
            EXPECT_EQ(GameObject::find("part0"), nullptr) << "a scene being built is hidden";
        }
    }
    ASSERT_TRUE(op->isDone());
    EXPECT_EQ(progress.size(), 4u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    EXPECT_EQ(GameObject::find("Loader"), nullptr);
    EXPECT_NE(GameObject::find("part3"), nullptr);
    EXPECT_EQ(GameObject::find("Keeper"), kept);
    EXPECT_EQ(rt.activeScene()->index(), 1);
}

TEST(SceneLoading, AwakeRunsWhenTheLoadedSceneActivates) {
    // Declared before rt so that it is destroyed after it: the probe keeps writing to the journal
    // for as long as the runtime's objects exist.
    std::vector<std::string> journal;
    Runtime rt;
    rt.registerScene(1, "game", {[&journal](Scene& s) {
                         s.createObject("a").addComponent<test::Probe>(journal, "a");
                     }});
    auto op = rt.loadSceneAsync(1);
    // Requesting the load creates nothing yet; the single build step and the activation both
    // happen in the next frame.
    EXPECT_TRUE(journal.empty());
    rt.frame(1.0f / 60.0f);
    ASSERT_TRUE(op->isDone());
    EXPECT_EQ(journal, (std::vector<std::string>{"a.awake", "a.onEnable", "a.start"}));
}

TEST(SceneLoading, UnknownSceneNumberIsReported) {
    Runtime rt;
    LogCapture log;
    EXPECT_EQ(rt.loadScene(7), nullptr);
    // An unknown number still yields an operation that can be dereferenced, but it is not done,
    // whereas loadScene returns null.
    EXPECT_FALSE(rt.loadSceneAsync(7)->isDone());
    EXPECT_TRUE(log.containsError("7"));
}

}  // namespace
}  // namespace tenpin
