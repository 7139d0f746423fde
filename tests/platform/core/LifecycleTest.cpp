// The order of the lifecycle calls, and who receives none.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "tests/support/Probe.h"

namespace tenpin {
namespace {

using Journal = std::vector<std::string>;

TEST(Lifecycle, AwakeEnableStartThenStepsThenUpdateInCreationOrder) {
    Journal j;  // outlives the runtime, whose teardown still reports
    Runtime rt;
    Scene& s = rt.createScene("t");
    auto* a = s.createObject("a").addComponent<test::Probe>(j, "a");
    auto* b = s.createObject("b").addComponent<test::Probe>(j, "b");
    EXPECT_EQ(j, (Journal{"a.awake", "a.onEnable", "b.awake", "b.onEnable"}));
    j.clear();
    a->logSteps = b->logSteps = true;
    rt.frame(0.02f);
    EXPECT_EQ(j, (Journal{"a.start", "b.start", "a.fixedUpdate", "b.fixedUpdate", "a.update",
                          "b.update"}));
}

TEST(Lifecycle, StartRunsBeforeTheFirstStepEvenWhenNoStepRuns) {
    Journal j;  // outlives the runtime, whose teardown still reports
    Runtime rt;
    Scene& s = rt.createScene("t");
    s.createObject("a").addComponent<test::Probe>(j, "a");
    j.clear();
    rt.frame(0.0f);
    EXPECT_EQ(j, (Journal{"a.start"}));
}

TEST(Lifecycle, DisabledComponentsAndInactiveObjectsReceiveNothing) {
    Journal j;  // outlives the runtime, whose teardown still reports
    Runtime rt;
    Scene& s = rt.createScene("t");
    GameObject& parent = s.createObject("parent");
    GameObject& child = s.createObject("child", &parent.transform());
    auto* disabled = s.createObject("d").addComponent<test::Probe>(j, "d");
    auto* underInactive = child.addComponent<test::Probe>(j, "c");
    disabled->setEnabled(false);
    parent.setActive(false);
    rt.runFrames(10, 0.02f);
    EXPECT_EQ(disabled->fixedUpdates + disabled->updates, 0);
    EXPECT_EQ(underInactive->fixedUpdates + underInactive->updates, 0);
    EXPECT_EQ(j, (Journal{"d.awake", "d.onEnable", "c.awake", "c.onEnable", "d.onDisable",
                          "c.onDisable"}));
}

TEST(Lifecycle, AComponentOnAnInactiveObjectAwakesOnFirstActivation) {
    Journal j;  // outlives the runtime, whose teardown still reports
    Runtime rt;
    Scene& s = rt.createScene("t");
    GameObject& obj = s.createObject("o");
    obj.setActive(false);
    auto* p = obj.addComponent<test::Probe>(j, "o");
    rt.frame(0.02f);
    EXPECT_TRUE(j.empty());
    obj.setActive(true);
    rt.frame(0.02f);
    EXPECT_EQ(j, (Journal{"o.awake", "o.onEnable", "o.start"}));
    EXPECT_EQ(p->fixedUpdates, 1);
}

TEST(Lifecycle, ReenablingDoesNotStartTwice) {
    Journal j;  // outlives the runtime, whose teardown still reports
    Runtime rt;
    Scene& s = rt.createScene("t");
    auto* p = s.createObject("o").addComponent<test::Probe>(j, "o");
    rt.frame(0.02f);
    p->setEnabled(false);
    p->setEnabled(true);
    rt.frame(0.02f);
    EXPECT_EQ(j, (Journal{"o.awake", "o.onEnable", "o.start", "o.onDisable", "o.onEnable"}));
}

TEST(Lifecycle, ReparentingUnderAnInactiveObjectDisables) {
    Journal j;  // outlives the runtime, whose teardown still reports
    Runtime rt;
    Scene& s = rt.createScene("t");
    GameObject& hidden = s.createObject("hidden");
    hidden.setActive(false);
    GameObject& obj = s.createObject("o");
    obj.addComponent<test::Probe>(j, "o");
    obj.transform().setParent(&hidden.transform());
    EXPECT_EQ(j.back(), "o.onDisable");
    EXPECT_FALSE(obj.activeInHierarchy());
    EXPECT_TRUE(obj.activeSelf());
}

TEST(Lifecycle, DestroyingAParentEndsItsChildrensComponentsBeforeItsOwn) {
    Journal j;  // outlives the runtime, whose teardown still reports
    Runtime rt;
    Scene& s = rt.createScene("t");
    GameObject& parent = s.createObject("parent");
    GameObject& child = s.createObject("child", &parent.transform());
    GameObject& grandchild = s.createObject("grandchild", &child.transform());
    parent.addComponent<test::Probe>(j, "p");
    child.addComponent<test::Probe>(j, "c");
    grandchild.addComponent<test::Probe>(j, "g");
    rt.frame(0.02f);
    j.clear();
    GameObject::destroy(&parent);
    rt.frame(0.02f);
    EXPECT_EQ(j, (Journal{"g.onDisable", "g.onDestroy", "c.onDisable", "c.onDestroy", "p.onDisable",
                          "p.onDestroy"}));
}

// The loop stops calling the classes that leave fixedUpdate and update as they are; the ones
// with hooks of their own keep their turns, in creation order, around them and across frames.
class Silent : public Component {};
class UpdateOnly : public Component {
  public:
    explicit UpdateOnly(Journal& j) : j_(j) {}
    void update() override { j_.push_back("u.update"); }

  private:
    Journal& j_;
};

TEST(Lifecycle, HooksKeepTheirOrderBesideComponentsWithoutHooksFrameAfterFrame) {
    Journal j;
    Runtime rt;
    Scene& s = rt.createScene("t");
    s.createObject("s0").addComponent<Silent>();
    auto* a = s.createObject("a").addComponent<test::Probe>(j, "a");
    s.createObject("s1").addComponent<Silent>();
    s.createObject("u").addComponent<UpdateOnly>(j);
    auto* b = s.createObject("b").addComponent<test::Probe>(j, "b");
    rt.frame(0.02f);
    j.clear();
    a->logSteps = b->logSteps = true;
    for (int frame = 0; frame < 3; ++frame) {
        rt.frame(0.02f);
        EXPECT_EQ(j,
                  (Journal{"a.fixedUpdate", "b.fixedUpdate", "a.update", "u.update", "b.update"}))
            << "frame " << frame;
        j.clear();
    }
    // Switched off and on again, a component gets its turns back in its place.
    a->setEnabled(false);
    rt.frame(0.02f);
    a->setEnabled(true);
    j.clear();
    rt.frame(0.02f);
    EXPECT_EQ(j, (Journal{"a.fixedUpdate", "b.fixedUpdate", "a.update", "u.update", "b.update"}));
}

// A component made during another's update has its first turn in the next frame; one destroyed
// between frames has none (and is not touched once gone).
class Spawner : public Component {
  public:
    Spawner(Journal& j, Scene& scene) : j_(j), scene_(scene) {}
    void update() override {
        if (!spawned_) {
            spawned_ = true;
            scene_.createObject("late").addComponent<test::Probe>(j_, "late")->logSteps = true;
        }
    }

  private:
    Journal& j_;
    Scene& scene_;
    bool spawned_ = false;
};

TEST(Lifecycle, AComponentMadeInAnUpdateWaitsAFrameAndOneDestroyedGetsNoMoreTurns) {
    Journal j;
    Runtime rt;
    Scene& s = rt.createScene("t");
    auto* gone = s.createObject("gone").addComponent<test::Probe>(j, "gone");
    s.createObject("spawner").addComponent<Spawner>(j, s);
    gone->logSteps = true;
    j.clear();
    rt.frame(0.0f);  // no step: starts and updates only
    EXPECT_EQ(j, (Journal{"gone.start", "gone.update", "late.awake", "late.onEnable"}));
    j.clear();
    GameObject::destroy(&gone->gameObject());
    EXPECT_EQ(j, (Journal{"gone.onDisable", "gone.onDestroy"}));
    j.clear();
    rt.frame(0.02f);
    EXPECT_EQ(j, (Journal{"late.start", "late.fixedUpdate", "late.update"}));
}

}  // namespace
}  // namespace tenpin
