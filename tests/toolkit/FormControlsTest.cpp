// The form, the memo, the button, the tab order and the application's message loop, driven
// through real widgets, keys and mouse clicks on the offscreen screen.

#include <LayoutBox/Toolkit.h>

#include "QtBridge.h"
#include "SyntheticInput.h"

#include <QApplication>
#include <QCloseEvent>
#include <QImage>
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

// Reads each line through Count and Strings(i) into a vector, so a memo's whole content can be
// compared with one EXPECT_EQ; an empty memo gives an empty vector.
std::vector<std::string> LinesOf(const TMemo& Memo) {
    std::vector<std::string> out;
    for (int i = 0; i < Memo.Lines().Count(); ++i)
        out.push_back(Memo.Lines().Strings(i));
    return out;
}

// The memo's handle is cast to the Qt editor so tests can set and read the widget's text directly,
// without going through Lines.
QPlainTextEdit* EditorOf(TMemo& Memo) {
    return static_cast<QPlainTextEdit*>(Memo.Handle());
}

// ---------------------------------------------------------------- memo lines

struct TextCase {
    // Used both as the generated test name and as the label on failure messages.
    const char* Name;
    // Raw UTF-8 put straight into the editor widget.
    const char* EditorText;
    // The lines Lines must report for that text.
    std::vector<std::string> Lines;
};

// GoogleTest calls this to print the parameter on failure; only the case name is printed.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.Name;
}

class MemoText : public ::testing::TestWithParam<TextCase> {};

TEST_P(MemoText, LinesAreTheEditorsLines) {
    const TextCase& c = GetParam();
    TMemo memo(nullptr);
    // The text is set on the widget itself, so Lines is checked as a reader of the widget's own
    // content.
    EditorOf(memo)->setPlainText(QString::fromUtf8(c.EditorText));
    EXPECT_EQ(LinesOf(memo), c.Lines) << c.Name;
    // Written back through the lines, the text reads the same again.
    const std::vector<std::string> lines = LinesOf(memo);
    TStringList list;
    for (const auto& l : lines)
        list.Add(l);
    // Assign replaces the whole text, so writing back must neither add nor drop an empty line:
    // "a\n\n" read as {"a", ""} must again read as {"a", ""}.
    memo.Lines().Assign(list);
    EXPECT_EQ(LinesOf(memo), c.Lines) << c.Name << " after writing it back";
}

// A final break ends the last line and makes no line of its own ("a\n" is {"a"}), yet a lone "\n"
// still counts as one empty line.
INSTANTIATE_TEST_SUITE_P(Memo, MemoText,
                         ::testing::Values(TextCase{"empty", "", {}},
                                           TextCase{"one line", "a", {"a"}},
                                           TextCase{"one line and a break", "a\n", {"a"}},
                                           TextCase{"a lone break is one empty line", "\n", {""}},
                                           TextCase{"empty line inside", "a\n\nb", {"a", "", "b"}},
                                           TextCase{"empty line at the end", "a\n\n", {"a", ""}},
                                           TextCase{"spaces and tabs kept", "  a\tb ", {"  a\tb "}},
                                           TextCase{"no-break space kept",
                                                    "a\xC2\xA0"
                                                    "b",
                                                    {"a\xC2\xA0"
                                                     "b"}}),
                         [](const auto& Info) {
                             // Test names may hold only letters, digits and underscores, so every
                             // other character becomes '_': "one line" gives "one_line". The cast
                             // to unsigned char keeps isalnum defined for bytes above 127.
                             std::string n = Info.param.Name;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

TEST(Memo, EditingThroughTheLinesChangesTheEditorsText) {
    TMemo memo(nullptr);
    memo.Lines().Add("one");
    memo.Lines().Add("three");
    memo.Lines().Insert(1, "two");
    // Each line written through Lines ends with a break, the last one included.
    EXPECT_EQ(EditorOf(memo)->toPlainText().toStdString(), "one\ntwo\nthree\n");
    memo.Lines().SetStrings(0, "ONE");
    // After SetStrings the lines are ONE, two, three, so Delete(2) removes "three".
    memo.Lines().Delete(2);
    EXPECT_EQ(LinesOf(memo), (std::vector<std::string>{"ONE", "two"}));
    EXPECT_EQ(memo.Lines().Text(), "ONE\ntwo\n");
    // "\r\n", a lone "\r" and "\n" all split lines, giving three lines here.
    memo.Lines().SetText("x\r\ny\rz");
    EXPECT_EQ(LinesOf(memo), (std::vector<std::string>{"x", "y", "z"}));
    memo.Lines().Clear();
    EXPECT_EQ(memo.Lines().Count(), 0);
    EXPECT_TRUE(EditorOf(memo)->toPlainText().isEmpty());
    // Reading past Count throws; here Count is 0, so index 0 is already out of range.
    EXPECT_THROW(memo.Lines().Strings(0), std::out_of_range);
}

// Valid UTF-8 is shown as is; "caf\xE9" is not valid UTF-8, so it is shown as Windows-1252 and
// read back re-encoded as UTF-8, two bytes for the last letter.
TEST(Memo, TextIsShownAsUtf8OrWindows1252AndReadBackAsUtf8) {
    TMemo memo(nullptr);
    memo.Lines().Add("Gr\xC3\xBC\xC3\x9F"
                     "e");
    memo.Lines().Add("caf\xE9");
    EXPECT_EQ(EditorOf(memo)->toPlainText(), QString::fromUtf8("Grüße\ncafé\n"));
    EXPECT_EQ(memo.Lines().Strings(0), "Gr\xC3\xBC\xC3\x9F"
                                       "e");
    EXPECT_EQ(memo.Lines().Strings(1), "caf\xC3\xA9");
}

TEST(Memo, TypingIsReadByTheLinesAndTabLeavesTheMemo) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* memo = new TMemo(&form);
    memo->SetParent(&form);
    auto* button = new TButton(&form);
    button->SetParent(&form);
    button->SetTop(120);
    form.Show();
    // The form is made the active window so that setFocus takes effect and the key clicks reach
    // the memo on the offscreen screen.
    QApplication::setActiveWindow(form.Handle());
    EditorOf(*memo)->setFocus();
    // Without focus in the memo the typing below would go elsewhere, so the test stops here.
    ASSERT_EQ(QApplication::focusWidget(), memo->Handle());

    QTest::keyClicks(EditorOf(*memo), "Put your");
    // Return splits the text into a second line; the braces check that such characters arrive as
    // plain text.
    QTest::keyClick(EditorOf(*memo), Qt::Key_Return);
    QTest::keyClicks(EditorOf(*memo), "{drawline}");
    EXPECT_EQ(LinesOf(*memo), (std::vector<std::string>{"Put your", "{drawline}"}));

    // Tab moves the focus to the next control instead of typing a tab character; the unchanged
    // lines show that no tab was inserted.
    QTest::keyClick(EditorOf(*memo), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), button->Handle());
    EXPECT_EQ(LinesOf(*memo), (std::vector<std::string>{"Put your", "{drawline}"}));
}

// ---------------------------------------------------------------- button

class ButtonOnForm : public ::testing::Test {
protected:
    // The button lies at (20, 30) with size 120 by 33 inside a 300 by 200 form; the form is shown
    // so that mouse clicks reach the button.
    void SetUp() override {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 300, 200);
        Button = new TButton(Form.get());
        Button->SetParent(Form.get());
        Button->SetBounds(20, 30, 120, 33);
        Button->SetCaption("Press &me");
        Form->Show();
    }
    // A test's OnException handler captures that test's locals by reference, so it is cleared
    // before any later test can raise it. Resetting the form also destroys the button that it
    // owns.
    void TearDown() override {
        Application().OnException = nullptr;
        Form.reset();
    }
    // Clicks at the button's centre in its own coordinates: (60, 16) for 120 by 33.
    void Press() {
        QTest::mouseClick(Button->Handle(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(Button->Width() / 2, Button->Height() / 2));
    }
    std::unique_ptr<TForm> Form;
    // Owned by Form, which destroys it.
    TButton* Button = nullptr;
};

TEST_F(ButtonOnForm, ShowsItsCaptionAndRaisesOnClickOncePerClick) {
    auto* w = static_cast<QPushButton*>(Button->Handle());
    // The caption reaches the Qt button unchanged, '&' included.
    EXPECT_EQ(w->text(), QString("Press &me"));
    EXPECT_EQ(w->geometry(), QRect(20, 30, 120, 33));
    std::vector<TObject*> senders;
    Button->OnClick = [&](TObject* Sender) { senders.push_back(Sender); };
    Press();
    Press();
    // Each press raises OnClick once, with the button itself as Sender.
    EXPECT_EQ(senders, (std::vector<TObject*>{Button, Button}));
    // A press outside the button is not a click of it.
    QTest::mouseClick(Form->Handle(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 150));
    EXPECT_EQ(senders.size(), 2u);
}

// Each thrown exception is handed to the application's OnException with the button as Sender and
// does not escape the press; a later click still works.
TEST_F(ButtonOnForm, AnExceptionInOnClickStopsAtTheApplication) {
    std::vector<std::string> messages;
    Application().OnException = [&](TObject* Sender, const std::exception& E) {
        EXPECT_EQ(Sender, Button);
        messages.push_back(E.what());
    };
    int clicks = 0;
    Button->OnClick = [&](TObject*) {
        ++clicks;
        throw EConvertError("'x' is not a valid integer value");
    };
    Press();
    Press();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(messages, (std::vector<std::string>{"'x' is not a valid integer value",
                                                  "'x' is not a valid integer value"}));
}

TEST_F(ButtonOnForm, OnClickMayFreeTheButton) {
    int clicks = 0;
    Button->OnClick = [&](TObject* Sender) {
        ++clicks;
        // The handler destroys the very control that raised it.
        delete Sender;
    };
    // The reference turns false once its component is destroyed, as checked after the press.
    TComponentRef<TButton> ref(Button);
    Press();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(ref);
    // The freed button is also gone from the form's control list.
    EXPECT_EQ(Form->ControlCount(), 0);
    // Runs any deferred deletions still queued now, before TearDown destroys the form.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(ButtonOnForm, SendMouseClickGoesToTheWidgetUnderThePoint) {
    int clicks = 0;
    Button->OnClick = [&](TObject*) { ++clicks; };
    // Form coordinates: (Left + 5, Top + 5) is (25, 35), inside the button, so the click reaches
    // it.
    SendMouseClick(*Form, Button->Left() + 5, Button->Top() + 5);
    EXPECT_EQ(clicks, 1);
    SendMouseClick(*Button, Button->Width() / 2, Button->Height() / 2);
    EXPECT_EQ(clicks, 2);
    // (250, 150) lies on empty form area, so no click is counted.
    SendMouseClick(*Form, 250, 150);
    EXPECT_EQ(clicks, 2);
}

// ---------------------------------------------------------------- tab order

class TabOrder : public ::testing::Test {
protected:
    // Four controls are added in this order, which fixes their initial tab numbers 0 to 3.
    void SetUp() override {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 400, 300);
        Box = Add(new TScrollBox(Form.get()), "Box");
        Memo = Add(new TMemo(Form.get()), "Memo");
        First = Add(new TButton(Form.get()), "First");
        Second = Add(new TButton(Form.get()), "Second");
    }
    // The top is taken after SetParent, so the count already includes the new control: Box gets
    // 60, Memo 110, First 160 and Second 210, each 40 high, so none overlap.
    template <typename T> T* Add(T* Control, const char* Name) {
        Control->SetName(Name);
        Control->SetParent(Form.get());
        Control->SetBounds(10, 10 + 50 * Form->ControlCount(), 100, 40);
        return Control;
    }
    // Walks the controls in the form's list order, which stays the order of adding even when tab
    // numbers change, as the expected strings show.
    std::string Orders() const {
        std::string s;
        for (int i = 0; i < Form->ControlCount(); ++i)
            s += Form->Controls(i)->Name() + "=" + std::to_string(Form->Controls(i)->TabOrder()) +
                 " ";
        return s;
    }
    // The controls that the Tab key visits from the focused one, in order.
    std::string TabWalk(int Presses) {
        // Each press sends Tab to whatever widget has focus, then looks up which control now owns
        // that widget; a press that lands on no control of the form adds no name.
        std::string s;
        for (int i = 0; i < Presses; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            for (int c = 0; c < Form->ControlCount(); ++c)
                if (static_cast<TWinControl*>(Form->Controls(c))->Handle() ==
                    QApplication::focusWidget())
                    s += Form->Controls(c)->Name() + " ";
        }
        return s;
    }
    std::unique_ptr<TForm> Form;
    TScrollBox* Box;
    TMemo* Memo;
    TButton* First;
    TButton* Second;
};

TEST_F(TabOrder, NumbersFollowTheListAndMovingOneShiftsTheOthers) {
    EXPECT_EQ(Orders(), "Box=0 Memo=1 First=2 Second=3 ");
    // Moving Second to 0 pushes the others back by one while keeping their order among themselves.
    Second->SetTabOrder(0);
    EXPECT_EQ(Orders(), "Box=1 Memo=2 First=3 Second=0 ");
    // 99 is past the last place, so Box takes 3, and Memo and First move up to fill the gap.
    Box->SetTabOrder(99); // past the end: last
    EXPECT_EQ(Orders(), "Box=3 Memo=1 First=2 Second=0 ");
    // -5 is below 0, so Memo takes 0.
    Memo->SetTabOrder(-5); // below 0: first
    EXPECT_EQ(Orders(), "Box=3 Memo=0 First=2 Second=1 ");
    // Removing Second, which had 1, closes the gap: Box 3 becomes 2 and First 2 becomes 1.
    delete Second;
    EXPECT_EQ(Orders(), "Box=2 Memo=0 First=1 ");
    // A number given before the control has a parent is its place once it has one.
    auto* late = new TButton(Form.get());
    late->SetName("Late");
    late->SetTabOrder(0);
    EXPECT_EQ(late->TabOrder(), 0);
    late->SetParent(Form.get());
    EXPECT_EQ(Orders(), "Box=3 Memo=1 First=2 Late=0 ");
}

TEST_F(TabOrder, TheTabKeyFollowsTabOrderAndSkipsControlsThatAreNoTabStop) {
    // A scroll box is no tab stop by default, so the first walk passes over it.
    EXPECT_FALSE(Box->TabStop());
    EXPECT_TRUE(Memo->TabStop());
    EXPECT_TRUE(First->TabStop());
    // Reversed against the order of creation, so the widgets' own order cannot pass for it.
    Second->SetTabOrder(0);
    First->SetTabOrder(1);
    Memo->SetTabOrder(2);
    Box->SetTabOrder(3);
    Form->Show();
    QApplication::setActiveWindow(Form->Handle());
    Second->Handle()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), Second->Handle());
    // From Second: First, Memo, then past Box and around to Second and First again.
    EXPECT_EQ(TabWalk(4), "First Memo Second First ");

    Box->SetTabStop(true);
    Second->Handle()->setFocus();
    EXPECT_EQ(TabWalk(4), "First Memo Box Second ");

    // A control that goes leaves the others in their order; one that comes goes last.
    delete Memo;
    // With Memo gone, Box follows First directly.
    EXPECT_EQ(TabWalk(3), "First Box Second ");
    Add(new TButton(Form.get()), "Late");
    // A control added later takes the last place, after Box, before the walk wraps to Second.
    EXPECT_EQ(TabWalk(4), "First Box Late Second ");
}

// ---------------------------------------------------------------- form and application

TEST(Form, OuterBoundsIncludeTheFrameAndTheWindowFollowsThem) {
    TForm form(nullptr);
    EXPECT_FALSE(form.Visible());
    // These are the outer bounds; the widget holds only the client area, BorderWidth smaller on
    // each side and CaptionHeight lower at the top.
    form.SetBounds(200, 99, 435, 323);
    form.SetCaption("Form1");
    QWidget* w = form.Handle();
    EXPECT_EQ(w->windowTitle(), QString("Form1"));
    EXPECT_TRUE(w->isWindow());
    form.Show();
    EXPECT_TRUE(w->isVisible());
    // Lets the show and geometry events be handled before the geometry is read.
    QApplication::processEvents();
    EXPECT_EQ(w->geometry(),
              QRect(200 + TForm::BorderWidth, 99 + TForm::BorderWidth + TForm::CaptionHeight,
                    435 - 2 * TForm::BorderWidth,
                    323 - 2 * TForm::BorderWidth - TForm::CaptionHeight));
    // Showing, and the window system's frame, leave the bounds as they were set.
    EXPECT_EQ(form.BoundsRect().Left, 200);
    EXPECT_EQ(form.BoundsRect().Top, 99);
    EXPECT_EQ(form.Width(), 435);
    EXPECT_EQ(form.Height(), 323);
    EXPECT_EQ(form.ClientWidth(), w->width());
    EXPECT_EQ(form.ClientHeight(), w->height());

    // Resized from outside, as by the window manager: the bounds follow the window.
    w->setGeometry(300, 250, 500, 400);
    QApplication::processEvents();
    EXPECT_EQ(form.Left(), 300 - TForm::BorderWidth);
    EXPECT_EQ(form.Top(), 250 - TForm::BorderWidth - TForm::CaptionHeight);
    EXPECT_EQ(form.Width(), 500 + 2 * TForm::BorderWidth);
    EXPECT_EQ(form.Height(), 400 + 2 * TForm::BorderWidth + TForm::CaptionHeight);
    form.Hide();
    EXPECT_FALSE(w->isVisible());
}

TEST(Form, ChildrenTakeTheFormsFontUntilGivenTheirOwn) {
    TForm form(nullptr);
    auto* memo = new TMemo(&form);
    memo->SetParent(&form);
    auto* button = new TButton(&form);
    button->SetParent(&form);
    TFont big;
    big.SetName("Liberation Serif");
    // A negative height is a pixel size: -20 becomes a 20-pixel font on both widgets.
    big.SetHeight(-20);
    form.SetFont(big);
    EXPECT_TRUE(memo->ParentFont());
    EXPECT_EQ(memo->Font(), big);
    EXPECT_EQ(button->Font(), big);
    EXPECT_EQ(memo->Handle()->font().pixelSize(), 20);
    EXPECT_EQ(button->Handle()->font().pixelSize(), 20);
    TFont own;
    own.SetHeight(-9);
    // A control given its own font keeps it when the form's font changes later; the memo still
    // follows the form.
    button->SetFont(own);
    form.SetFont(TFont());
    EXPECT_EQ(memo->Font(), TFont());
    EXPECT_EQ(button->Font(), own);
}

TEST(Form, ImageIsTheClientAreaWithItsChildren) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 208, 128);
    form.SetColor(clRed);
    auto* memo = new TMemo(&form);
    memo->SetParent(&form);
    memo->SetBounds(50, 40, 60, 30);
    memo->SetColor(clLime);
    form.Show();
    QApplication::processEvents();
    // Outer bounds of 208 by 128 give a 200 by 100 client image, the frame taking 8 in width and
    // 28 in height.
    const TBitmap image = form.GetFormImage();
    ASSERT_FALSE(image.Empty());
    EXPECT_EQ(image.Width(), 200);
    EXPECT_EQ(image.Height(), 100);
    // (5, 5) is the form's own red; (80, 55) lies inside the memo at x 50 to 110 and y 40 to 70,
    // so it is lime.
    EXPECT_EQ(QColor(image.Image()->pixel(5, 5)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(image.Image()->pixel(80, 55)), QColor(0, 255, 0));
    const std::string file = ::testing::TempDir() + "form-image.png";
    image.SaveToFile(file);
    QImage back(QString::fromStdString(file));
    EXPECT_EQ(back.size(), QSize(200, 100));
    // Saving into a folder that does not exist throws Exception.
    EXPECT_THROW(image.SaveToFile("/nonexistent-folder/x.png"), Exception);
}

// Overrides ClassName so the test can tell that CreateForm built the type the pointer names.
class Forms : public TForm {
public:
    using TForm::TForm;
    const char* ClassName() const override { return "TForms"; }
};

TEST(Application, FirstFormCreatedIsTheMainForm) {
    TApplication app;
    Forms* first = nullptr;
    TForm* second = nullptr;
    // The form's class follows the pointer's type; the first form created becomes MainForm, and
    // each form is owned by the application.
    app.CreateForm(first);
    app.CreateForm(second);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->ClassName(), "TForms");
    EXPECT_EQ(app.MainForm(), first);
    EXPECT_EQ(first->Owner(), &app);
    EXPECT_EQ(second->Owner(), &app);
    // Closing another form hides it and ends nothing.
    second->Show();
    // Closing a form that is not the main form hides it and leaves the application running.
    second->Close();
    EXPECT_FALSE(second->Visible());
    EXPECT_FALSE(app.Terminated());
    // Destroying the main form clears MainForm.
    delete first;
    EXPECT_EQ(app.MainForm(), nullptr);
}

TEST(Application, RunEndsWhenTheMainFormsButtonClosesIt) {
    TApplication app;
    TForm* form = nullptr;
    app.CreateForm(form);
    auto* close = new TButton(form);
    close->SetParent(form);
    close->OnClick = [form](TObject*) { form->Close(); };
    // Run blocks in its event loop, so the click is queued to fire once the loop is running; it
    // closes the main form, which ends Run.
    QTimer::singleShot(0, [close] {
        QTest::mouseClick(close->Handle(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    });
    app.Run();
    EXPECT_TRUE(app.Terminated());
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(form->Handle()->isVisible());
    // Once terminated, Run returns at once.
    app.Run();
}

TEST(Application, RunEndsWhenTheWindowManagerClosesTheMainForm) {
    TApplication app;
    TForm* form = nullptr;
    app.CreateForm(form);
    bool shownDuringRun = false;
    QTimer::singleShot(0, [&] {
        // Records that Run showed the main form before the timer fired.
        shownDuringRun = form->Handle()->isVisible();
        form->Handle()->close(); // what the window manager's close button does
    });
    app.Run();
    EXPECT_TRUE(shownDuringRun);
    EXPECT_TRUE(app.Terminated());
    EXPECT_FALSE(form->Visible());
}

TEST(Application, RunWithoutAMainFormReturns) {
    TApplication app;
    // With no main form Run returns without setting Terminated.
    app.Run();
    EXPECT_FALSE(app.Terminated());
}

} // namespace
