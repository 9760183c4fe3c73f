// The box without a mouse: one Tab stop, a focus mark that the arrows move through the items in
// reading order, Space and Enter as a press, Ctrl+A and Ctrl+C, and the text a copy takes.

#include "Layout.h"
#include "ReadingOrder.h"

#include "Clipboard.h"
#include "StringGrid.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace layout {

using namespace tk;

TReadingOrder& TLayoutBox::Order() {
    if (!FOrder)
        FOrder = std::make_unique<TReadingOrder>(*this);
    return *FOrder;
}

void TLayoutBox::ChildrenChanged() {
    if (FOrder)
        FOrder.reset();
}

void TLayoutBox::ChildBoundsChanged(TControl* Child, const TRect* Old) {
    TScrollBox::ChildBoundsChanged(Child, Old);
    ChildrenChanged();
}

void TLayoutBox::ChildVisibleChanged(TControl* Child) {
    if (FOrder)
        FOrder->VisibilityChanged(Child);
    if (AccessibilityActive())
        NotifyAccessible(*this, Child, Child->Visible() ? aeShown : aeHidden);
}

bool TLayoutBox::TakesKeys(const TControl* Item) {
    return Item->Visible() && Item->Enabled() &&
           (dynamic_cast<const TLayoutLabel*>(Item) || dynamic_cast<const TLayoutIcon*>(Item));
}

void TLayoutBox::UpdateTabStop() {
    // Usually the first child already answers.
    bool any = false;
    for (int i = 0; i < ControlCount() && !any; ++i)
        any = dynamic_cast<TLayoutLabel*>(Controls(i)) || dynamic_cast<TLayoutIcon*>(Controls(i));
    if (any != TabStop())
        SetTabStop(any);
}

TControl* TLayoutBox::FirstInView() {
    const int x = ScrollOffsetX(), y = ScrollOffsetY();
    const TRect view{x, y, x + ClientWidthOf(), y + ClientHeightOf()};
    // Items that start in view come first; one that only reaches into it from above will do
    // when nothing else is there.
    TControl* best = nullptr;
    TControl* partly = nullptr;
    auto earlier = [](TControl* a, TControl* b) {
        return !b || std::make_tuple(a->Top(), a->Left(), a->ZOrder()) <
                         std::make_tuple(b->Top(), b->Left(), b->ZOrder());
    };
    for (TControl* c : ControlsInRect(view)) {
        if (!TakesKeys(c) || !c->BoundsRect().Intersects(view))
            continue;
        if (c->Top() >= view.Top && earlier(c, best))
            best = c;
        else if (earlier(c, partly))
            partly = c;
    }
    return best ? best : partly;
}

TControl* TLayoutBox::FocusedItem() {
    TControl* mark = FMark.Get();
    if (mark && mark->Parent() == this && TakesKeys(mark))
        return mark;
    mark = FirstInView();
    FMark = TComponentRef<TControl>(mark);
    return mark;
}

void TLayoutBox::MoveMark(TControl* Item) {
    if (TControl* old = FMark.Get(); old && old->Parent() == this)
        InvalidateRect(old->BoundsRect());
    FMark = TComponentRef<TControl>(Item);
    if (!Item)
        return;
    InvalidateRect(Item->BoundsRect());
    if (Focused() && AccessibilityActive())
        NotifyAccessible(*this, Item, aeFocus);
}

void TLayoutBox::ScrollIntoView(const TControl* Item) {
    int x = ScrollOffsetX(), y = ScrollOffsetY();
    const int w = ClientWidthOf(), h = ClientHeightOf();
    const TRect r = Item->BoundsRect();
    // The item's top-left corner wins when it is larger than the view.
    if (r.Right > x + w)
        x = r.Right - w;
    if (r.Left < x)
        x = r.Left;
    if (r.Bottom > y + h)
        y = r.Bottom - h;
    if (r.Top < y)
        y = r.Top;
    if (x != ScrollOffsetX() || y != ScrollOffsetY())
        ScrollTo(x, y);
}

void TLayoutBox::ChildPressing(TControl* Child) {
    if (!TakesKeys(Child))
        return;
    FShowMark = false;
    MoveMark(Child);
    if (!Focused())
        SetFocus();
}

void TLayoutBox::FocusChanged(bool Focused, bool ByKeyboard) {
    if (ByKeyboard)
        FShowMark = true;
    if (Focused)
        MoveMark(FocusedItem());
    else if (TControl* mark = FMark.Get(); mark && mark->Parent() == this)
        InvalidateRect(mark->BoundsRect());
}

void TLayoutBox::PaintOverlay(TCanvas& Canvas, const TRect& ContentRect) {
    if (!FShowMark || !Focused())
        return;
    TControl* mark = FMark.Get();
    if (!mark || mark->Parent() != this || !TakesKeys(mark))
        return;
    const TRect r = mark->BoundsRect();
    if (r.Intersects(ContentRect))
        Canvas.DrawFocusRect(r.Left, r.Top, r.Right, r.Bottom);
}

void TLayoutBox::PressItem(TControl* Item, TShiftState Shift) {
    // The handlers may lay the page out again or free the box: nothing is touched afterwards
    // but through these references.
    TComponentRef<TLayoutBox> self(this);
    if (auto* icon = dynamic_cast<TLayoutIcon*>(Item)) {
        icon->HandleClick();
    } else {
        // A left press on the word's centre, in the label's own coordinates.
        Item->HandlePress(mbLeft, Shift, Item->Width() / 2, Item->Height() / 2);
    }
    if (!self)
        return;
    // A word that hid itself, or a new page, leaves the mark where the view is.
    if (TControl* mark = FMark.Get(); !mark || !TakesKeys(mark))
        MoveMark(FirstInView());
}

namespace {
int CentreX(const TControl* C) {
    return C->Left() + C->Width() / 2;
}
} // namespace

bool TLayoutBox::KeyDown(int Key, TShiftState Shift) {
    const bool ctrl = Shift.Contains(ssCtrl);
    if (!FShowMark) {
        FShowMark = true;
        if (TControl* mark = FMark.Get(); mark && mark->Parent() == this)
            InvalidateRect(mark->BoundsRect());
    }
    if (ctrl && Key == 'A') {
        SelectAll();
        return true;
    }
    if (ctrl && Key == 'C') {
        SetClipboardText(SelectedText());
        return true;
    }
    if (Key == VK_PRIOR || Key == VK_NEXT) {
        const int page = std::max(1, ClientHeightOf());
        VertScrollBar().SetPosition(VertScrollBar().Position() + (Key == VK_NEXT ? page : -page));
        MoveMark(FirstInView());
        return true;
    }
    TControl* mark = FocusedItem();
    if (!mark)
        return Key == VK_SPACE || Key == VK_RETURN || Key == VK_LEFT || Key == VK_RIGHT ||
               Key == VK_UP || Key == VK_DOWN || Key == VK_HOME || Key == VK_END;
    if (Key == VK_SPACE || Key == VK_RETURN) {
        ScrollIntoView(mark);
        PressItem(mark, Shift);
        return true;
    }

    TReadingOrder& order = Order();
    const int n = order.Count();
    const int here = order.PositionOf(mark);
    auto keyItem = [&](int p) { return p >= 0 && p < n && TakesKeys(order.At(p)); };
    int target = -1;
    switch (Key) {
    case VK_LEFT:
        for (int p = here - 1; p >= 0 && target < 0; --p)
            if (keyItem(p))
                target = p;
        break;
    case VK_RIGHT:
        for (int p = here + 1; p < n && target < 0; ++p)
            if (keyItem(p))
                target = p;
        break;
    case VK_HOME:
    case VK_END:
        if (ctrl) {
            if (Key == VK_HOME)
                for (int p = 0; p < n && target < 0; ++p)
                    target = keyItem(p) ? p : -1;
            else
                for (int p = n - 1; p >= 0 && target < 0; --p)
                    target = keyItem(p) ? p : -1;
        } else {
            // The row is the run of items with the mark's top.
            const int top = mark->Top();
            const int dir = Key == VK_HOME ? -1 : 1;
            target = here;
            for (int p = here + dir; p >= 0 && p < n && order.At(p)->Top() == top; p += dir)
                if (keyItem(p))
                    target = p;
        }
        break;
    case VK_UP:
    case VK_DOWN: {
        // The nearest row above or below that holds an item for the keyboard, and in it the
        // item nearest in x.
        const int dir = Key == VK_DOWN ? 1 : -1;
        int p = here + dir;
        while (p >= 0 && p < n && (order.At(p)->Top() == mark->Top() || !keyItem(p)))
            p += dir;
        if (p < 0 || p >= n)
            break;
        const int rowTop = order.At(p)->Top();
        const int x = CentreX(mark);
        long long bestDistance = LLONG_MAX;
        for (; p >= 0 && p < n && order.At(p)->Top() == rowTop; p += dir) {
            if (!keyItem(p))
                continue;
            const long long d = std::llabs(static_cast<long long>(CentreX(order.At(p))) - x);
            // Ties go to the item further left.
            if (d < bestDistance || (d == bestDistance && dir < 0)) {
                bestDistance = d;
                target = p;
            }
        }
        break;
    }
    default:
        return false;
    }
    if (target >= 0) {
        TControl* item = order.At(target);
        ScrollIntoView(item);
        MoveMark(item);
    }
    return true;
}

void TLayoutBox::SelectAll() {
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* label = dynamic_cast<TLayoutLabel*>(Controls(i)))
            label->SetSelected(true);
}

std::string TLayoutBox::SelectedText() {
    TReadingOrder& order = Order();
    bool anySelected = false;
    for (int p = 0; p < order.Count() && !anySelected; ++p)
        if (auto* label = dynamic_cast<TLayoutLabel*>(order.At(p)))
            anySelected = label->Visible() && label->Selected();
    std::string text;
    bool rowStarted = false, first = true;
    int rowTop = 0;
    const TControl* last = nullptr;
    auto put = [&](TControl* item, const std::string& piece, bool ownLines, bool joins = false) {
        if (!first && (ownLines || !rowStarted || item->Top() != rowTop))
            text += '\n';
        else if (!first && !joins)
            text += ' ';
        text += piece;
        first = false;
        rowStarted = !ownLines;
        rowTop = item->Top();
        last = item;
    };
    for (int p = 0; p < order.Count(); ++p) {
        TControl* item = order.At(p);
        if (!item->Visible())
            continue;
        if (auto* label = dynamic_cast<TLayoutLabel*>(item)) {
            // The words cut from one token join again, when both are copied.
            if (!anySelected || label->Selected())
                put(item, label->ShownText(), false,
                    label->FJoinsPrevious && p > 0 && last == order.At(p - 1));
        } else if (auto* grid = dynamic_cast<TStringGrid*>(item); grid && !anySelected) {
            std::string rows;
            for (int r = 0; r < grid->RowCount(); ++r) {
                if (r > 0)
                    rows += '\n';
                for (int c = 0; c < grid->ColCount(); ++c)
                    rows += (c > 0 ? "\t" : "") + grid->Cells(c, r);
            }
            put(item, rows, true);
        }
    }
    return text;
}

} // namespace layout
