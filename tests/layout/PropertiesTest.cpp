// The box's published properties: values after construction and write rules.

#include "LayoutFixture.h"

namespace layouttest {
namespace {

// The constructed values are checked on a box with no owner. The last two checks show that the
// constructor sets LineHeight to 16 and ClickEnable to true, while the declared defaults are 15
// and false.
TEST(LayoutBoxProperties, ConstructedValues) {
    TLayoutBox box(nullptr);
    EXPECT_EQ(box.LeftMargin(), 10);
    EXPECT_EQ(box.TopMargin(), 5);
    EXPECT_EQ(box.LineHeight(), 16);
    EXPECT_EQ(box.SelColor(), clWhite);
    EXPECT_EQ(box.NonSelColor(), clBtnFace);
    EXPECT_TRUE(box.SelectEnable());
    EXPECT_TRUE(box.ClickEnable());
    EXPECT_FALSE(box.OnWordClick);
    EXPECT_FALSE(box.OnIconClick);
    EXPECT_FALSE(box.FullBMPPathPrompt);
    EXPECT_EQ(box.Lines().Count(), 0);
    // Declared defaults differ from the constructed values for two properties.
    EXPECT_EQ(TLayoutBox::DefaultLineHeight, 15);
    EXPECT_FALSE(TLayoutBox::DefaultClickEnable);
}

TEST(LayoutBoxProperties, WriteRules) {
    TLayoutBox box(nullptr);
    TFont f = box.Font();
    f.SetHeight(-13);
    box.SetFont(f);

    // A negative margin is refused and the earlier value stays, so 10 and 5 remain. The next lines
    // show that zero is accepted.
    box.SetLeftMargin(-1);
    box.SetTopMargin(-1);
    EXPECT_EQ(box.LeftMargin(), 10);
    EXPECT_EQ(box.TopMargin(), 5);
    box.SetLeftMargin(0);
    box.SetTopMargin(0);
    EXPECT_EQ(box.LeftMargin(), 0);
    EXPECT_EQ(box.TopMargin(), 0);

    // Not below the font's Height, which is negative for a font in points.
    box.SetLineHeight(-14);
    EXPECT_EQ(box.LineHeight(), 16);
    // The font's Height is -13 here, so -14 lies below it and is refused, while -13 is accepted.
    box.SetLineHeight(-13);
    EXPECT_EQ(box.LineHeight(), -13);
    // Once Height is 20, 19 is refused and the line height stays -13. 20 is accepted.
    f.SetHeight(20);
    box.SetFont(f);
    box.SetLineHeight(19);
    EXPECT_EQ(box.LineHeight(), -13);
    box.SetLineHeight(20);
    EXPECT_EQ(box.LineHeight(), 20);

    // Across the four sequences, SelectEnable only ever raises ClickEnable, and only when it is
    // set to true. A later SetClickEnable(false) still wins.
    box.SetClickEnable(false);
    box.SetSelectEnable(false);
    EXPECT_FALSE(box.ClickEnable()) << "SelectEnable False leaves ClickEnable";
    box.SetClickEnable(true);
    box.SetSelectEnable(false);
    EXPECT_TRUE(box.ClickEnable());
    box.SetClickEnable(false);
    box.SetSelectEnable(true);
    EXPECT_TRUE(box.ClickEnable()) << "SelectEnable True sets ClickEnable";
    box.SetClickEnable(false);
    EXPECT_FALSE(box.ClickEnable()) << "a later ClickEnable False stays";
}

TEST(LayoutBoxProperties, PropertyChangesDoNotRebuild) {
    TLayoutBox box(nullptr);
    box.Lines().Add("a b");
    box.BuildLayout();
    // After BuildLayout a margin change and a new line lay nothing out again. The two labels "a"
    // and "b" keep their count and the old left of 10.
    box.SetLeftMargin(50);
    box.Lines().Add("c");
    EXPECT_EQ(box.ControlCount(), 2);
    EXPECT_EQ(box.Controls(0)->Left(), 10);
}

} // namespace
} // namespace layouttest
