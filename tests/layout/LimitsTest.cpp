// Hostile pages: each must lay out, paint and free without crashing or eating the machine.

#include "LayoutFixture.h"

#include <QImage>
#include <QPixmap>

namespace layouttest {
namespace {

class Limits : public LayoutFixture {
protected:
    // Lays the page out, paints what is visible and scrolls to the end and paints again.
    void BuildAndPaint(const std::vector<std::string>& Lines) {
        Build(Lines);
        Box->UpdateScrollRange();
        QApplication::processEvents();
        Painted = Box->ClientWidget()->grab().toImage();
        Box->ScrollTo(Box->HorzScrollBar().Range(), Box->VertScrollBar().Range());
        Box->ClientWidget()->repaint();
    }
    QImage Painted;
};

TEST_F(Limits, HugeFontSize) {
    BuildAndPaint({"{fontsize=32767}Huge words", "{fontsize=-32768}neg", "after"});
    auto* huge = LabelByCaption("Huge");
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(huge->Font().Size(), 32767);
    EXPECT_GT(huge->Width(), 1000);
    EXPECT_EQ(LabelByCaption("after")->Top(), 5 + 2 * 16);
    EXPECT_FALSE(Painted.isNull());
}

TEST_F(Limits, HugeLineHeightsKeepCountingIn32Bits) {
    std::vector<std::string> lines = {"{lineheight=32767}a"};
    for (int i = 0; i < 100; ++i)
        lines.push_back("b");
    BuildAndPaint(lines);
    auto labels = Labels();
    ASSERT_EQ(labels.size(), 101u);
    EXPECT_EQ(labels.back()->Top(), 5 + 100 * 32767);
    EXPECT_EQ(Box->VertScrollBar().Range(), labels.back()->Top() + labels.back()->Height());
}

TEST_F(Limits, OneMegabyteLine) {
    std::string line;
    while (line.size() < (1 << 20))
        line += "word{fontcolor=red}  "; // the first space after a tag is skipped
    BuildAndPaint({line, "{" + std::string(1 << 20, 'x'), "last"});
    EXPECT_EQ(Labels().size(), line.size() / 21 + 1);
    EXPECT_EQ(LabelByCaption("last")->Top(), 5 + 2 * 16);
}

TEST_F(Limits, HundredThousandTagsOnOneLine) {
    std::string line;
    for (int i = 0; i < 100000; ++i)
        line += i % 2 ? "{fontstyle=b}" : "{tab}";
    line += "end";
    BuildAndPaint({line});
    ASSERT_EQ(Labels().size(), 1u);
    EXPECT_EQ(Labels()[0]->Left(), 10 + 50000 * 5 * W("\x0B", Labels()[0]->Font()));
}

TEST_F(Limits, TenThousandBoxesNeverClosed) {
    std::vector<std::string> lines(10000, "{startbox}w");
    BuildAndPaint(lines);
    auto labels = Labels();
    ASSERT_EQ(labels.size(), 10000u);
    EXPECT_EQ(labels.back()->Top(), 5 + 9999 * 16);
}

} // namespace
} // namespace layouttest
