// Markup laid out in a box whose geometry and properties the input chooses, then used as a
// reader would: presses, keys, a reflow at a new width, and a screen reader's questions and
// actions. Handlers that lay the page out again from inside a press or a selection change
// are assigned when the input asks for them.
//
// An input is: one byte for each entry of Properties (in order), then action bytes up to the
// first "\n" (at most MaxActions of them), then the markup, split into lines at "\n". A new
// property takes one more entry at the end of Properties.

#include "FuzzSupport.h"

#include <LayoutBox/Toolkit.h>

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <climits>
#include <cstddef>
#include <functional>
#include <vector>

namespace {

// The ends of the ranges, taken by the highest byte values; the rest are ordinary values.
int Pick(std::uint8_t Byte, int Base, int Step, std::initializer_list<int> Extremes) {
    const int ordinary = 256 - static_cast<int>(Extremes.size());
    if (Byte < ordinary)
        return Base + Byte * Step;
    return *(Extremes.begin() + (Byte - ordinary));
}

// Handlers a pass or a press may run, as the flags byte chooses.
struct THandlers {
    bool RebuildOnWord = false;
    bool RebuildOnSelection = false;
    bool SelectionFromPass = false;
    int Rebuilds = 0; // handlers lay the page out again at most this often an input
};
THandlers Handlers;

void Rebuild(layout::TLayoutBox& Box) {
    if (Handlers.Rebuilds-- > 0)
        Box.BuildLayout();
}

void SelectionHandler(layout::TLayoutBox& Box) {
    Box.OnSelectionChange = [&Box](layout::TLayoutLabel*) {
        if (Handlers.RebuildOnSelection)
            Rebuild(Box);
    };
}

struct TProperty {
    std::function<void(layout::TLayoutBox&, std::uint8_t)> Set;
};
const TProperty Properties[] = {
    // Width of the box.
    {[](layout::TLayoutBox& b, std::uint8_t v) {
        b.SetBounds(0, 0, Pick(v, 8, 4, {0, 1, 32767, INT_MAX}), 129);
    }},
    {[](layout::TLayoutBox& b, std::uint8_t v) {
        b.SetLeftMargin(Pick(v, 0, 1, {1 << 30, INT_MAX}));
    }},
    {[](layout::TLayoutBox& b, std::uint8_t v) {
        b.SetTopMargin(Pick(v, 0, 1, {(1 << 30) - 20, INT_MAX}));
    }},
    {[](layout::TLayoutBox& b, std::uint8_t v) {
        b.SetLineHeight(Pick(v, 0, 1, {32767, INT_MAX / 3 + 1, INT_MAX}));
    }},
    // Flags: word wrap, selecting and clicking, the handlers, dictionary word breaks.
    {[](layout::TLayoutBox& b, std::uint8_t v) {
        b.SetWordWrap(v & 1);
        b.SetWordBreaks(v & 64 ? layout::wbDictionary : layout::wbSpaces);
        b.SetSelectEnable(v & 2);
        b.SetClickEnable(v & 4);
        Handlers.RebuildOnWord = v & 8;
        Handlers.RebuildOnSelection = v & 16;
        Handlers.SelectionFromPass = v & 32;
    }},
};
constexpr std::size_t MaxActions = 48;

void SendKey(QWidget* Widget, int Key, Qt::KeyboardModifiers Modifiers) {
    QKeyEvent press(QEvent::KeyPress, Key, Modifiers);
    QKeyEvent release(QEvent::KeyRelease, Key, Modifiers);
    QApplication::sendEvent(Widget, &press);
    QApplication::sendEvent(Widget, &release);
}

// The screen reader: every child's name, role, state and actions; Press on one of them.
void AskAccessible(layout::TLayoutBox& Box, int Pressed) {
    QAccessibleInterface* doc = QAccessible::queryAccessibleInterface(Box.Handle());
    if (!doc)
        return;
    const int count = doc->childCount();
    for (int i = 0; i < count; ++i) {
        QAccessibleInterface* child = doc->child(i);
        if (!child)
            continue;
        (void)child->text(QAccessible::Name);
        (void)child->role();
        (void)child->state();
        (void)child->rect();
        (void)doc->indexOfChild(child);
        if (QAccessibleActionInterface* actions = child->actionInterface())
            (void)actions->actionNames();
    }
    (void)doc->focusChild();
    if (count > 0) {
        QAccessibleInterface* child = doc->child(Pressed % count);
        if (child && child->actionInterface())
            child->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
}

struct TKey {
    int Key;
    Qt::KeyboardModifiers Modifiers;
};
const TKey Keys[] = {
    {Qt::Key_Left, Qt::NoModifier},      {Qt::Key_Right, Qt::NoModifier},
    {Qt::Key_Up, Qt::NoModifier},        {Qt::Key_Down, Qt::NoModifier},
    {Qt::Key_Home, Qt::NoModifier},      {Qt::Key_End, Qt::NoModifier},
    {Qt::Key_Home, Qt::ControlModifier}, {Qt::Key_End, Qt::ControlModifier},
    {Qt::Key_PageUp, Qt::NoModifier},    {Qt::Key_PageDown, Qt::NoModifier},
    {Qt::Key_Space, Qt::NoModifier},     {Qt::Key_Return, Qt::NoModifier},
    {Qt::Key_A, Qt::ControlModifier},    {Qt::Key_C, Qt::ControlModifier},
};
constexpr int KeyCount = sizeof(Keys) / sizeof(Keys[0]);

// One action byte: the low part chooses what, the rest where.
void Act(layout::TLayoutBox& Box, std::uint8_t Byte) {
    constexpr int Ops = KeyCount + 4;
    const int op = Byte % Ops;
    const int arg = Byte / Ops;
    if (op < KeyCount) {
        SendKey(Box.Handle(), Keys[op].Key, Keys[op].Modifiers);
    } else if (op == KeyCount || op == KeyCount + 1) {
        const int count = Box.ControlCount();
        if (count > 0)
            fuzz::PressChild(Box, arg * 131 % count, op == KeyCount + 1);
    } else if (op == KeyCount + 2) {
        // A new width, then the reflow the resize would bring once it settles.
        Box.SetBounds(0, 0, 24 + arg * 24, Box.Height());
        Box.Reflow();
    } else {
        AskAccessible(Box, arg);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    layout::TLayoutBox& box = fuzz::Box();
    static const bool accessible = [] {
        // As a screen reader's bridge has it: accessibility on, its events taken here.
        QAccessible::installUpdateHandler([](QAccessibleEvent*) {});
        QAccessible::setActive(true);
        return true;
    }();
    (void)accessible;

    std::size_t at = 0;
    for (const TProperty& p : Properties)
        p.Set(box, at < Size ? Data[at++] : 0);
    const std::size_t actionsStart = at;
    while (at < Size && Data[at] != '\n' && at - actionsStart < MaxActions)
        ++at;
    const std::size_t actionsEnd = at;
    if (at < Size && Data[at] == '\n')
        ++at;

    Handlers.Rebuilds = 2;
    box.OnWordClick = nullptr;
    if (Handlers.RebuildOnWord)
        box.OnWordClick = [&box](tk::TObject*, tk::TMouseButton, tk::TShiftState, int, int,
                                 const std::string&) { Rebuild(box); };
    box.OnIconClick = [&box](tk::TObject*, layout::TLayoutIconType, const std::string&) {
        Rebuild(box);
    };
    SelectionHandler(box);
    box.OnLayoutStep = nullptr;
    if (Handlers.SelectionFromPass)
        // Put in place by the pass itself, so that Reflow's giving back calls it.
        box.OnLayoutStep = [&box](const layout::TLayoutStepInfo&) { SelectionHandler(box); };

    box.Lines().Clear();
    for (const auto& line : fuzz::Lines(Data + at, Size - at))
        box.Lines().Add(line);
    box.BuildLayout();
    for (std::size_t i = actionsStart; i < actionsEnd; ++i)
        Act(box, Data[i]);
    // What the actions queued (the settled size after a new width) runs now; repaints, which
    // the markup target covers, are left to wait.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    box.ClearLayout();
    box.OnLayoutStep = nullptr;
    box.OnSelectionChange = nullptr;
    return 0;
}
