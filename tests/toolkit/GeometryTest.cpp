// Control geometry stays in the range where right and bottom edges cannot overflow, however
// it is set: directly, or by a stored form.

#include <LayoutBox/Toolkit.h>

#include <LayoutBox/ComponentStreaming.h>

#include <QWidget>

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace {

using namespace tk;

// Each of Left, Top, Width and Height must lie within plus or minus MaxCoord, and BoundsRect must
// give back the same width and height, so adding size to place did not overflow.
void ExpectInRange(const TControl& C) {
    for (int v : {C.Left(), C.Top(), C.Width(), C.Height()}) {
        EXPECT_LE(v, MaxCoord);
        EXPECT_GE(v, -MaxCoord);
    }
    const TRect r = C.BoundsRect();
    EXPECT_EQ(r.Width(), C.Width());
    EXPECT_EQ(r.Height(), C.Height());
}

TEST(Geometry, BoundsAreClampedAsTheyAreSet) {
    TScrollBox box(nullptr);
    box.SetBounds(0, 0, 200, 100);
    box.Handle()->show();
    struct Case {
        int Left, Top, Width, Height;
        int WantLeft, WantTop, WantWidth, WantHeight;
    };
    // Places beyond the range clamp to its ends, sizes too, a negative size clamping to -MaxCoord;
    // values inside the range pass unchanged.
    const Case cases[] = {
        {INT_MAX, INT_MAX, 10, 10, MaxCoord, MaxCoord, 10, 10},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX, -MaxCoord, -MaxCoord, MaxCoord, MaxCoord},
        {5, 6, INT_MIN, INT_MIN, 5, 6, -MaxCoord, -MaxCoord},
        {MaxCoord, -MaxCoord, MaxCoord, MaxCoord, MaxCoord, -MaxCoord, MaxCoord, MaxCoord},
        {-3, 4, 7, 8, -3, 4, 7, 8},
    };
    for (const Case& c : cases) {
        auto* label = new TLabel(&box);
        // With AutoSize off, the size set stays instead of following the text.
        label->SetAutoSize(false);
        label->SetParent(&box);
        label->SetBounds(c.Left, c.Top, c.Width, c.Height);
        EXPECT_EQ(label->Left(), c.WantLeft);
        EXPECT_EQ(label->Top(), c.WantTop);
        EXPECT_EQ(label->Width(), c.WantWidth);
        EXPECT_EQ(label->Height(), c.WantHeight);
        ExpectInRange(*label);
        // The single-edge writers clamp as well.
        label->SetLeft(INT_MAX);
        label->SetTop(INT_MIN);
        ExpectInRange(*label);
    }
    // The far corner of the range is reached, shown and hit.
    auto* corner = new TLabel(&box);
    corner->SetAutoSize(false);
    corner->SetParent(&box);
    // At MaxCoord with size MaxCoord the label reaches 2 * MaxCoord, which becomes the scroll
    // range.
    corner->SetBounds(MaxCoord, MaxCoord, MaxCoord, MaxCoord);
    EXPECT_EQ(box.VertScrollBar().Range(), 2 * MaxCoord);
    // INT_MAX scrolls as far as the range allows; the point 2 * MaxCoord - 1 is the label's last
    // pixel.
    box.ScrollTo(INT_MAX, INT_MAX);
    box.Repaint();
    EXPECT_EQ(box.ControlAtPos(2 * MaxCoord - 1, 2 * MaxCoord - 1), corner);
}

// A stored form is read through the same writers: out-of-range places and sizes load clamped,
// for a windowed root as for a windowless child, and the form paints.
TEST(Geometry, StoredFormsLoadClamped) {
    // Out-of-range values for a windowed root, a windowless label and a windowed child box.
    std::unique_ptr<TComponent> root = ReadComponentText("object A: TScrollBox\n"
                                                         "  Left = 2147483647\n"
                                                         "  Top = -2147483648\n"
                                                         "  Width = 2147483647\n"
                                                         "  Height = 300\n"
                                                         "  object L: TLabel\n"
                                                         "    Left = 2147483647\n"
                                                         "    Top = 2147483647\n"
                                                         "    Width = 10\n"
                                                         "    Height = 2147483647\n"
                                                         "    AutoSize = False\n"
                                                         "  end\n"
                                                         "  object B: TScrollBox\n"
                                                         "    Left = 2147483647\n"
                                                         "    Width = 10\n"
                                                         "  end\n"
                                                         "end\n");
    auto* box = dynamic_cast<TScrollBox*>(root.get());
    ASSERT_NE(box, nullptr);
    // INT_MAX loads as MaxCoord and INT_MIN as -MaxCoord.
    EXPECT_EQ(box->Left(), MaxCoord);
    EXPECT_EQ(box->Top(), -MaxCoord);
    EXPECT_EQ(box->Width(), MaxCoord);
    ExpectInRange(*box);
    ASSERT_EQ(box->ControlCount(), 2);
    for (int i = 0; i < box->ControlCount(); ++i)
        ExpectInRange(*box->Controls(i));
    // Control 0 is the label L.
    EXPECT_EQ(box->Controls(0)->Left(), MaxCoord);
    EXPECT_EQ(box->Controls(0)->Height(), MaxCoord);
    // Shrunk and shown so scrolling and painting run over the clamped children.
    box->SetBounds(0, 0, 200, 100);
    box->Handle()->show();
    box->ScrollTo(INT_MAX, INT_MAX);
    box->Repaint();
    // What was read stores again as it now is.
    EXPECT_NE(WriteComponentText(*box).find("Left = " + std::to_string(MaxCoord)),
              std::string::npos);
}

} // namespace
