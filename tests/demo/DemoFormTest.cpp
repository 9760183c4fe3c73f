// The demo's form as the program shows it: its definition, and its two buttons pressed with
// real mouse clicks.

#include "DemoFont.h"
#include "Unit1.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tk;
using layout::TLayoutBox;
using layout::TLayoutLabel;

// The memo's three starting lines, and the box's lines after one press. The middle line makes no
// word label, so the third line's words sit two line heights below the first.
const std::vector<std::string> SampleLines = {"Put your text here.", "{drawline}",
                                              "{fontcolor=red} Don't be afraid to experiment !"};

// Pixel width of a text in the demo font. Row uses it to work out where each word should start.
int W(const std::string& Text) {
    return DemoFont().TextWidth(Text);
}

class DemoForm : public ::testing::Test {
protected:
    // Each test gets a new form. The form is shown and pending events are run, so its widgets have
    // their geometry and are visible before any click or key press.
    void SetUp() override {
        Form = std::make_unique<TForm1>(nullptr);
        Form->Show();
        QApplication::processEvents();
    }
    void TearDown() override { Form.reset(); }

    // Clicks the middle of the button's own widget, so the press goes through Qt's mouse events to
    // the button's OnClick, not through a direct call.
    void Press(TButton* Button) {
        QTest::mouseClick(Button->Handle(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(Button->Width() / 2, Button->Height() / 2));
    }
    // The memo's Qt widget. Tests type into it with QTest so the memo's lines change the way a
    // user's typing would change them.
    QPlainTextEdit* Editor() { return static_cast<QPlainTextEdit*>(Form->Memo1->Handle()); }

    // Copies the box's lines into a vector so they can be compared with SampleLines in one check.
    std::vector<std::string> BoxLines() const {
        std::vector<std::string> out;
        for (int i = 0; i < Form->LayoutBox1->Lines().Count(); ++i)
            out.push_back(Form->LayoutBox1->Lines().Strings(i));
        return out;
    }
    // Every child of the box: its class, bounds, and for labels the word and its colour.
    std::string Page() const {
        std::string s;
        TLayoutBox* box = Form->LayoutBox1;
        for (int i = 0; i < box->ControlCount(); ++i) {
            TControl* c = box->Controls(i);
            s += std::string(c->ClassName()) + " ";
            // Children that are not labels, such as a drawn line, add only their class and bounds.
            // The whole string is a snapshot for comparing two layouts.
            if (auto* l = dynamic_cast<TLayoutLabel*>(c))
                s += std::string(l->Caption()) + "/" + std::to_string(l->Font().Color()) + " ";
            s += std::to_string(c->Left()) + "," + std::to_string(c->Top()) + "," +
                 std::to_string(c->Width()) + "," + std::to_string(c->Height()) + "\n";
        }
        return s;
    }
    // The word labels as "word@left,top", from the box's list.
    std::string Words() const {
        std::string s;
        TLayoutBox* box = Form->LayoutBox1;
        for (int i = 0; i < box->ControlCount(); ++i)
            if (auto* l = dynamic_cast<TLayoutLabel*>(box->Controls(i)))
                s += std::string(l->Caption()) + "@" + std::to_string(l->Left()) + "," +
                     std::to_string(l->Top()) + " ";
        return s;
    }
    // The same for a row of words laid out from the left margin at a top.
    static std::string Row(const std::vector<std::string>& Words, int Top) {
        std::string s;
        // Starts at 10, the box's left margin. Each word then moves the next one right by its own
        // width plus one space. For example, "your" starts at 10 + W("Put") + W(" ").
        int x = 10;
        for (const auto& w : Words) {
            s += w + "@" + std::to_string(x) + "," + std::to_string(Top) + " ";
            x += W(w) + W(" ");
        }
        return s;
    }

    std::unique_ptr<TForm1> Form;
};

// The numbers are the ones stored in the form's resource. DemoResourceTest checks them there.
TEST_F(DemoForm, FormProperties) {
    EXPECT_EQ(Form->Name(), "Form1");
    EXPECT_EQ(Form->Left(), 200);
    EXPECT_EQ(Form->Top(), 99);
    EXPECT_EQ(Form->Width(), 435);
    EXPECT_EQ(Form->Height(), 323);
    EXPECT_EQ(Form->Caption(), "Form1");
    EXPECT_EQ(Form->Font(), DemoFont());
    EXPECT_TRUE(Form->Font().Style().Empty());
    EXPECT_EQ(Form->PixelsPerInch(), 96);
    EXPECT_EQ(Form->TextHeight(), 16);
    EXPECT_EQ(Form->Handle()->windowTitle(), QString("Form1"));
}

TEST_F(DemoForm, ControlsInTheOrderOfTheFormWithTheirBoundsAndTabOrder) {
    struct Row {
        TControl* Field;
        const char* Name;
        const char* Class;
        int Left, Top, Width, Height, TabOrder;
    };
    // The rows are in the form's child order. LayoutBox1 comes first there and has tab order 0,
    // although it is the lowest control on the form.
    const Row rows[] = {
        {Form->LayoutBox1, "LayoutBox1", "TLayoutBox", 24, 152, 369, 129, 0},
        {Form->Memo1, "Memo1", "TMemo", 24, 8, 369, 89, 1},
        {Form->Button1, "Button1", "TButton", 24, 104, 201, 33, 2},
        {Form->Button2, "Button2", "TButton", 272, 104, 121, 33, 3},
    };
    ASSERT_EQ(Form->ControlCount(), 4);
    ASSERT_EQ(Form->ComponentCount(), 4);
    for (int i = 0; i < 4; ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.Name);
        EXPECT_EQ(Form->Controls(i), r.Field);
        EXPECT_EQ(Form->Components(i), r.Field);
        EXPECT_EQ(r.Field->Name(), r.Name);
        EXPECT_STREQ(r.Field->ClassName(), r.Class);
        EXPECT_EQ(r.Field->Parent(), Form.get());
        EXPECT_EQ(r.Field->Owner(), Form.get());
        EXPECT_EQ(r.Field->Left(), r.Left);
        EXPECT_EQ(r.Field->Top(), r.Top);
        EXPECT_EQ(r.Field->Width(), r.Width);
        EXPECT_EQ(r.Field->Height(), r.Height);
        EXPECT_EQ(r.Field->TabOrder(), r.TabOrder);
        // No control sets a font: each shows the form's.
        EXPECT_TRUE(r.Field->ParentFont());
        EXPECT_EQ(r.Field->Font(), DemoFont());
        // The widget is where the control says, in the form's window.
        QWidget* w = static_cast<TWinControl*>(r.Field)->Handle();
        EXPECT_EQ(w->geometry(), QRect(r.Left, r.Top, r.Width, r.Height));
        EXPECT_EQ(w->window(), Form->Handle());
        EXPECT_TRUE(w->isVisible());
    }
    EXPECT_EQ(Form->Button1->Caption(), "Set text to LayoutBox");
    EXPECT_EQ(Form->Button2->Caption(), "Close");
    EXPECT_EQ(static_cast<QPushButton*>(Form->Button1->Handle())->text(),
              QString("Set text to LayoutBox"));
    EXPECT_EQ(static_cast<QPushButton*>(Form->Button2->Handle())->text(), QString("Close"));
}

TEST_F(DemoForm, TheMemoHoldsTheThreeSampleLinesAndTheBoxStartsEmpty) {
    ASSERT_EQ(Form->Memo1->Lines().Count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Form->Memo1->Lines().Strings(i), SampleLines[i]);
    // Checks that the Qt editor shows the same first line as the memo's line list.
    EXPECT_EQ(Editor()->toPlainText().split('\n').first(), QString("Put your text here."));

    TLayoutBox* box = Form->LayoutBox1;
    EXPECT_EQ(box->Lines().Count(), 0);
    EXPECT_EQ(box->ControlCount(), 0);
    // LineHeight and ClickEnable come from the resource. The other values checked here are the
    // box's defaults.
    EXPECT_EQ(box->LineHeight(), 16);
    EXPECT_TRUE(box->ClickEnable());
    EXPECT_EQ(box->LeftMargin(), 10);
    EXPECT_EQ(box->TopMargin(), 5);
    EXPECT_EQ(box->SelColor(), clWhite);
    EXPECT_EQ(box->NonSelColor(), clBtnFace);
    EXPECT_TRUE(box->SelectEnable());
    EXPECT_FALSE(box->OnWordClick);
    EXPECT_FALSE(box->OnIconClick);
    EXPECT_FALSE(box->FullBMPPathPrompt);
}

TEST_F(DemoForm, TabGoesFromTheMemoToTheButtonsAndBack) {
    // The window must be active for the focus and the Tab presses to reach these widgets.
    QApplication::setActiveWindow(Form->Handle());
    Editor()->setFocus();
    std::vector<QWidget*> visited;
    for (int i = 0; i < 3; ++i) {
        // Each Tab goes to whichever widget has focus at that moment. This follows the real focus
        // chain instead of naming a widget.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(QApplication::focusWidget());
    }
    // The box is first in the tab order but, like any scroll box, no tab stop.
    EXPECT_EQ(visited, (std::vector<QWidget*>{Form->Button1->Handle(), Form->Button2->Handle(),
                                              Form->Memo1->Handle()}));
    // Tab moved the focus and did not insert a tab character into the memo.
    EXPECT_EQ(Editor()->toPlainText().count('\t'), 0);
}

TEST_F(DemoForm, SetTextLaysTheMemoOutInTheBox) {
    Press(Form->Button1);
    EXPECT_EQ(BoxLines(), SampleLines);
    // Each line takes one row of 16. The first row is at the top margin 5, "{drawline}" takes the
    // second row, and the red line is at 5 + 16 + 16 = 37.
    EXPECT_EQ(Words(), Row({"Put", "your", "text", "here."}, 5) +
                           Row({"Don't", "be", "afraid", "to", "experiment", "!"}, 5 + 16 + 16));
    for (int i = 0; i < Form->LayoutBox1->ControlCount(); ++i) {
        if (auto* l = dynamic_cast<TLayoutLabel*>(Form->LayoutBox1->Controls(i))) {
            // The words in the first row keep the form's default colour. Only the row that starts
            // with {fontcolor=red} is red.
            EXPECT_EQ(l->Font().Color(), l->Top() == 5 ? clWindowText : clRed) << l->Caption();
        }
    }
}

TEST_F(DemoForm, PressingTwiceGivesTheSameLayoutNotTheLinesTwice) {
    Press(Form->Button1);
    const std::string first = Page();
    // A non-empty snapshot makes the comparison below mean something: two empty pages would also
    // be equal.
    ASSERT_FALSE(first.empty());
    Press(Form->Button1);
    EXPECT_EQ(BoxLines(), SampleLines);
    // The second press builds the layout again from the memo. It does not add a second copy of the
    // words.
    EXPECT_EQ(Page(), first);
}

TEST_F(DemoForm, AnEmptyMemoEmptiesTheBox) {
    Press(Form->Button1);
    ASSERT_GT(Form->LayoutBox1->ControlCount(), 0);
    QApplication::setActiveWindow(Form->Handle());
    Editor()->setFocus();
    // Ctrl+A then Delete empties the memo's text. The next check shows that empty text counts as
    // zero lines.
    QTest::keyClick(Editor(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Editor(), Qt::Key_Delete);
    ASSERT_EQ(Form->Memo1->Lines().Count(), 0);
    Press(Form->Button1);
    EXPECT_EQ(Form->LayoutBox1->Lines().Count(), 0);
    EXPECT_EQ(Form->LayoutBox1->ControlCount(), 0);
}

TEST_F(DemoForm, AnEditTakesEffectAtTheNextPressOnly) {
    Press(Form->Button1);
    const std::string before = Page();
    QApplication::setActiveWindow(Form->Handle());
    Editor()->setFocus();
    // The memo's text ends with a line break, so the typing starts a fourth line; the two
    // Returns leave an empty fifth one.
    Editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(Editor(), "more  words");
    QTest::keyClick(Editor(), Qt::Key_Return);
    QTest::keyClick(Editor(), Qt::Key_Return);
    QTest::keyClicks(Editor(), "{fontcolor=blue}last");
    // Six lines: the three samples, "more  words", an empty line, and the blue line.
    ASSERT_EQ(Form->Memo1->Lines().Count(), 6);

    // Typing alone does not change the box. The box only reads the memo when Button1 is pressed.
    EXPECT_EQ(Page(), before);
    EXPECT_EQ(BoxLines(), SampleLines);

    Press(Form->Button1);
    std::vector<std::string> expected = SampleLines;
    expected.insert(expected.end(), {"more  words", "", "{fontcolor=blue}last"});
    EXPECT_EQ(BoxLines(), expected);
    // The fourth line's row: three rows of 16 below the top margin gives 53. The empty fifth line
    // still takes a row, so "last" is at 53 + 32 = 85. Both spaces in "more  words" count, which
    // puts "words" at 10 + W("more") + 2 * W(" ").
    const int row4 = 5 + 3 * 16;
    EXPECT_EQ(Words(), Row({"Put", "your", "text", "here."}, 5) +
                           Row({"Don't", "be", "afraid", "to", "experiment", "!"}, 5 + 32) +
                           "more@10," + std::to_string(row4) + " words@" +
                           std::to_string(10 + W("more") + 2 * W(" ")) + "," +
                           std::to_string(row4) + " last@10," + std::to_string(row4 + 32) + " ");
}

TEST_F(DemoForm, CloseEndsTheApplicationsRun) {
    // The fixture's form is destroyed before the application creates its own.
    Form.reset();
    TApplication app;
    TForm1* form = nullptr;
    app.CreateForm(form);
    ASSERT_EQ(app.MainForm(), form);
    bool laidOut = false;
    // A zero-delay timer fires only once Run has started its event loop. So both clicks happen
    // inside Run, and pressing Button2 is what makes Run return.
    QTimer::singleShot(0, [&] {
        QTest::mouseClick(form->Button1->Handle(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        // Recorded between the two clicks, while the form is still open.
        laidOut = form->LayoutBox1->ControlCount() > 0;
        QTest::mouseClick(form->Button2->Handle(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    });
    app.Run();
    EXPECT_TRUE(laidOut);
    EXPECT_TRUE(app.Terminated());
    // The form still exists after Run; its window is hidden.
    EXPECT_FALSE(form->Handle()->isVisible());
}

} // namespace
