// Hostile pages: each must lay out, paint and free without crashing or eating the machine.

#include "LayoutFixture.h"

#include <QImage>
#include <QPixmap>

#include <climits>
#include <malloc.h>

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

// Every control of the page within the geometry range, and the page painted at its far end.
void ExpectPageInRange(TLayoutBox& Box) {
    for (int i = 0; i < Box.ControlCount(); ++i) {
        const TControl* c = Box.Controls(i);
        for (int v : {c->Left(), c->Top(), c->Width(), c->Height()}) {
            ASSERT_LE(v, MaxCoord) << c->ClassName() << " " << i;
            ASSERT_GE(v, -MaxCoord) << c->ClassName() << " " << i;
        }
    }
}

// Rows advance until the end of the range and stay there: a long page never wraps over itself.
TEST_F(Limits, RowsSaturateAtTheEndOfTheRange) {
    std::vector<std::string> lines = {"{lineheight=32767}a"};
    for (int i = 1; i < 70000; ++i)
        lines.push_back("b");
    BuildAndPaint(lines);
    auto labels = Labels();
    ASSERT_EQ(labels.size(), 70000u);
    for (std::size_t i = 1; i < labels.size(); ++i)
        ASSERT_GE(labels[i]->Top(), labels[i - 1]->Top()) << i;
    EXPECT_EQ(labels[100]->Top(), 5 + 100 * 32767);
    EXPECT_EQ(labels.back()->Top(), MaxCoord);
    ExpectPageInRange(*Box);
}

// Words advance to the right end of the range and stay there.
TEST_F(Limits, WordsSaturateAtTheRightEnd) {
    std::string line = "{fontsize=32767}";
    for (int i = 0; i < 20000; ++i)
        line += "WWWWWWWWWW ";
    BuildAndPaint({line, "after"});
    auto labels = Labels();
    ASSERT_EQ(labels.size(), 20001u);
    for (std::size_t i = 1; i + 1 < labels.size(); ++i)
        ASSERT_GE(labels[i]->Left(), labels[i - 1]->Left()) << i;
    EXPECT_EQ(labels[labels.size() - 2]->Left(), MaxCoord);
    EXPECT_EQ(labels.back()->Left(), 10);
    ExpectPageInRange(*Box);
}

// Margins and row advances at the top of the int range place every element within the
// geometry range: rules, frames, pictures, icons, hidden text, tables and tabs.
TEST_F(Limits, HugeMarginsAndLineHeights) {
    const std::vector<std::string> page = {"{drawline}a {tab}b",
                                           "{startbox}c {sound=s} {hidden=h} d",
                                           "{picture=missing} e",
                                           "{STARTTABLE=2}",
                                           "x|y",
                                           "{STOPTABLE}",
                                           "f{stopbox}",
                                           "{lineheight=2147483647}g",
                                           "h"};
    struct Case {
        const char* Name;
        int LeftMargin, TopMargin, LineHeight;
    };
    const Case cases[] = {
        {"left", INT_MAX, 5, 16},
        {"top", 10, INT_MAX, 16},
        {"lineheight", 10, 5, INT_MAX},
        {"all", INT_MAX, INT_MAX, INT_MAX},
        {"nearRange", MaxCoord - 3, MaxCoord - 3, MaxCoord - 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Box->SetLeftMargin(c.LeftMargin);
        Box->SetTopMargin(c.TopMargin);
        Box->SetLineHeight(c.LineHeight);
        BuildAndPaint(page);
        ExpectPageInRange(*Box);
        ASSERT_NE(LabelByCaption("h"), nullptr);
        EXPECT_GE(LabelByCaption("h")->Top(), LabelByCaption("a")->Top());
        EXPECT_GE(LabelByCaption("b")->Left(), LabelByCaption("a")->Left());
    }
}

// Huge sizes and long words keep sane metrics: a label never gets a negative height, and a
// word wider than one measurement of the font system holds gets its whole width.
TEST_F(Limits, HugeFontsAndLongWordsMeasureSanely) {
    BuildAndPaint({"{fontsize=13237}W", "{fontsize=13238}W", "{fontsize=32767}W",
                   "{fontsize=100}" + std::string(400000, 'W'), "after"});
    auto labels = Labels();
    ASSERT_EQ(labels.size(), 5u);
    for (auto* l : labels) {
        EXPECT_GT(l->Height(), 0) << l->Font().Size();
        EXPECT_GT(l->Width(), 0) << l->Font().Size();
    }
    EXPECT_LE(labels[0]->Height(), labels[1]->Height());
    EXPECT_LE(labels[1]->Height(), labels[2]->Height());
    const long long piece = W(std::string(1000, 'W'), labels[3]->Font());
    EXPECT_NEAR(static_cast<double>(labels[3]->Width()), 400.0 * piece, 400.0 * piece * 0.001);
    EXPECT_EQ(labels[4]->Top(), 5 + 4 * 16);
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

// The word labels' memory goes back to the heap with their pages: after a page of 200 words
// and one of 20,000 have both been freed, the heap holds about what it held before either.
TEST_F(Limits, FreedPagesGiveTheirLabelsMemoryBack) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "under AddressSanitizer each label is a heap allocation of its own";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "under AddressSanitizer each label is a heap allocation of its own";
#endif
#endif
    // One word over and over: the width table gains a single entry, whatever the count.
    auto page = [](int Words) {
        std::string line;
        for (int i = 0; i < Words; ++i)
            line += "w ";
        return std::vector<std::string>{line};
    };
    auto inUse = [] { return static_cast<long long>(mallinfo2().uordblks); };
    // A first small page brings the fonts and their widths in.
    Build(page(200));
    Box->ClearLayout();
    QApplication::processEvents();
    const long long before = inUse();

    Build(page(200));
    ASSERT_EQ(Box->ControlCount(), 200);
    Box->ClearLayout();
    const long long afterSmall = inUse();
    Build(page(20000));
    ASSERT_EQ(Box->ControlCount(), 20000);
    const long long labels = inUse() - afterSmall;
    Box->ClearLayout();
    QApplication::processEvents();
    const long long after = inUse();

    // The box keeps the room of its longest list of children for the next page, a few bytes
    // a child; the labels themselves are many times that.
    const long long labelBytes = 20000LL * static_cast<long long>(sizeof(TLayoutLabel));
    EXPECT_GT(labels, labelBytes);
    EXPECT_LT(afterSmall - before, 16 * 1024) << "the 200 words' memory stayed";
    EXPECT_LT(after - before, labelBytes / 4) << "of " << labels << " bytes the big page took";
}

} // namespace
} // namespace layouttest
