// Canvas groups: alpha clamped into [0, 1], multiplied down the tree; only enabled groups count.
#include <gtest/gtest.h>

#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/ui/CanvasGroup.h"

namespace tenpin {
namespace {

// The objects form one chain, canvas > dialog > content > button, so a group added to one of them
// lies above those after it. gtest builds a new fixture for each test, so groups never carry over.
class CanvasGroupFixture : public ::testing::Test {
  protected:
    CanvasGroupFixture()
        : scene(rt.createScene("ui")),
          canvas(scene.createObject("UICanvas")),
          dialog(scene.createObject("InfoDialog", &canvas.transform())),
          content(scene.createObject("InfoContent", &dialog.transform())),
          button(scene.createObject("BackToMain", &content.transform())) {}
    // Must stay the first member: members are initialised in declaration order, and the references
    // below are all obtained through it.
    Runtime rt;
    Scene& scene;
    GameObject& canvas;
    GameObject& dialog;
    GameObject& content;
    GameObject& button;
};

TEST_F(CanvasGroupFixture, AlphaIsClampedAndNonFiniteRefused) {
    auto& g = *dialog.addComponent<CanvasGroup>();
    EXPECT_FLOAT_EQ(g.alpha(), 1.0f);
    EXPECT_TRUE(g.interactable());
    struct {
        float given, kept;
    } cases[] = {{0.4f, 0.4f}, {-2.0f, 0.0f}, {3.0f, 1.0f}, {0.0f, 0.0f}};
    for (const auto& c : cases) {
        g.setAlpha(c.given);
        EXPECT_FLOAT_EQ(g.alpha(), c.kept) << c.given;
    }
    LogCapture log;
    // 0.5 is neither end of the range, so an infinity clamped to 1 instead of refused would show
    // up. The two refusals account for the two errors; the valid 0.5 logs nothing.
    g.setAlpha(0.5f);
    g.setAlpha(std::numeric_limits<float>::quiet_NaN());
    g.setAlpha(std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(g.alpha(), 0.5f);
    EXPECT_EQ(log.errors().size(), 2u);
    EXPECT_TRUE(log.containsError("InfoDialog"));
}

TEST_F(CanvasGroupFixture, EffectiveAlphaMultipliesTheGroupsAbove) {
    auto& outer = *canvas.addComponent<CanvasGroup>();
    auto& inner = *content.addComponent<CanvasGroup>();
    outer.setAlpha(0.5f);
    inner.setAlpha(0.8f);
    // 0.5 * 0.8 = 0.4. The group's own alpha is part of its effective alpha, while outer is
    // untouched by the group below it.
    EXPECT_FLOAT_EQ(inner.effectiveAlpha(), 0.4f);
    EXPECT_FLOAT_EQ(outer.effectiveAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(CanvasGroup::alphaAt(button), 0.4f) << "an object below both groups";
    EXPECT_FLOAT_EQ(CanvasGroup::alphaAt(dialog), 0.5f) << "an object between them";

    // Two groups on one object both count.
    dialog.addComponent<CanvasGroup>()->setAlpha(0.5f);
    // Three groups now apply: 0.5 * 0.5 * 0.8 = 0.2.
    EXPECT_FLOAT_EQ(CanvasGroup::alphaAt(button), 0.2f);

    // A disabled group has no effect.
    outer.setEnabled(false);
    // Without outer, the dialog's 0.5 and the content's 0.8 remain, again 0.4.
    EXPECT_FLOAT_EQ(CanvasGroup::alphaAt(button), 0.4f);
    EXPECT_FLOAT_EQ(inner.effectiveAlpha(), 0.4f);

    // Re-parenting changes what lies above.
    content.transform().setParent(nullptr);
    // The button moves along with its parent, so just the content's 0.8 is left above it.
    EXPECT_FLOAT_EQ(CanvasGroup::alphaAt(button), 0.8f);
}

TEST_F(CanvasGroupFixture, WithoutGroupsAlphaIsOneAndEverythingIsInteractable) {
    EXPECT_FLOAT_EQ(CanvasGroup::alphaAt(button), 1.0f);
    EXPECT_TRUE(CanvasGroup::interactableAt(button));
}

TEST_F(CanvasGroupFixture, AnyEnabledLockedGroupAboveLocksTheBranch) {
    auto& outer = *canvas.addComponent<CanvasGroup>();
    auto& inner = *content.addComponent<CanvasGroup>();
    outer.setInteractable(false);
    EXPECT_FALSE(CanvasGroup::interactableAt(button));
    // The lock also holds for the object that carries the group, not just for its children.
    EXPECT_FALSE(CanvasGroup::interactableAt(canvas));
    outer.setEnabled(false);
    EXPECT_TRUE(CanvasGroup::interactableAt(button));
    // outer is still disabled here, so this lock comes from inner alone.
    inner.setInteractable(false);
    EXPECT_FALSE(CanvasGroup::interactableAt(button));
    EXPECT_TRUE(CanvasGroup::interactableAt(dialog)) << "a group below does not lock its parent";
}

}  // namespace
}  // namespace tenpin
