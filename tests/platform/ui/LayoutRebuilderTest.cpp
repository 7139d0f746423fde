// The vertical layout group and its immediate rebuild: the content height follows the children
// (a text's lines, a rect's height, a nested group's result), children stack from the top in
// order with the spacing and padding, and only active children with rects take part.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace tenpin {
namespace {

// Builds small UI trees under one content object, rebuilds the layout by an explicit call and
// compares the resulting rects with sums worked out by hand. The content has a rect and a vertical
// group with four different paddings, so a mixed-up side gives a wrong number. Tests add children
// through addRect and addText, call LayoutRebuilder::forceRebuildLayoutImmediate on a rect, then
// read sizes and worldRect() back.
class LayoutFixture : public ::testing::Test {
  protected:
    LayoutFixture()
        : scene(rt.createScene("ui")),
          content(scene.createObject("InfoContent")),
          contentRect(*content.addComponent<RectTransform>()),
          group(*content.addComponent<VerticalLayoutGroup>()) {
        // Centred on the canvas, 400 wide: its top edge is at 960 + height / 2.
        contentRect.setSize({400, 10});
        group.setSpacing(10);
        // The order is left, right, top, bottom: children start 20 from the left edge and 15 below
        // the top, with 25 under the last one.
        group.setPadding({20, 30, 15, 25});
    }

    RectTransform& addRect(GameObject& parent, const std::string& name, Vector2 size) {
        GameObject& obj = scene.createObject(name, &parent.transform());
        auto* r = obj.addComponent<RectTransform>();
        r->setSize(size);
        return *r;
    }
    Text& addText(GameObject& parent, const std::string& name, const std::string& text,
                  float width) {
        // The height of 999 appears in no expected sum, so a text whose rect was not fitted to its
        // lines shows up as a wrong total.
        RectTransform& r = addRect(parent, name, {width, 999});
        auto* t = r.gameObject().addComponent<Text>();
        t->setText(text);
        return *t;
    }

    // Declaration order is initialisation order, and each reference is bound from a member above
    // it, so moving one up would use a member before it is set.
    Runtime rt;
    Scene& scene;
    GameObject& content;
    RectTransform& contentRect;
    VerticalLayoutGroup& group;
};

TEST_F(LayoutFixture, ContentHeightFollowsTheChildrenAndTheyStackFromTheTop) {
    Text& message = addText(content, "InfoText", "Not enough coins.\nWatch a video?", 300);
    RectTransform& icon = addRect(content, "Icon", {200, 100});
    // An empty text has zero lines and so zero height, yet it still counts as a child and is
    // preceded by 10 of spacing.
    Text& empty = addText(content, "Note", "", 300);

    LayoutRebuilder::forceRebuildLayoutImmediate(contentRect);

    // 15 + 80 + 10 + 100 + 10 + 0 + 25.
    EXPECT_FLOAT_EQ(contentRect.size().y, 240.0f);
    EXPECT_FLOAT_EQ(contentRect.size().x, 400.0f) << "the width is kept";
    // The canvas centre is (540, 960), so a 400 x 240 rect has its lower left corner at (340,
    // 840). From there the message spans y 985 to 1065, the icon 875 to 975, and the empty note
    // lies at 865.
    const CanvasRect box = contentRect.worldRect();
    EXPECT_FLOAT_EQ(box.y, 840.0f) << "centred pivot: the rect grows both ways";

    const auto* messageRect = message.getComponent<RectTransform>();
    EXPECT_EQ(messageRect->size(), Vector2(300, 80)) << "a text's rect fits its lines";
    const CanvasRect m = messageRect->worldRect();
    EXPECT_FLOAT_EQ(m.x, box.x + 20.0f);
    EXPECT_FLOAT_EQ(m.y + m.height, box.y + box.height - 15.0f);

    const CanvasRect i = icon.worldRect();
    EXPECT_EQ(icon.size(), Vector2(200, 100)) << "a plain rect keeps its size";
    EXPECT_FLOAT_EQ(i.y + i.height, m.y - 10.0f);
    EXPECT_FLOAT_EQ(i.x, box.x + 20.0f);

    const CanvasRect e = empty.getComponent<RectTransform>()->worldRect();
    EXPECT_FLOAT_EQ(e.height, 0.0f);
    EXPECT_FLOAT_EQ(e.y, i.y - 10.0f);
    EXPECT_FLOAT_EQ(e.y, box.y + 25.0f) << "the bottom padding is below the last child";
}

TEST_F(LayoutFixture, RebuildingAgainAfterATextChangeFollowsIt) {
    Text& message = addText(content, "InfoText", "one line", 300);
    LayoutRebuilder::forceRebuildLayoutImmediate(contentRect);
    EXPECT_FLOAT_EQ(contentRect.size().y, 15.0f + 40.0f + 25.0f);
    message.setText("three\nshort\nlines");
    message.setFontSize(50);
    LayoutRebuilder::forceRebuildLayoutImmediate(contentRect);
    EXPECT_FLOAT_EQ(contentRect.size().y, 15.0f + 150.0f + 25.0f);
}

struct AlignCase {
    HorizontalAlignment alignment;
    float left;  // of a 200-wide child in the 400-wide group, from the group's left edge
    const char* name;
};

class ChildAlignment : public LayoutFixture, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(ChildAlignment, PlacesANarrowChildAcrossThePaddedWidth) {
    RectTransform& child = addRect(content, "Button", {200, 50});
    // Any anchor and pivot: the layout sets the position that puts the rect in its slot.
    child.setAnchor({0.0f, 1.0f});
    // With the pivot a quarter across and 0.8 up, the Center case needs the position (145, -25)
    // from the parent's top left corner: 95 + 0.25 * 200 across, and 15 + 0.2 * 50 down.
    child.setPivot({0.25f, 0.8f});
    group.setChildAlignment(GetParam().alignment);
    LayoutRebuilder::forceRebuildLayoutImmediate(contentRect);
    const CanvasRect box = contentRect.worldRect();
    const CanvasRect r = child.worldRect();
    // Center: 20 + (350 - 200) / 2 = 95. Right: 400 - 30 - 200 = 170.
    EXPECT_FLOAT_EQ(r.x - box.x, GetParam().left);
    EXPECT_FLOAT_EQ(box.y + box.height - (r.y + r.height), 15.0f);
}

// Padded width 400 - 20 - 30 = 350.
INSTANTIATE_TEST_SUITE_P(Alignments, ChildAlignment,
                         ::testing::Values(AlignCase{HorizontalAlignment::Left, 20.0f, "Left"},
                                           AlignCase{HorizontalAlignment::Center, 95.0f, "Center"},
                                           AlignCase{HorizontalAlignment::Right, 170.0f, "Right"}),
                         [](const ::testing::TestParamInfo<AlignCase>& c) {
                             return std::string(c.param.name);
                         });

TEST_F(LayoutFixture, OnlyActiveChildrenWithRectsTakePart) {
    addRect(content, "Shown", {100, 60});
    addRect(content, "Hidden", {100, 500}).gameObject().setActive(false);
    scene.createObject("NoRect", &content.transform());
    LayoutRebuilder::forceRebuildLayoutImmediate(contentRect);
    EXPECT_FLOAT_EQ(contentRect.size().y, 15.0f + 60.0f + 25.0f) << "no spacing for one child";

    content.setActive(false);
    LayoutRebuilder::forceRebuildLayoutImmediate(contentRect);
    EXPECT_FLOAT_EQ(contentRect.size().y, 100.0f) << "an inactive root is still rebuilt";
}

TEST_F(LayoutFixture, AnEmptyGroupIsItsPaddingAndADisabledOneIsLeftAlone) {
    LayoutRebuilder::forceRebuildLayoutImmediate(contentRect);
    EXPECT_FLOAT_EQ(contentRect.size().y, 40.0f);
    // Puts back a height that tells an untouched rect from a rebuilt one, which would be 15 + 60 +
    // 25 = 100 high.
    contentRect.setSize({400, 10});
    addRect(content, "Child", {100, 60});
    group.setEnabled(false);
    LayoutRebuilder::forceRebuildLayoutImmediate(contentRect);
    EXPECT_EQ(contentRect.size(), Vector2(400, 10));
}

TEST_F(LayoutFixture, NestedGroupsAreRebuiltDeepestFirst) {
    // Rows starts with height 0, so measuring the outer group first would give 15 + 0 + 10 + 30 +
    // 25 = 80 instead of 204.
    RectTransform& rows = addRect(content, "Rows", {300, 0});
    auto* inner = rows.gameObject().addComponent<VerticalLayoutGroup>();
    inner->setSpacing(4);
    addText(rows.gameObject(), "Row1", "a", 300);
    addText(rows.gameObject(), "Row2", "b\nc", 300);
    addRect(content, "Footer", {300, 30});

    LayoutRebuilder::forceRebuildLayoutImmediate(contentRect);
    EXPECT_FLOAT_EQ(rows.size().y, 40.0f + 4.0f + 80.0f);
    EXPECT_FLOAT_EQ(contentRect.size().y, 15.0f + 124.0f + 10.0f + 30.0f + 25.0f);

    // Rebuilding the inner group alone leaves the outer one as it was.
    rows.gameObject().transform().child(1)->gameObject().getComponent<Text>()->setText("b");
    // Row2 shrinks to one line, so the inner height is 40 + 4 + 40 = 84. The outer total still
    // contains the 124 from the rebuild before.
    LayoutRebuilder::forceRebuildLayoutImmediate(rows);
    EXPECT_FLOAT_EQ(rows.size().y, 84.0f);
    EXPECT_FLOAT_EQ(contentRect.size().y, 204.0f);
}

TEST_F(LayoutFixture, ExpandedChildrenTakeThePaddedWidthAndWrapAtIt) {
    group.setChildForceExpandWidth(true);
    // At the starting width of 9999 all 30 characters fit on one line. Only if the width becomes
    // 350 before the text is measured does it wrap into 20 + 10 characters, two lines of 35.
    Text& body = addText(content, "Body", std::string(30, 'x'), 9999);
    body.setFontSize(35);  // 350 px holds 20 narrow characters
    body.setWrap(true);
    RectTransform& rows = addRect(content, "Rows", {10, 0});
    rows.gameObject().addComponent<VerticalLayoutGroup>();
    // The inner group does not take over the outer one's force-expand setting, so this row stays
    // 10 wide. That is less than one 17.5 px character, and each line still takes one: 30 lines,
    // 1050 high.
    Text& nested = addText(rows.gameObject(), "Row", std::string(30, 'y'), 10);
    nested.setFontSize(35);
    nested.setWrap(true);

    LayoutRebuilder::forceRebuildLayoutImmediate(contentRect);
    EXPECT_EQ(body.getComponent<RectTransform>()->size(), Vector2(350, 70));
    EXPECT_FLOAT_EQ(rows.size().x, 350.0f);
    EXPECT_FLOAT_EQ(rows.size().y, 35.0f * 30.0f) << "the inner group did not expand its row";
    EXPECT_FLOAT_EQ(contentRect.size().y, 15.0f + 70.0f + 10.0f + 1050.0f + 25.0f);
}

TEST_F(LayoutFixture, BadSpacingOrPaddingIsRefused) {
    LogCapture log;
    group.setSpacing(std::numeric_limits<float>::quiet_NaN());
    group.setPadding({0, std::numeric_limits<float>::infinity(), 0, 0});
    EXPECT_EQ(log.errors().size(), 2u);
    EXPECT_TRUE(log.containsError("InfoContent"));
    EXPECT_FLOAT_EQ(group.spacing(), 10.0f);
    EXPECT_FLOAT_EQ(group.padding().right, 30.0f);
}

}  // namespace
}  // namespace tenpin
