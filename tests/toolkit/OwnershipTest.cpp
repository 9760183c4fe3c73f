// Windowed controls whose widgets sit in a Qt program's own windows: whichever goes first, the
// Qt window (deleting the widgets in it) or the control (freeing its widget), nothing is freed
// twice and nothing dangles. Run under AddressSanitizer, a slip is a reported error.

#include <LayoutBox/Toolkit.h>

#include "SyntheticInput.h"

#include <QApplication>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace {

using namespace tk;

struct ControlCase {
    const char* Name;
    std::function<std::unique_ptr<TWinControl>()> Make;
};

void PrintTo(const ControlCase& c, std::ostream* os) {
    *os << c.Name;
}

// A scroll box holding a word, a grid and a button: the grid's and the button's widgets are Qt
// children of the box's, so they go when it goes.
std::unique_ptr<TWinControl> MakeFilledScrollBox() {
    auto box = std::make_unique<TScrollBox>(nullptr);
    auto* label = new TLabel(box.get());
    label->SetParent(box.get());
    label->SetCaption("word");
    auto* grid = new TStringGrid(box.get());
    grid->SetParent(box.get());
    grid->SetBounds(0, 30, 200, 80);
    auto* button = new TButton(box.get());
    button->SetParent(box.get());
    button->SetTop(120);
    return box;
}

const ControlCase Cases[] = {
    {"TWinControl", [] { return std::make_unique<TWinControl>(nullptr); }},
    {"TScrollBox", [] { return std::make_unique<TScrollBox>(nullptr); }},
    {"TScrollBoxWithChildren", MakeFilledScrollBox},
    {"TStringGrid", [] { return std::make_unique<TStringGrid>(nullptr); }},
    {"TMemo", [] { return std::make_unique<TMemo>(nullptr); }},
    {"TButton", [] { return std::make_unique<TButton>(nullptr); }},
    {"TForm", [] { return std::make_unique<TForm>(nullptr); }},
};

// Everything a program may still do with a control whose widget is gone.
void UseWithoutWidget(TWinControl& Control) {
    Control.SetBounds(5, 6, 150, 90);
    Control.SetCaption("still here");
    TFont font = Control.Font();
    font.SetHeight(-20);
    Control.SetFont(font);
    Control.SetColor(clRed);
    Control.SetVisible(false);
    Control.SetVisible(true);
    Control.SetTabStop(true);
    Control.Invalidate();
    Control.Repaint();
    auto* label = new TLabel(&Control);
    label->SetParent(&Control);
    label->SetCaption("late");
    auto* grid = new TStringGrid(&Control);
    grid->SetParent(&Control);
    grid->SetCells(1, 1, "cell");
    EXPECT_EQ(Control.ControlAtPos(label->Left() + 1, label->Top() + 1), label);
    SendMouseClick(Control, 1, 1);
    if (auto* box = dynamic_cast<TScrollBox*>(&Control)) {
        box->ScrollTo(10, 10);
        box->UpdateScrollRange();
        EXPECT_EQ(box->VertScrollBar().Position(), 0);
        EXPECT_GE(box->VertScrollBar().Range(), grid->Top() + grid->Height());
    }
    if (auto* g = dynamic_cast<TStringGrid*>(&Control)) {
        g->SetColCount(8);
        g->SetLeftCol(3);
        g->SetCells(2, 2, "x");
        g->SetScrollBars(ssNone);
        EXPECT_EQ(g->Cells(2, 2), "x");
    }
    if (auto* memo = dynamic_cast<TMemo*>(&Control)) {
        memo->Lines().Add("a line");
        EXPECT_EQ(memo->Lines().Count(), 1);
    }
    QApplication::processEvents();
}

class Ownership : public ::testing::TestWithParam<ControlCase> {};

TEST_P(Ownership, WindowFirstLeavesTheControlWithoutAWidget) {
    // The control is declared before the window, so the window goes first.
    std::unique_ptr<TWinControl> control = GetParam().Make();
    QPointer<QWidget> widget;
    {
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        column->addWidget(control->Handle());
        widget = control->Handle();
        window.resize(300, 200);
        window.show();
        QApplication::processEvents();
        ASSERT_TRUE(widget);
        EXPECT_EQ(widget->parentWidget(), &window);
    }
    EXPECT_FALSE(widget) << "Qt deletes the widget with its window";
    EXPECT_EQ(control->Handle(), nullptr);
    EXPECT_EQ(control->ClientWidget(), nullptr);
    for (int i = 0; i < control->ControlCount(); ++i) {
        if (auto* child = dynamic_cast<TWinControl*>(control->Controls(i))) {
            EXPECT_EQ(child->Handle(), nullptr) << child->ClassName();
        }
    }
    UseWithoutWidget(*control);
    control.reset();
    QApplication::processEvents();
}

TEST_P(Ownership, ControlFirstFreesItsWidgetOutOfTheWindow) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    std::unique_ptr<TWinControl> control = GetParam().Make();
    column->addWidget(control->Handle());
    window.show();
    QApplication::processEvents();
    QPointer<QWidget> widget = control->Handle();
    control.reset();
    EXPECT_FALSE(widget) << "the control frees its widget";
    EXPECT_EQ(column->count(), 0) << "and the window's layout lets it go";
    window.resize(320, 240);
    QApplication::processEvents();
}

INSTANTIATE_TEST_SUITE_P(Controls, Ownership, ::testing::ValuesIn(Cases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(Ownership, ChildControlFreedAfterItsParentsWidgetWent) {
    // The child's widget went with the parent's; freeing the child then touches neither.
    auto box = std::make_unique<TScrollBox>(nullptr);
    auto grid = std::make_unique<TStringGrid>(nullptr);
    grid->SetParent(box.get());
    {
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        column->addWidget(box->Handle());
    }
    EXPECT_EQ(grid->Handle(), nullptr);
    EXPECT_EQ(grid->Parent(), box.get());
    grid.reset();
    EXPECT_EQ(box->ControlCount(), 0);
    box.reset();
}

} // namespace

namespace {
// Handlers let go of what they hold when the application ends, even those of an object that
// outlives it; the object can still clear its slot afterwards.
TEST(OwnershipDeathTest, HandlersAreReleasedWhenTheApplicationEnds) {
    EXPECT_EXIT(
        {
            auto token = std::make_shared<int>(1);
            const std::weak_ptr<int> watch = token;
            auto* survivor = new TEventSlot<TNotifyEvent>;
            *survivor = [token](TObject*) {};
            token.reset();
            const bool heldBefore = !watch.expired() && static_cast<bool>(*survivor);
            tk::Application().Finalize();
            const bool released = watch.expired() && !*survivor && !survivor->Get();
            delete survivor;
            std::_Exit(heldBefore && released ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
} // namespace
