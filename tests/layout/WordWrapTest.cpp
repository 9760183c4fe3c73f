// Word wrap: rows that break at the client width, read back from where the items stand; the
// property in stored forms; and reflow, which keeps the reader's state across new widths.

#include "LayoutFixture.h"

#include <LayoutBox/ComponentStreaming.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <tuple>

namespace layouttest {
namespace {

using layout::TLayoutIcon;
using layout::TLayoutStep;
using layout::TLayoutStepInfo;

// Each test in this fixture starts from a box with word wrap on, and with a few glyph and picture
// names pointed at the example files.
class WordWrap : public LayoutFixture {
protected:
    // The base SetUp runs first so that Box exists. Only "sound", "help" and "drawn.bmp" are
    // rewritten: the first two gain ".bmp", and "drawn.bmp" is kept as it is. Every other name,
    // such as "missing.bmp", passes through unchanged, and the cases below expect its placeholder
    // word.
    void SetUp() override {
        LayoutFixture::SetUp();
        Box->SetWordWrap(true);
        Box->FullBMPPathPrompt = [](TObject*, std::string& Name) {
            if (Name == "sound" || Name == "help" || Name == "drawn.bmp")
                Name = ExampleFile(Name == "drawn.bmp" ? Name : Name + ".bmp");
        };
        // Lets the box take up the wrap setting and any pending geometry before a test sizes or
        // builds it.
        QApplication::processEvents();
    }

    // The frame around the client area, both sides together.
    int Frame() const { return Box->Width() - Box->FullClientWidth(); }
    // Sizes the box so that rows break where an item's right edge passes Right (in a box
    // without a vertical scroll bar).
    void BreakAt(int Right) {
        // The width is Right plus the left margin plus the frame, so FullClientWidth less
        // LeftMargin, which is Limit(), comes out as Right. For example, Right 60, margin 10 and
        // frame 4 give a width of 74, a client width of 70 and a limit of 60.
        Box->SetBounds(0, 0, Right + Box->LeftMargin() + Frame(), 129);
        QApplication::processEvents();
    }
    // The right edge that rows break at: the client width less the left margin. A word fits while
    // its right edge is at most this value.
    int Limit() const { return Box->FullClientWidth() - Box->LeftMargin(); }

    // Returns the first child, in control order, whose caption matches. When there is none it
    // records a non-fatal failure and returns nullptr, which EXPECT_AT then stops on.
    TControl* Only(const std::string& Caption) {
        for (TControl* c : Children())
            if (c->Caption() == Caption)
                return c;
        ADD_FAILURE() << "no child '" << Caption << "'";
        return nullptr;
    }
    // The first child of type T in control order, or nullptr when the page has none.
    template <typename T> T* First() {
        auto all = Children<T>();
        return all.empty() ? nullptr : all.front();
    }
    // Builds numbered words joined by single spaces. Words(3) gives "word0 word1 word2", and a
    // count of 0 gives an empty string.
    static std::string Words(int Count, const std::string& Word = "word") {
        std::string s;
        for (int i = 0; i < Count; ++i)
            s += (i ? " " : "") + Word + std::to_string(i);
        return s;
    }
};

// Evaluates C only once. The ASSERT returns from the enclosing function, which here is the case's
// Check lambda, so a missing item ends only that check. Each failing coordinate reports the item's
// caption.
#define EXPECT_AT(C, X, Y)                                                                         \
    do {                                                                                           \
        const TControl* c_ = (C);                                                                  \
        ASSERT_NE(c_, nullptr);                                                                    \
        EXPECT_EQ(c_->Left(), (X)) << c_->Caption();                                               \
        EXPECT_EQ(c_->Top(), (Y)) << c_->Caption();                                                \
    } while (0)

// Each case lays its lines out in a box whose rows break at a right edge of its own choosing
// and reads the items back from where they stand.
TEST_F(WordWrap, RowsBreakBeforeTheItemThatWouldPassTheEdge) {
    // The margin, row advance and first-row top that every expected position below is built from.
    const int lm = 10, row = 16, sp = Sp(), top = 5;
    const int wAbc = W("abc"), wDef = W("def");
    struct Case {
        const char* What;
        std::vector<std::string> Lines;
        int Right; // where rows break
        std::function<void()> Check;
        bool Wide = false; // holds a word wider than the row, and so a horizontal bar
    };
    const int afterAbc = lm + wAbc + sp; // the cursor after "abc "
    const std::string longWord(80, 'x');
    // The TAB case sets its edge one pixel short of afterAbc + tab.
    const int tab = 5 * W(std::string(1, '\x0B'));
    // Each Right is built from measured widths, so that the item under test ends exactly on the
    // edge (it fits) or one pixel past it (it wraps).
    const Case cases[] = {
        {"a word that just fits stays on the row",
         {"abc def"},
         afterAbc + wDef,
         [&] { EXPECT_AT(Only("def"), afterAbc, top); }},
        {"one pixel less and it starts the next row at the margin",
         {"abc def"},
         afterAbc + wDef - 1,
         [&] { EXPECT_AT(Only("def"), lm, top + row); }},
        {"spaces at the break are not carried to the new row",
         {"abc    def  ghi"},
         afterAbc + 3 * sp + wDef - 1,
         [&] {
             // With Right one pixel short of "def" after four spaces, "def" wraps. The four spaces
             // are dropped at the break, but the two spaces between "def" and "ghi" on the new row
             // are kept.
             EXPECT_AT(Only("def"), lm, top + row);
             EXPECT_AT(Only("ghi"), lm + wDef + 2 * sp, top + row);
         }},
        {"a word wider than the row takes a row of its own, uncut",
         {"abc " + longWord + " def"},
         afterAbc + wDef,
         [&] {
             // The long word keeps its full measured width on its own row, and "def" moves to the
             // row after it.
             EXPECT_AT(Only("abc"), lm, top);
             EXPECT_AT(Only(longWord), lm, top + row);
             EXPECT_EQ(Only(longWord)->Width(), W(longWord));
             EXPECT_AT(Only("def"), lm, top + 2 * row);
         },
         true},
        {"a row that begins with a word wider than the row does not leave an empty row",
         {longWord + " abc"},
         afterAbc + wDef,
         [&] {
             // When the overlong word is already first on its row, it stays there instead of
             // wrapping, so no empty row is left above it.
             EXPECT_AT(Only(longWord), lm, top);
             EXPECT_AT(Only("abc"), lm, top + row);
         },
         true},
        {"inside a framed box the new row keeps the two-space indent, and the frame holds it",
         {"{startbox}", "abc def", "{stopbox}", "ghi"},
         afterAbc + 2 * sp + wDef - 1,
         [&] {
             // The checks expect "abc" on the second row, below the frame's top. Both it and the
             // wrapped "def" stand 2 * sp in from the margin.
             EXPECT_AT(Only("abc"), lm + 2 * sp, top + row);
             EXPECT_AT(Only("def"), lm + 2 * sp, top + 2 * row);
             auto* frame = First<TBevel>();
             ASSERT_NE(frame, nullptr);
             EXPECT_EQ(frame->Top(), top);
             // The frame runs from the first row's top down to four rows below it. "ghi" follows
             // on the fifth row after it.
             EXPECT_EQ(frame->Top() + frame->Height(), top + 4 * row) << "around both rows";
             EXPECT_EQ(frame->Left() + frame->Width(), Limit()) << "within the client width";
             EXPECT_AT(Only("ghi"), lm, top + 5 * row);
         }},
        {"inside a framed box, words that start left of a larger font's indent still wrap",
         {"{drawline}", "{startbox}{fontsize=72}i|i|i"},
         20,
         [&] {
             // Collects the three "i" words. Each must stand on a lower row than the one before,
             // and the two wrapped ones share one left edge.
             std::vector<TControl*> is;
             for (TControl* c : Children())
                 if (c->Caption() == "i")
                     is.push_back(c);
             ASSERT_EQ(is.size(), 3u);
             EXPECT_LT(is[0]->Top(), is[1]->Top());
             EXPECT_LT(is[1]->Top(), is[2]->Top());
             // Each row past the first starts at the box's indent.
             EXPECT_EQ(is[1]->Left(), is[2]->Left());
         },
         true},
        {"a sound icon at the edge goes to the next row",
         {"abc {sound=a.wav}def"},
         afterAbc + 16 - 1,
         [&] {
             // The icon is 16 pixels wide and one pixel short of fitting, so it starts the next
             // row. "def" follows it with no space, because the markup has none between them.
             EXPECT_AT(First<TLayoutIcon>(), lm, top + row);
             EXPECT_AT(Only("def"), lm + 16, top + row);
         }},
        {"a sound icon that fits stays",
         {"abc {sound=a.wav}"},
         afterAbc + 16,
         [&] { EXPECT_AT(First<TLayoutIcon>(), afterAbc, top); }},
        {"a hidden text goes with its icon, by the width of both",
         {"abc {hidden=some_text}"},
         afterAbc + 16 + 5 + W("some text") - 1,
         [&] {
             // The icon, a 5-pixel gap and the text's width together decide the wrap. This holds
             // even though the text itself stays invisible.
             EXPECT_AT(First<TLayoutIcon>(), lm, top + row);
             EXPECT_AT(Only("some text"), lm + 16 + 5, top + row);
             EXPECT_FALSE(Only("some text")->Visible());
         }},
        {"a hidden text that fits while hidden stays",
         {"abc {hidden=some_text}"},
         afterAbc + 16 + 5 + W("some text"),
         [&] { EXPECT_AT(First<TLayoutIcon>(), afterAbc, top); }},
        {"a picture at the edge starts the next row and pushes what follows below it",
         {"abc {picture=drawn.bmp}def"},
         afterAbc + 48 - 1,
         [&] {
             // The picture starts the next row at the margin. The checks expect "def" at the
             // margin 32 pixels below the picture's row.
             EXPECT_AT(First<TImage>(), lm, top + row);
             EXPECT_AT(Only("def"), lm, top + row + 32);
         }},
        {"the placeholder of a missing picture wraps as a word",
         {"abc {picture=missing.bmp}"},
         afterAbc + W("[Picture]") - 1,
         [&] { EXPECT_AT(Only("[Picture]"), lm, top + row); }},
        {"NONEWLINE near the edge: the next line still starts on the same row",
         {"abc def {nonewline}", "ghi"},
         afterAbc + wDef,
         [&] {
             // "def" ends exactly on the edge, so it stays. The checks then expect "ghi" at the
             // margin on the first row.
             EXPECT_AT(Only("def"), afterAbc, top);
             EXPECT_AT(Only("ghi"), lm, top);
         }},
        {"a TAB past the edge does not wrap; the next word does",
         {"abc {tab}def"},
         afterAbc + tab - 1,
         [&] {
             // Guards against a zero-width TAB, which would put this case's edge on "abc ".
             ASSERT_GT(tab, 0);
             EXPECT_AT(Only("def"), lm, top + row);
         }},
        {"a rule spans the client width and does not move the cursor",
         {"abc {drawline}def"},
         afterAbc + wDef,
         [&] {
             // The rule reaches from the margin to Limit(), and "def" still follows "abc " on the
             // first row.
             auto* rule = First<TBevel>();
             ASSERT_NE(rule, nullptr);
             EXPECT_EQ(rule->Left(), lm);
             EXPECT_EQ(rule->Left() + rule->Width(), Limit());
             EXPECT_AT(Only("def"), afterAbc, top);
         }},
        {"LINEHEIGHT sets the advance of a break as of a line end",
         {"{lineheight=30}abc def"},
         afterAbc + wDef - 1,
         [&] { EXPECT_AT(Only("def"), lm, top + 30); }},
    };
    // Each case resizes the box and confirms that the limit is its own Right before building. Only
    // then do the measured widths in the table describe the real edge.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        BreakAt(c.Right);
        ASSERT_EQ(Limit(), c.Right);
        Build(c.Lines);
        c.Check();
        // The horizontal bar shows exactly for the cases marked Wide.
        EXPECT_EQ(Box->HorzScrollBar().IsScrollBarVisible(), c.Wide);
    }
}

TEST_F(WordWrap, APageTallerThanTheBoxWrapsBesideTheVerticalBar) {
    // Sixty words make the page taller than the box, so the vertical bar shows and takes width
    // from the rows.
    Build({"{drawline}", Words(60)});
    QApplication::processEvents();
    const int bar = Box->VertScrollBarWidth();
    ASSERT_GT(bar, 0);
    // Words must end within the client width less the bar and the margin. For example, client 300,
    // bar 16 and margin 10 give a limit of 274.
    const int limit = Box->FullClientWidth() - bar - Box->LeftMargin();
    auto labels = Labels();
    ASSERT_EQ(labels.size(), 60u);
    int rows = 1;
    // Each word is compared with the one before it, so Labels() is read as the words in order. A
    // row begins wherever a top grows.
    for (std::size_t i = 0; i < labels.size(); ++i) {
        EXPECT_LE(labels[i]->Left() + labels[i]->Width(), limit) << labels[i]->Caption();
        if (i > 0 && labels[i]->Top() > labels[i - 1]->Top()) {
            ++rows;
            // Broken only where the word would have passed the edge beside the bar.
            EXPECT_EQ(labels[i]->Left(), Box->LeftMargin());
            // The previous word's end, a space and this word together would have passed the limit.
            // This shows the row was not broken early.
            EXPECT_GT(labels[i - 1]->Left() + labels[i - 1]->Width() + Sp() + labels[i]->Width(),
                      limit)
                << labels[i]->Caption();
        }
    }
    EXPECT_GT(rows, 8);
    auto* rule = First<TBevel>();
    ASSERT_NE(rule, nullptr);
    // The rule also stops at the edge beside the bar.
    EXPECT_EQ(rule->Left() + rule->Width(), limit);
    EXPECT_TRUE(Box->VertScrollBar().IsScrollBarVisible());
    EXPECT_FALSE(Box->HorzScrollBar().IsScrollBarVisible());
    // The horizontal range stays within the client width, so no sideways scrolling is left over.
    EXPECT_LE(Box->HorzScrollBar().Range(), Box->ClientWidthOf());

    // The same words on a short page use the whole width, and no bar shows.
    Build({"{drawline}", Words(6)});
    // Without the bar, the rule reaches the full client width less the margin.
    QApplication::processEvents();
    EXPECT_EQ(First<TBevel>()->Left() + First<TBevel>()->Width(),
              Box->FullClientWidth() - Box->LeftMargin());
    EXPECT_FALSE(Box->VertScrollBar().IsScrollBarVisible());
}

TEST_F(WordWrap, TheExamplePageFitsTheREADMEsTwoWidthsAndReflowsAsItBuilds) {
    // The example page is read line by line. Too few lines would point to the wrong file, so the
    // ASSERT stops the test.
    std::ifstream in(ExampleFile("wrap.txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_GT(lines.size(), 5u);
    // A snapshot of caption, left, top and width for every child in control order, so that two
    // layouts can be compared whole.
    auto page = [&] {
        std::vector<std::tuple<std::string, int, int, int>> p;
        for (TControl* c : Children())
            p.emplace_back(c->Caption(), c->Left(), c->Top(), c->Width());
        return p;
    };
    std::vector<std::vector<std::tuple<std::string, int, int, int>>> built;
    // At each width the page is built afresh. Labels must fit, rules must reach the limit, and
    // only the narrower width needs the vertical bar.
    for (const int width : {560, 300}) {
        SCOPED_TRACE(width);
        Box->SetBounds(0, 0, width, 400);
        QApplication::processEvents();
        Build(lines);
        QApplication::processEvents();
        // ClientWidthOf is used here because it follows the bar when one shows.
        const int limit = Box->ClientWidthOf() - Box->LeftMargin();
        for (auto* l : Labels())
            EXPECT_LE(l->Left() + l->Width(), limit) << l->Caption();
        for (auto* b : Children<TBevel>())
            EXPECT_EQ(b->Left() + b->Width(), limit);
        EXPECT_FALSE(Box->HorzScrollBar().IsScrollBarVisible());
        EXPECT_EQ(Box->VertScrollBar().IsScrollBarVisible(), width == 300);
        built.push_back(page());
    }
    // A reflow to the other width gives the page that a BuildLayout at that width gives.
    Box->SetBounds(0, 0, 560, 400);
    // Reflow starts from the page built at 300, so a true result and a snapshot equal to the 560
    // build show the page was rebuilt fully at the new width.
    QApplication::processEvents();
    EXPECT_TRUE(Box->Reflow());
    EXPECT_EQ(page(), built[0]);
}

TEST_F(WordWrap, OffLeavesLongRowsAsTheyAre) {
    // With wrap off, all sixty words stay on the first row at top 5, and the last lies beyond the
    // box's width.
    Box->SetWordWrap(false);
    Build({Words(60)});
    auto labels = Labels();
    ASSERT_EQ(labels.size(), 60u);
    for (auto* l : labels)
        EXPECT_EQ(l->Top(), 5);
    EXPECT_GT(labels.back()->Left(), Box->Width());
}

TEST(WordWrapForm, StoredOnlyWhenTrueAndReadBack) {
    // The layout classes are registered before the loop, since each pass reads a component back
    // from its binary form.
    layout::RegisterLayoutClasses();
    for (const bool wrap : {false, true}) {
        SCOPED_TRACE(wrap);
        TLayoutBox box(nullptr);
        box.SetWordWrap(wrap);
        const std::string bin = WriteComponentBinary(box);
        const std::string text = ObjectBinaryToText(bin);
        // When false, the text has no WordWrap entry at all. When true, it is written as "WordWrap
        // = True".
        EXPECT_EQ(text.find("WordWrap") != std::string::npos, wrap) << text;
        if (wrap) {
            EXPECT_NE(text.find("WordWrap = True"), std::string::npos) << text;
        }
        std::unique_ptr<TComponent> back = ReadComponentBinary(bin);
        // The cast confirms that the stream gave back a TLayoutBox before its property is read.
        auto* read = dynamic_cast<TLayoutBox*>(back.get());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->WordWrap(), wrap);
    }
}

// Reflow: a shown box resized for real, through its widget.
class Reflow : public WordWrap {
protected:
    void SetUp() override {
        WordWrap::SetUp();
        Box->OnLayoutStep = [this](const TLayoutStepInfo& Info) {
            if (Info.Step == TLayoutStep::lsLineEnd && Info.Line == 0)
                ++Passes;
        };
    }
    // The page follows once the resize has settled.
    void Resize(int Width) {
        // The pass count is taken before the resize. The client width must follow at once, while
        // the new page may arrive later. The test waits up to 5 s for at least one new pass, then
        // checks the page fits.
        const int passes = Passes;
        Box->Handle()->resize(Width, Box->Height());
        EXPECT_EQ(Box->FullClientWidth(), Width - Frame());
        ASSERT_TRUE(QTest::qWaitFor([&] { return Passes > passes; }, 5000));
        EXPECT_TRUE(Fits());
    }
    // Every word ends within the client width.
    bool Fits() {
        // A word wider than the row may pass the limit, because it takes a row of its own. Hidden
        // words are skipped. A page with no labels counts as not fitting.
        const int limit = Box->ClientWidthOf() - Box->LeftMargin();
        for (auto* l : Labels())
            if (l->Visible() && l->Width() < limit && l->Left() + l->Width() > limit)
                return false;
        return Labels().size() > 0;
    }
    int Passes = 0;
    // Items are found again after a reflow by their index among the controls, which is sound only
    // while the control count stays the same. Returns -1 when C is not a child.
    int IndexOf(const TControl* C) {
        for (int i = 0; i < Box->ControlCount(); ++i)
            if (Box->Controls(i) == C)
                return i;
        return -1;
    }
    // The first word or icon whose top is in view.
    TControl* FirstInView() {
        // Of the visible words and icons whose top is at or below the scroll offset, keeps the one
        // smallest by top and then by left.
        TControl* best = nullptr;
        for (TControl* c : Children())
            if ((dynamic_cast<TLayoutLabel*>(c) || dynamic_cast<TLayoutIcon*>(c)) && c->Visible() &&
                c->Top() >= Box->ScrollOffsetY() &&
                (!best ||
                 std::make_pair(c->Top(), c->Left()) < std::make_pair(best->Top(), best->Left())))
                best = c;
        return best;
    }
};

TEST_F(Reflow, TwoWidthsAndBackKeepSelectionHiddenTextMarkAndPlace) {
    // A bold title, a hidden text behind an icon, two rules and long paragraphs, so that every
    // width rewraps something.
    Build({"{fontstyle=b}Title{fontstyle=n}", Words(40), "Why? {hidden=Because_it_wraps.}",
           "{drawline}", Words(40, "more"), "{drawline}", Words(60, "tail"), "end"});
    QApplication::processEvents();
    auto positions = [&] {
        std::vector<std::pair<int, int>> p;
        for (TControl* c : Children())
            p.emplace_back(c->Left(), c->Top());
        return p;
    };
    const auto before = positions();
    const int count = Box->ControlCount();

    // The reader selects two words (the mark follows the last press), shows the hidden text
    // and scrolls down to the second paragraph.
    ClickControl(Only("word3"));
    ClickControl(Only("word21"));
    auto* help = First<TLayoutIcon>();
    // Scrolls so that the icon is 20 pixels inside the view before the press.
    Box->ScrollTo(0, help->Top() - 20);
    ClickControl(help);
    ASSERT_TRUE(Only("Because it wraps.")->Visible());
    ASSERT_TRUE(static_cast<TLayoutLabel*>(Only("word3"))->Selected());
    // The mark has moved to the icon, the last item pressed. Its index is what each reflow must
    // keep.
    const int marked = IndexOf(Box->FocusedItem());
    ASSERT_EQ(marked, IndexOf(help));
    // Scrolls so that "more5" stands 7 pixels below the view's top. The first item in view and its
    // distance from the top are recorded.
    Box->ScrollTo(0, Only("more5")->Top() - 7);
    QApplication::processEvents();
    TControl* first = FirstInView();
    ASSERT_NE(first, nullptr);
    const int firstIndex = IndexOf(first);
    const int firstOffset = first->Top() - Box->ScrollOffsetY();

    int selections = 0;
    // Installed only after the reader's own presses, so that only the reflows can add to this
    // count.
    Box->OnSelectionChange = [&](TLayoutLabel*) { ++selections; };
    const int start = Box->Width();
    for (const int width : {start - 120, start + 160, start}) {
        SCOPED_TRACE(width);
        Resize(width);
        // The same control count keeps firstIndex and marked naming the same items.
        ASSERT_EQ(Box->ControlCount(), count);
        EXPECT_TRUE(static_cast<TLayoutLabel*>(Only("word3"))->Selected());
        EXPECT_TRUE(static_cast<TLayoutLabel*>(Only("word21"))->Selected());
        EXPECT_FALSE(static_cast<TLayoutLabel*>(Only("word4"))->Selected());
        EXPECT_TRUE(Only("Because it wraps.")->Visible());
        EXPECT_EQ(IndexOf(Box->FocusedItem()), marked);
        // The word that was first in view stands where it stood in the view.
        EXPECT_EQ(Box->Controls(firstIndex)->Top() - Box->ScrollOffsetY(), firstOffset);
        if (width != start) {
            EXPECT_NE(positions(), before) << "the rows follow the width";
        }
    }
    EXPECT_EQ(positions(), before) << "back at the first width, the same page";
    EXPECT_EQ(selections, 0) << "giving the selection back is no change of it";
}

// Only the height changes: a page whose bottom lies on the client area's bottom edge still
// fits and is left as it is; one pixel less brings the vertical bar and a page beside it.
TEST_F(Reflow, APageAsTallAsTheBoxIsNotLaidOutAgain) {
    // Two paragraphs are short enough for the box, so the bottom of the page lies inside the
    // client area.
    Build({Words(12), Words(12, "more")});
    QApplication::processEvents();
    ASSERT_FALSE(Box->VertScrollBar().IsScrollBarVisible());
    const int bottom = Box->VertScrollBar().Range();
    const int frame = Box->Height() - Box->FullClientHeight();
    ASSERT_LT(bottom, Box->FullClientHeight());
    Passes = 0;
    // The new height makes the client height equal the page's bottom exactly.
    Box->Handle()->resize(Box->Width(), bottom + frame);
    ASSERT_EQ(Box->FullClientHeight(), bottom);
    QApplication::processEvents(); // the resize's posted check
    // Right on the edge, nothing is laid out again.
    EXPECT_EQ(Passes, 0);
    EXPECT_FALSE(Box->VertScrollBar().IsScrollBarVisible());

    Box->Handle()->resize(Box->Width(), bottom + frame - 1);
    // One pixel less no longer holds the page, so a pass must come, and the bar shows with it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Passes > 0; }, 5000));
    EXPECT_TRUE(Box->VertScrollBar().IsScrollBarVisible());
}

TEST_F(Reflow, ABurstOfResizesLaysThePageOutOnlyAFewTimes) {
    // Fifty resizes, each 2 pixels narrower than the last, end 100 pixels narrower without events
    // between them.
    Build({Words(200)});
    QApplication::processEvents();
    Passes = 0;
    const int start = Box->Width();
    for (int i = 1; i <= 50; ++i)
        Box->Handle()->resize(start - 2 * i, Box->Height());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Passes > 0; }, 5000));
    EXPECT_TRUE(Fits());
    // One reflow: one pass beside the bar (at most one more, given up a screen down, at the
    // whole width).
    EXPECT_LE(Passes, 2);
}

TEST_F(Reflow, ADifferentPageIsNotGivenTheOldStateAndSaysSo) {
    // Selects "def", then replaces the lines directly, without a new build.
    Build({"abc def"});
    static_cast<TLayoutLabel*>(Only("def"))->SetSelected(true);
    std::vector<TLayoutLabel*> reported;
    Box->OnSelectionChange = [&](TLayoutLabel* L) { reported.push_back(L); };
    Box->Lines().Clear();
    Box->Lines().Add("abc xyz");
    // The lines differ from those of the built page, so Reflow returns false. "xyz" is not given
    // the old selection, and the cleared selection is reported once, with nullptr.
    EXPECT_FALSE(Box->Reflow());
    EXPECT_FALSE(static_cast<TLayoutLabel*>(Only("xyz"))->Selected());
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], nullptr);

    // The same lines give the state back, and say nothing.
    static_cast<TLayoutLabel*>(Only("xyz"))->SetSelected(true);
    reported.clear();
    // The lines now match the page that was laid out, so the selection comes back and nothing is
    // reported.
    EXPECT_TRUE(Box->Reflow());
    EXPECT_TRUE(static_cast<TLayoutLabel*>(Only("xyz"))->Selected());
    EXPECT_TRUE(reported.empty());

    // A host's own BuildLayout starts afresh.
    Box->BuildLayout();
    // A direct BuildLayout does not restore any state, so "xyz" ends up unselected.
    EXPECT_FALSE(static_cast<TLayoutLabel*>(Only("xyz"))->Selected());
}

} // namespace
} // namespace layouttest
