// The box without a mouse: Tab in and out, the focus mark walking the items, Space and Enter as
// a press, Ctrl+A and Ctrl+C, the wheel; real key events through the box's widget.

#include "LayoutFixture.h"

#include <LayoutBox/StringGrid.h>

#include <QAbstractScrollArea>
#include <QClipboard>
#include <QScrollBar>
#include <QWheelEvent>

#include <climits>

namespace layouttest {
namespace {

using layout::TLayoutIcon;

// A form holding the box between two buttons, so that Tab has somewhere to go.
class Keyboard : public ::testing::Test {
protected:
    void SetUp() override {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 420, 260);
        Before = new TButton(Form.get());
        Before->SetParent(Form.get());
        Before->SetBounds(8, 8, 80, 25);
        Box = new TLayoutBox(Form.get());
        Box->SetParent(Form.get());
        Box->SetFont(DemoFont());
        Box->SetBounds(8, 40, 369, 129);
        After = new TButton(Form.get());
        After->SetParent(Form.get());
        After->SetBounds(8, 200, 80, 25);
        Box->FullBMPPathPrompt = [](TObject*, std::string& Name) {
            if (Name == "sound" || Name == "help")
                Name = ExampleFile(Name + ".bmp");
        };
        Box->OnWordClick = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                  int Y, const std::string& Word) {
            Reports.push_back({Sender, Button, Shift, X, Y, Word});
        };
        Box->OnIconClick = [this](TObject*, layout::TLayoutIconType, const std::string& Name) {
            Sounds.push_back(Name);
        };
        Form->Show();
        QApplication::setActiveWindow(Form->Handle());
        QApplication::processEvents();
    }
    void TearDown() override { Form.reset(); }

    void Build(const std::vector<std::string>& Lines) {
        Box->Lines().Clear();
        for (const auto& l : Lines)
            Box->Lines().Add(l);
        Box->BuildLayout();
    }
    // Tab from the button before the box, as a user enters it.
    void TabIn() {
        Before->Handle()->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    void Key(Qt::Key K, Qt::KeyboardModifiers M = Qt::NoModifier) {
        QTest::keyClick(Box->Handle(), K, M);
    }
    // What the mark stands on: a word's caption, "<sound file>" or "<help group>".
    std::string Mark() { return NameOf(Box->FocusedItem()); }
    static std::string NameOf(TControl* C) {
        if (!C)
            return "(none)";
        if (auto* icon = dynamic_cast<TLayoutIcon*>(C))
            return std::string(icon->Kind() == layout::Icon_Sound ? "<sound " : "<help ") +
                   icon->FileName() + ">";
        return std::string(C->Caption());
    }
    // Presses K again and again and names where the mark goes, Count steps.
    std::vector<std::string> Walk(Qt::Key K, int Count, Qt::KeyboardModifiers M = Qt::NoModifier) {
        std::vector<std::string> out;
        for (int i = 0; i < Count; ++i) {
            Key(K, M);
            out.push_back(Mark());
        }
        return out;
    }
    TLayoutLabel* Label(const std::string& Caption) {
        for (int i = 0; i < Box->ControlCount(); ++i)
            if (auto* l = dynamic_cast<TLayoutLabel*>(Box->Controls(i));
                l && l->Caption() == Caption)
                return l;
        return nullptr;
    }

    struct Report {
        TObject* Sender;
        TMouseButton Button;
        TShiftState Shift;
        int X, Y;
        std::string Word;
    };
    std::unique_ptr<TForm> Form;
    TButton* Before = nullptr;
    TButton* After = nullptr;
    TLayoutBox* Box = nullptr;
    std::vector<Report> Reports;
    std::vector<std::string> Sounds;
    static void SaveOnFailure(const QImage& Img, const std::string& Name) {
        testsupport::SaveOnFailure(Img, Name);
    }
};

// Words, a hidden text, both icons, a picture and a table: only words and icons take keys.
const std::vector<std::string> MixedPage = {
    "one two {hidden=secret} three",
    "{sound=a.wav} four",
    "{picture=" + ExampleFile("drawn.bmp") + "}",
    "{STARTTABLE=2}",
    "x|y",
    "{STOPTABLE} five six",
};

TEST_F(Keyboard, TabEntersAndLeavesTheBoxAsOneStop) {
    Build({});
    TabIn();
    // Without an item that takes presses the box is no stop.
    EXPECT_EQ(QApplication::focusWidget(), After->Handle());

    Build(MixedPage);
    TabIn();
    EXPECT_EQ(QApplication::focusWidget(), Box->Handle());
    EXPECT_EQ(Mark(), "one");
    // Tab never walks word by word: it leaves, and Shift+Tab comes back to the same item.
    Key(Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), After->Handle());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), Box->Handle());
    EXPECT_EQ(Mark(), "two");
}

TEST_F(Keyboard, ArrowsWalkTheItemsInReadingOrderSkippingHiddenOnes) {
    Build(MixedPage);
    TabIn();
    EXPECT_EQ(Walk(Qt::Key_Right, 8),
              (std::vector<std::string>{"two", "<help 1>", "three", "<sound a.wav>", "four", "five",
                                        "six", "six"}));
    EXPECT_EQ(Walk(Qt::Key_Left, 3), (std::vector<std::string>{"five", "four", "<sound a.wav>"}));
    // Home and End stay in the row; Ctrl with them goes to the ends of the page.
    Key(Qt::Key_Up);
    EXPECT_EQ(Mark(), "one");
    Key(Qt::Key_End);
    EXPECT_EQ(Mark(), "three");
    Key(Qt::Key_Home);
    EXPECT_EQ(Mark(), "one");
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Mark(), "six");
    Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(Mark(), "one");

    // Shown, the hidden text takes its place between its icon and the next word.
    Label("secret")->SetVisible(true);
    EXPECT_EQ(Walk(Qt::Key_Right, 4),
              (std::vector<std::string>{"two", "<help 1>", "secret", "three"}));
}

// Up and Down enter a table from the row above or below, on the column nearest the mark; in
// it the arrows go cell by cell, the mark drawn on the cell; past its edges they leave it, and
// Tab still leaves the box.
TEST_F(Keyboard, ArrowsEnterATableAndMoveCellByCell) {
    Build({"above", "{STARTTABLE=3}", "h1|h2|h3", "a|b|c", "{STOPTABLE} below"});
    auto* grid = dynamic_cast<TStringGrid*>(Box->Controls(1));
    for (int i = 0; i < Box->ControlCount() && !grid; ++i)
        grid = dynamic_cast<TStringGrid*>(Box->Controls(i));
    ASSERT_NE(grid, nullptr);
    auto where = [&] {
        TControl* m = Box->FocusedItem();
        if (m != grid)
            return NameOf(m);
        return "cell " + std::to_string(grid->MarkRow()) + "," + std::to_string(grid->MarkCol()) +
               " " + grid->Cells(grid->MarkCol(), grid->MarkRow());
    };
    TabIn();
    ASSERT_EQ(where(), "above");
    std::vector<std::string> seen;
    for (Qt::Key k :
         {Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Home,
          Qt::Key_End, Qt::Key_Down, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up}) {
        Key(k);
        seen.push_back(where());
    }
    EXPECT_EQ(seen,
              (std::vector<std::string>{"cell 0,0 h1", "cell 0,1 h2", "cell 0,2 h3", "cell 1,2 c",
                                        "cell 1,1 b", "cell 1,0 a", "cell 1,2 c", "below",
                                        "cell 1,0 a", "cell 0,0 h1", "above", "above"}));
    // Past the last column Right goes on in reading order.
    Key(Qt::Key_Down);
    Key(Qt::Key_End);
    Key(Qt::Key_Right);
    EXPECT_EQ(where(), "below");
    // Left and Right pass a table by.
    Key(Qt::Key_Left);
    EXPECT_EQ(where(), "above");
    Key(Qt::Key_Down);
    // The cell mark is drawn while the mark is on the table, and Tab still leaves the box.
    EXPECT_EQ(grid->MarkRow(), 0);
    EXPECT_EQ(grid->MarkCol(), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(After->Handle()->hasFocus());
    EXPECT_EQ(grid->MarkRow(), -1) << "the cell mark goes with the focus";
}

TEST_F(Keyboard, UpAndDownGoToTheNearestItemInX) {
    // "b" sits right under the middle of the long first word, "c" far right of it.
    Build({"aaaaaaaaaaaaaaaaaaaa x", "p b {tab}{tab}{tab}{tab} c", "", "d"});
    TabIn();
    Key(Qt::Key_Down);
    const int x =
        Label("aaaaaaaaaaaaaaaaaaaa")->Left() + Label("aaaaaaaaaaaaaaaaaaaa")->Width() / 2;
    // The nearest by centre among p, b, c.
    std::string nearest;
    int best = 1 << 30;
    for (const char* w : {"p", "b", "c"}) {
        TLayoutLabel* l = Label(w);
        const int d = std::abs(l->Left() + l->Width() / 2 - x);
        if (d < best) {
            best = d;
            nearest = w;
        }
    }
    EXPECT_EQ(Mark(), nearest);
    Key(Qt::Key_End);
    Key(Qt::Key_Up);
    EXPECT_EQ(Mark(), "x");
    // An empty row is skipped.
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    EXPECT_EQ(Mark(), "d");
    Key(Qt::Key_Down);
    EXPECT_EQ(Mark(), "d");
}

TEST_F(Keyboard, SpaceOnAWordIsALeftPressOnItsCentre) {
    Build(MixedPage);
    TabIn();
    Key(Qt::Key_Right);
    Key(Qt::Key_Space, Qt::ShiftModifier);
    TLayoutLabel* two = Label("two");
    ASSERT_EQ(Reports.size(), 1u);
    EXPECT_EQ(Reports[0].Sender, two);
    EXPECT_EQ(Reports[0].Button, mbLeft);
    EXPECT_EQ(Reports[0].Shift, TShiftState({ssShift}));
    EXPECT_EQ(Reports[0].X, two->Width() / 2);
    EXPECT_EQ(Reports[0].Y, two->Height() / 2);
    EXPECT_EQ(Reports[0].Word, "two");
    EXPECT_TRUE(two->Selected());
    Key(Qt::Key_Return);
    EXPECT_FALSE(two->Selected());
    EXPECT_EQ(Reports.size(), 2u);
    EXPECT_EQ(Reports[1].Shift, TShiftState());
}

TEST_F(Keyboard, EnterOnIconsActsAsAClick) {
    Build(MixedPage);
    TabIn();
    Walk(Qt::Key_Right, 2);
    ASSERT_EQ(Mark(), "<help 1>");
    Key(Qt::Key_Return);
    EXPECT_TRUE(Label("secret")->Visible());
    // The shown text takes presses like a word: Space on it hides it again, and the mark goes
    // back to its icon, so the reader keeps their place.
    Key(Qt::Key_Right);
    ASSERT_EQ(Mark(), "secret");
    Key(Qt::Key_Space);
    EXPECT_FALSE(Label("secret")->Visible());
    EXPECT_EQ(Mark(), "<help 1>");
    EXPECT_TRUE(Reports.empty());

    Walk(Qt::Key_Right, 2);
    ASSERT_EQ(Mark(), "<sound a.wav>");
    Key(Qt::Key_Space);
    EXPECT_EQ(Sounds, std::vector<std::string>{"a.wav"});
}

TEST_F(Keyboard, ABuildLayoutFromAKeyPressMovesTheMarkToTheFirstItemInView) {
    Build({"alpha beta gamma", "delta"});
    Box->OnWordClick = [this](TObject*, TMouseButton, TShiftState, int, int,
                              const std::string& Word) {
        Reports.push_back({nullptr, mbLeft, {}, 0, 0, Word});
        // Frees the label being pressed, under the key press that pressed it.
        Build({"new page", "words"});
    };
    TabIn();
    Key(Qt::Key_Right);
    Key(Qt::Key_Space);
    ASSERT_EQ(Reports.size(), 1u);
    EXPECT_EQ(Reports[0].Word, "beta");
    EXPECT_EQ(Mark(), "new");
    Key(Qt::Key_Down);
    EXPECT_EQ(Mark(), "words");
    Key(Qt::Key_Space);
    EXPECT_EQ(Mark(), "new");
}

TEST_F(Keyboard, TheMarkedItemIsScrolledIntoViewAndPagesMoveIt) {
    std::vector<std::string> lines;
    for (int i = 0; i < 60; ++i)
        lines.push_back("row" + std::to_string(i));
    Build(lines);
    TabIn();
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Mark(), "row59");
    TLayoutLabel* last = Label("row59");
    EXPECT_GE(last->Top(), Box->ScrollOffsetY());
    EXPECT_LE(last->Top() + last->Height(), Box->ScrollOffsetY() + Box->ClientHeightOf());

    Key(Qt::Key_Home, Qt::ControlModifier);
    const int top = Box->ScrollOffsetY();
    EXPECT_LE(top, Label("row0")->Top());
    Key(Qt::Key_PageDown);
    const int page = Box->ClientHeightOf();
    EXPECT_EQ(Box->ScrollOffsetY(), top + page);
    // The first row whose top is in view.
    TLayoutLabel* mark = dynamic_cast<TLayoutLabel*>(Box->FocusedItem());
    ASSERT_NE(mark, nullptr);
    EXPECT_GE(mark->Top(), top + page);
    EXPECT_LT(mark->Top() - Box->LineHeight(), top + page);
    Key(Qt::Key_PageUp);
    EXPECT_EQ(Box->ScrollOffsetY(), top);
    EXPECT_EQ(Mark(), "row0");
}

TEST_F(Keyboard, AWheelNotchScrollsThreeRows) {
    std::vector<std::string> lines(80, "word");
    Build(lines);
    Box->SetLineHeight(20);
    Box->UpdateScrollRange();
    QWidget* vp = Box->ClientWidget();
    const QPointF at(10, 10);
    QWheelEvent down(at, vp->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(vp, &down);
    EXPECT_EQ(Box->ScrollOffsetY(), 60);
    // Half notches add up.
    QWheelEvent half(at, vp->mapToGlobal(at), QPoint(), QPoint(0, 60), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(vp, &half);
    QApplication::sendEvent(vp, &half);
    EXPECT_EQ(Box->ScrollOffsetY(), 0);
}

// Three rows of the largest row advance are more than an int holds: a notch scrolls as far
// as an int goes, and the view stops at the end of the page.
TEST_F(Keyboard, AWheelNotchOfHugeRowsSaturates) {
    Build({"top", "bottom"});
    Box->SetLineHeight(INT_MAX);
    EXPECT_EQ(Box->WheelScrollPixels(), INT_MAX);
    Box->SetLineHeight(INT_MAX / 3 + 1);
    EXPECT_EQ(Box->WheelScrollPixels(), INT_MAX);
    Box->SetLineHeight(INT_MAX / 3);
    EXPECT_EQ(Box->WheelScrollPixels(), INT_MAX / 3 * 3);
    Box->SetLineHeight(INT_MAX);
    Build({"top", "bottom"});
    Box->UpdateScrollRange();
    auto* area = qobject_cast<QAbstractScrollArea*>(Box->Handle());
    ASSERT_NE(area, nullptr);
    const int bottom = area->verticalScrollBar()->maximum();
    ASSERT_GT(bottom, 1 << 20);
    QWidget* vp = Box->ClientWidget();
    const QPointF at(10, 10);
    for (const int notch : {-120, -120, 120, 120}) {
        QWheelEvent e(at, vp->mapToGlobal(at), QPoint(), QPoint(0, notch), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(vp, &e);
        if (notch < 0)
            EXPECT_EQ(Box->ScrollOffsetY(), bottom);
        else
            EXPECT_EQ(Box->ScrollOffsetY(), 0);
    }
}

TEST_F(Keyboard, CtrlASelectsWhatMaySelectAndCtrlCCopiesRowsInReadingOrder) {
    Build({"one two {hidden=secret}", "three", "{STARTTABLE=2|nofixed}", "x|y", "{STOPTABLE}"});
    TabIn();
    // Nothing selected: the whole shown text, the table as tab-separated lines.
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "one two\nthree\nx\ty");
    EXPECT_EQ(Box->SelectedText(), "one two\nthree\nx\ty");

    Key(Qt::Key_Right);
    Key(Qt::Key_Space);
    Reports.clear();
    EXPECT_EQ(Box->SelectedText(), "two");
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(Reports.empty());
    EXPECT_TRUE(Label("one")->Selected());
    EXPECT_TRUE(Label("three")->Selected());
    // A hidden text may not be selected.
    EXPECT_FALSE(Label("secret")->Selected());
    // Everything selected copies what nothing selected copies: the table too.
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "one two\nthree\nx\ty");
}

TEST_F(Keyboard, TheMarkIsDrawnOnItsItemOnceTheKeyboardIsInUse) {
    Build({"one two three"});
    auto grab = [this] {
        Box->UpdateScrollRange();
        QApplication::processEvents();
        return Box->ClientWidget()->grab().toImage();
    };
    // The pixels on the edge of a word's rectangle that differ between two pictures.
    auto edgeChanges = [](const QImage& A, const QImage& B, TControl* C) {
        int n = 0;
        for (int x = C->Left(); x < C->Left() + C->Width(); ++x)
            for (int y : {C->Top(), C->Top() + C->Height() - 1})
                n += A.pixel(x, y) != B.pixel(x, y);
        return n;
    };
    const QImage before = grab();
    // A click gives the focus but draws no mark: only the box's focus frame.
    TLayoutLabel* two = Label("two");
    QTest::mouseClick(Box->ClientWidget(), Qt::RightButton, Qt::NoModifier,
                      QPoint(two->Left() + 2, two->Top() + 2));
    Label("two")->SetSelected(false);
    const QImage clicked = grab();
    for (const char* word : {"one", "two", "three"})
        EXPECT_EQ(edgeChanges(before, clicked, Label(word)), 0) << word;
    EXPECT_NE(clicked, before) << "no focus frame";
    Key(Qt::Key_Left);
    const QImage marked = grab();
    // The mark's outer ring is black against the light page, two pixels wide with the inner
    // ring; the frame runs along the view's edges.
    TLayoutLabel* one = Label("one");
    EXPECT_EQ(marked.pixel(one->Left() + one->Width() / 2, one->Top()), qRgb(0, 0, 0));
    EXPECT_EQ(marked.pixel(one->Left() + one->Width() / 2, one->Top() + 1), qRgb(0, 0, 0));
    EXPECT_EQ(marked.pixel(marked.width() / 2, 0), qRgb(0, 0, 0));
    SaveOnFailure(marked, "focus-mark");
    EXPECT_GT(edgeChanges(before, marked, Label("one")), 4);
    EXPECT_EQ(edgeChanges(before, marked, Label("two")), 0);
    // It goes with the focus.
    Before->Handle()->setFocus();
    EXPECT_EQ(grab(), before);
}

TEST_F(Keyboard, AClickMovesTheMarkAndGivesTheBoxTheFocus) {
    Build({"one two three"});
    Before->Handle()->setFocus();
    TLayoutLabel* three = Label("three");
    QTest::mouseClick(Box->ClientWidget(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(three->Left() + 2, three->Top() + 2));
    EXPECT_EQ(QApplication::focusWidget(), Box->Handle());
    EXPECT_EQ(Mark(), "three");
    Key(Qt::Key_Left);
    EXPECT_EQ(Mark(), "two");
}

} // namespace
} // namespace layouttest
