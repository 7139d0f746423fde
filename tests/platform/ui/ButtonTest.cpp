// Buttons: handlers in order, added and removed by handle, and a click that runs only when the
// button is active, enabled and interactable through every canvas group above it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"

namespace tenpin {
namespace {

// Members are public so that the gating table's set-up steps can reach them.
class ButtonFixture : public ::testing::Test {
  public:
    // Builds the tree CommonInfoDialog, Buttons, ResumeBtn, so that the tests can switch things
    // off at the button, at its parent or at the top.
    ButtonFixture()
        : scene(rt.createScene("ui")),
          dialog(scene.createObject("CommonInfoDialog")),
          holder(scene.createObject("Buttons", &dialog.transform())),
          buttonObject(scene.createObject("ResumeBtn", &holder.transform())),
          button(*buttonObject.addComponent<Button>()) {}
    // The order of these members matters: they are initialised from top to bottom, and each one
    // from the scene on is made from one above it. The runtime comes first and so is also
    // destroyed last.
    Runtime rt;
    Scene& scene;
    GameObject& dialog;
    GameObject& holder;
    GameObject& buttonObject;
    Button& button;
    std::vector<std::string> calls;
};

TEST_F(ButtonFixture, HandlersRunInTheOrderTheyWereAdded) {
    button.addClickHandler([this] { calls.push_back("a"); });
    // Only this handle is kept, because b is the handler taken out later; the others must keep
    // their order around the gap.
    const auto b = button.addClickHandler([this] { calls.push_back("b"); });
    button.addClickHandler([this] { calls.push_back("c"); });
    EXPECT_TRUE(button.click());
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));

    calls.clear();
    EXPECT_TRUE(button.removeClickHandler(b));
    EXPECT_FALSE(button.removeClickHandler(b)) << "already removed";
    EXPECT_FALSE(button.removeClickHandler({})) << "the empty handle names none";
    // A handle with a number that was not given out must be refused and leave the list alone.
    EXPECT_FALSE(button.removeClickHandler({999}));
    EXPECT_EQ(button.clickHandlerCount(), 2u);
    EXPECT_TRUE(button.click());
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
}

TEST_F(ButtonFixture, AnEmptyHandlerIsRefused) {
    LogCapture log;
    const auto id = button.addClickHandler(nullptr);
    // The invalid handle tells the caller that nothing was added, and the log names the button's
    // object so that the faulty one can be found.
    EXPECT_FALSE(id.valid());
    EXPECT_EQ(button.clickHandlerCount(), 0u);
    EXPECT_TRUE(log.containsError("ResumeBtn"));
    // click reports whether the button accepted the click, not whether a handler ran.
    EXPECT_TRUE(button.click()) << "a click with no handler still counts";
}

TEST_F(ButtonFixture, HandlersMayChangeTheListDuringAClick) {
    // Declared before the first handler, which captures it by reference: the handle is filled in
    // only when the second handler is added, and read later, during the click.
    Button::HandlerId second;
    button.addClickHandler([&] {
        calls.push_back("first");
        button.removeClickHandler(second);
        button.addClickHandler([&] { calls.push_back("late"); });
    });
    second = button.addClickHandler([&] { calls.push_back("second"); });
    button.click();
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}))
        << "a removed handler does not run; an added one waits for the next click";
    calls.clear();
    // The first handler runs again here. Its removal now finds nothing, and it adds another late
    // handler that waits for a third click, so late appears once and not twice.
    button.click();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
}

// One row of the gating table: a change made to the ready button, and whether a click should still
// work after it. The step is a plain function pointer, so its lambda can capture nothing and gets
// the fixture as an argument.
struct GateCase {
    const char* name;
    void (*setUp)(ButtonFixture&);
    bool fires;
};

class ClickGating : public ButtonFixture, public ::testing::WithParamInterface<GateCase> {};

TEST_P(ClickGating, ClickRunsHandlersOnlyWhenTheButtonCanBeClicked) {
    int count = 0;
    button.addClickHandler([&] { ++count; });
    // The handler is added before the change, so a count of zero shows that the click was blocked
    // and not that there was nothing to run.
    GetParam().setUp(*this);
    // canClick and click are checked against the same expectation, so the two cannot drift apart.
    EXPECT_EQ(button.canClick(), GetParam().fires);
    EXPECT_EQ(button.click(), GetParam().fires);
    EXPECT_EQ(count, GetParam().fires ? 1 : 0);
}

// A state set on the dialog must reach the button two levels below. Alpha is only a matter of
// looks, so a fully transparent group still lets clicks through. The last argument turns each
// row's name into the test's name, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    States, ClickGating,
    ::testing::Values(
        GateCase{"Ready", [](ButtonFixture&) {}, true},
        GateCase{"NotInteractable", [](ButtonFixture& f) { f.button.setInteractable(false); },
                 false},
        GateCase{"Disabled", [](ButtonFixture& f) { f.button.setEnabled(false); }, false},
        GateCase{"ObjectInactive", [](ButtonFixture& f) { f.buttonObject.setActive(false); },
                 false},
        GateCase{"DialogInactive", [](ButtonFixture& f) { f.dialog.setActive(false); }, false},
        GateCase{
            "GroupLocksTheDialog",
            [](ButtonFixture& f) { f.dialog.addComponent<CanvasGroup>()->setInteractable(false); },
            false},
        GateCase{"LockedGroupDisabled",
                 [](ButtonFixture& f) {
                     // A disabled group no longer counts, so its lock is ignored and the click
                     // goes through.
                     auto* g = f.dialog.addComponent<CanvasGroup>();
                     g->setInteractable(false);
                     g->setEnabled(false);
                 },
                 true},
        GateCase{"GroupOnTheButtonItself",
                 [](ButtonFixture& f) {
                     // The search for groups starts at the button's own object, not at its parent.
                     f.buttonObject.addComponent<CanvasGroup>()->setInteractable(false);
                 },
                 false},
        GateCase{"TransparentGroupStillClicks",
                 [](ButtonFixture& f) { f.holder.addComponent<CanvasGroup>()->setAlpha(0.0f); },
                 true},
        GateCase{"ReactivatedAndReenabled",
                 [](ButtonFixture& f) {
                     // The object's active state and the button's enabled flag are separate, so
                     // both must be restored, and no trace of having been off may remain.
                     f.dialog.setActive(false);
                     f.button.setEnabled(false);
                     f.dialog.setActive(true);
                     f.button.setEnabled(true);
                 },
                 true}),
    [](const ::testing::TestParamInfo<GateCase>& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace tenpin
