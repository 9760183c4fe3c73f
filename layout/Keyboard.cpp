// The box without a mouse: one Tab stop, a focus mark that the arrows move through the items in
// reading order, Space and Enter as a press, Ctrl+A and Ctrl+C, and the text a copy takes.

#include <LayoutBox/Layout.h>

#include "LayoutBoxState.h"
#include "ReadingOrder.h"

#include <LayoutBox/Clipboard.h>
#include <LayoutBox/StringGrid.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace layout {

using namespace tk;

namespace {
// Relative luminance and contrast ratio of two colours, as accessibility guidelines define
// them.
double Luminance(TColor Color) {
    const TColor rgb = ColorToRGB(Color);
    auto channel = [](int V) {
        const double c = V / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(GetRValue(rgb)) + 0.7152 * channel(GetGValue(rgb)) +
           0.0722 * channel(GetBValue(rgb));
}
// Black or white, whichever stands out more against Color: one of them always reaches 4.5:1.
TColor OutlineAgainst(TColor Color) {
    const double l = Luminance(Color);
    return (l + 0.05) / 0.05 >= 1.05 / (l + 0.05) ? clBlack : clWhite;
}
// A ring one pixel wide just inside R.
void Ring(TCanvas& Canvas, const TRect& R, TColor Color) {
    Canvas.FillRect(R.Left, R.Top, R.Right, R.Top + 1, Color);
    Canvas.FillRect(R.Left, R.Bottom - 1, R.Right, R.Bottom, Color);
    Canvas.FillRect(R.Left, R.Top, R.Left + 1, R.Bottom, Color);
    Canvas.FillRect(R.Right - 1, R.Top, R.Right, R.Bottom, Color);
}
} // namespace

bool TLayoutBox::TakesKeys(const TControl* Item) {
    // An item with nothing to see (a label of no width) takes no keys.
    if (!TReadingOrder::Counts(Item) || !Item->Enabled())
        return false;
    if (auto* grid = dynamic_cast<const TStringGrid*>(Item))
        return grid->RowCount() > 0 && grid->ColCount() > 0;
    return dynamic_cast<const TLayoutLabel*>(Item) || dynamic_cast<const TLayoutIcon*>(Item);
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
    TControl* mark = FState->FMark.Get();
    if (mark && mark->Parent() == this && TakesKeys(mark))
        return mark;
    mark = FirstInView();
    FState->FMark = TComponentRef<TControl>(mark);
    return mark;
}

void TLayoutBox::MoveMark(TControl* Item, int Row, int Col) {
    if (TControl* old = FState->FMark.Get(); old && old->Parent() == this)
        InvalidateRect(old->BoundsRect());
    FState->FMark = TComponentRef<TControl>(Item);
    auto* grid = dynamic_cast<TStringGrid*>(Item);
    if (grid) {
        FState->FMarkRow = std::clamp(Row, 0, std::max(0, grid->RowCount() - 1));
        FState->FMarkCol = std::clamp(Col, 0, std::max(0, grid->ColCount() - 1));
    }
    UpdateCellMark();
    if (!Item)
        return;
    InvalidateRect(Item->BoundsRect());
    if (Focused() && AccessibilityActive()) {
        if (grid)
            NotifyAccessibleCell(*grid, FState->FMarkRow, FState->FMarkCol);
        else
            NotifyAccessible(*this, Item, aeFocus);
    }
}

void TLayoutBox::UpdateCellMark() {
    TControl* mark = FState->FMark.Get();
    auto* grid = mark && mark->Parent() == this ? dynamic_cast<TStringGrid*>(mark) : nullptr;
    if (TControl* had = FState->FCellMarked.Get(); had && had != grid)
        static_cast<TStringGrid*>(had)->SetCellMark(-1, -1, clBlack, clBlack);
    FState->FCellMarked = TComponentRef<TControl>(nullptr);
    if (!grid)
        return;
    if (!FState->FShowMark || !Focused()) {
        grid->SetCellMark(-1, -1, clBlack, clBlack);
        return;
    }
    const int row = FState->FMarkRow, col = FState->FMarkCol;
    const bool fixed = row < grid->FixedRows() || col < grid->FixedCols();
    const TColor ring = OutlineAgainst(fixed ? grid->FixedColor() : grid->Color());
    grid->SetCellMark(col, row, ring, ring);
    FState->FCellMarked = TComponentRef<TControl>(grid);
}

bool TLayoutBox::MoveInTable(int Key) {
    auto* grid = dynamic_cast<TStringGrid*>(FState->FMark.Get());
    if (!grid)
        return false;
    int row = FState->FMarkRow, col = FState->FMarkCol;
    switch (Key) {
    case VK_LEFT:
        --col;
        break;
    case VK_RIGHT:
        ++col;
        break;
    case VK_UP:
        --row;
        break;
    case VK_DOWN:
        ++row;
        break;
    case VK_HOME:
        col = 0;
        break;
    case VK_END:
        col = grid->ColCount() - 1;
        break;
    default:
        return false;
    }
    if (row < 0 || col < 0 || row >= grid->RowCount() || col >= grid->ColCount())
        return false;
    MoveMark(grid, row, col);
    return true;
}

bool TLayoutBox::AccessibleFocusedCell(TControl* Grid, int& Row, int& Col) {
    if (!Grid || FState->FMark.Get() != Grid || !dynamic_cast<TStringGrid*>(Grid))
        return false;
    Row = FState->FMarkRow;
    Col = FState->FMarkCol;
    return true;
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
    FState->FShowMark = false;
    MoveMark(Child);
    if (!Focused())
        SetFocus();
}

void TLayoutBox::FocusChanged(bool Focused, bool ByKeyboard) {
    if (ByKeyboard)
        FState->FShowMark = true;
    // The focus frame comes or goes, and a table's cell mark with it.
    Invalidate();
    UpdateCellMark();
    if (Focused) {
        // Screen readers hear the item under the mark once, after the box's own focus.
        TControl* item = FocusedItem();
        FState->FMark = TComponentRef<TControl>(item);
        UpdateCellMark();
        if (item && AccessibilityActive())
            NotifyAccessibleFocusLater(*this, item);
    }
}

TColor TLayoutBox::MarkOutlineColor(bool Inner, const TControl* Item) const {
    // The outer ring stands against the page, the inner one against the item's own fill.
    if (Inner)
        if (auto* label = dynamic_cast<const TLayoutLabel*>(Item); label && label->Selected())
            return OutlineAgainst(label->Color());
    return OutlineAgainst(Color());
}

void TLayoutBox::PaintOverlay(TCanvas& Canvas, const TRect& ContentRect) {
    if (!Focused())
        return;
    // The focus frame: two pixels inside the view's edges.
    const int x = ScrollOffsetX(), y = ScrollOffsetY();
    const TRect view{x, y, x + ClientWidthOf(), y + ClientHeightOf()};
    Ring(Canvas, view, MarkOutlineColor(false, nullptr));
    Ring(Canvas, {view.Left + 1, view.Top + 1, view.Right - 1, view.Bottom - 1},
         MarkOutlineColor(false, nullptr));
    if (!FState->FShowMark)
        return;
    TControl* mark = FState->FMark.Get();
    if (!mark || mark->Parent() != this || !TakesKeys(mark))
        return;
    // A table draws the mark on its cell itself.
    if (dynamic_cast<TStringGrid*>(mark))
        return;
    const TRect r = mark->BoundsRect();
    if (!r.Intersects(ContentRect))
        return;
    Ring(Canvas, r, MarkOutlineColor(false, mark));
    if (r.Width() > 2 && r.Height() > 2)
        Ring(Canvas, {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1},
             MarkOutlineColor(true, mark));
}

void TLayoutBox::PressItem(TControl* Item, TShiftState Shift) {
    // The handlers may lay the page out again or free the box: nothing is touched afterwards
    // but through these references.
    TComponentRef<TLayoutBox> self(this);
    // A shown hidden text that hides leaves the mark on its icon.
    const int group = dynamic_cast<TLayoutLabel*>(Item) ? Item->Tag() : 0;
    if (auto* icon = dynamic_cast<TLayoutIcon*>(Item)) {
        icon->HandleClick();
    } else {
        // A left press on the word's centre, in the label's own coordinates.
        Item->HandlePress(mbLeft, Shift, Item->Width() / 2, Item->Height() / 2);
    }
    if (!self)
        return;
    // A word that hid itself, or a new page, leaves the mark where the view is.
    if (TControl* mark = FState->FMark.Get(); !mark || !TakesKeys(mark)) {
        TControl* icon = group != 0 && mark == Item ? GroupIcon(group) : nullptr;
        MoveMark(icon && TakesKeys(icon) ? icon : FirstInView());
    }
}

namespace {
int CentreX(const TControl* C) {
    return C->Left() + C->Width() / 2;
}

bool IsMoveKey(int Key) {
    return Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN || Key == VK_HOME ||
           Key == VK_END;
}

// Where an arrow, Home or End moves the mark, which stands at Here in reading order: the
// position of the next item that takes keys that way, or -1 when there is none. KeyItem tells
// whether the item at a position takes keys.
template <typename TKeyItem>
int MoveTarget(TReadingOrder& Order, const TControl* Mark, int Here, int Key, bool Ctrl,
               TKeyItem KeyItem) {
    const int n = Order.Count();
    int target = -1;
    switch (Key) {
    case VK_LEFT:
        for (int p = Here - 1; p >= 0 && target < 0; --p)
            if (KeyItem(p))
                target = p;
        break;
    case VK_RIGHT:
        for (int p = Here + 1; p < n && target < 0; ++p)
            if (KeyItem(p))
                target = p;
        break;
    case VK_HOME:
    case VK_END:
        if (Ctrl) {
            if (Key == VK_HOME)
                for (int p = 0; p < n && target < 0; ++p)
                    target = KeyItem(p) ? p : -1;
            else
                for (int p = n - 1; p >= 0 && target < 0; --p)
                    target = KeyItem(p) ? p : -1;
        } else {
            // The row is the run of items with the mark's top.
            const int top = Mark->Top();
            const int dir = Key == VK_HOME ? -1 : 1;
            target = Here;
            for (int p = Here + dir; p >= 0 && p < n && Order.At(p)->Top() == top; p += dir)
                if (KeyItem(p))
                    target = p;
        }
        break;
    case VK_UP:
    case VK_DOWN: {
        // The nearest row above or below that holds an item for the keyboard, and in it the
        // item nearest in x.
        const int dir = Key == VK_DOWN ? 1 : -1;
        int p = Here + dir;
        while (p >= 0 && p < n && (Order.At(p)->Top() == Mark->Top() || !KeyItem(p)))
            p += dir;
        if (p < 0 || p >= n)
            break;
        const int rowTop = Order.At(p)->Top();
        const int x = CentreX(Mark);
        long long bestDistance = LLONG_MAX;
        for (; p >= 0 && p < n && Order.At(p)->Top() == rowTop; p += dir) {
            if (!KeyItem(p))
                continue;
            const long long d = std::llabs(static_cast<long long>(CentreX(Order.At(p))) - x);
            // Ties go to the item further left.
            if (d < bestDistance || (d == bestDistance && dir < 0)) {
                bestDistance = d;
                target = p;
            }
        }
        break;
    }
    default:
        break;
    }
    return target;
}
} // namespace

bool TLayoutBox::RightToLeftRow(const TControl* Item) const {
    if (auto* label = dynamic_cast<const TLayoutLabel*>(Item))
        return label->HasFlag(TLayoutLabel::flRightToLeftRow);
    auto it = FState->FLogicalPlaces.find(Item);
    return it != FState->FLogicalPlaces.end() && it->second.RightToLeft && it->second.Holds(Item);
}

// A key in the box, step by step: the mark shows from the first key on; then the commands
// that need no mark (select all, copy, page keys); then a press on the marked item; then a
// move of the mark.
bool TLayoutBox::KeyDown(int Key, TShiftState Shift) {
    const bool ctrl = Shift.Contains(ssCtrl);
    if (!FState->FShowMark) {
        FState->FShowMark = true;
        if (TControl* mark = FState->FMark.Get(); mark && mark->Parent() == this)
            InvalidateRect(mark->BoundsRect());
        UpdateCellMark();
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
        return Key == VK_SPACE || Key == VK_RETURN || IsMoveKey(Key);
    const bool onTable = dynamic_cast<TStringGrid*>(mark) != nullptr;
    if (Key == VK_SPACE || Key == VK_RETURN) {
        // A table's cells take no press.
        if (!onTable) {
            ScrollIntoView(mark);
            PressItem(mark, Shift);
        }
        return true;
    }
    if (!IsMoveKey(Key))
        return false;
    // In a table the arrows go cell by cell; past its edge they leave it.
    if (onTable && !ctrl && MoveInTable(Key))
        return true;

    // In a right-to-left row the arrows move as the row is shown: Left goes on in reading
    // order.
    int move = Key;
    if ((Key == VK_LEFT || Key == VK_RIGHT) && RightToLeftRow(mark))
        move = Key == VK_LEFT ? VK_RIGHT : VK_LEFT;
    TReadingOrder& order = Order();
    const int n = order.Count();
    const int target = MoveTarget(order, mark, order.PositionOf(mark), move, ctrl, [&](int p) {
        if (p < 0 || p >= n || !TakesKeys(order.At(p)))
            return false;
        // Only Up and Down enter a table.
        return move == VK_UP || move == VK_DOWN || !dynamic_cast<TStringGrid*>(order.At(p));
    });
    if (target >= 0) {
        TControl* item = order.At(target);
        ScrollIntoView(item);
        int row = 0, col = 0;
        if (auto* grid = dynamic_cast<TStringGrid*>(item)) {
            // A table is entered on its row and column nearest to where the mark came from:
            // from above on its first row, from below on its last; its first cell going
            // right, its last going left.
            const bool back = Key == VK_UP || Key == VK_LEFT || (Key == VK_END && ctrl);
            row = back ? grid->RowCount() - 1 : 0;
            col = Key == VK_LEFT ? grid->ColCount() - 1 : 0;
            if (Key == VK_UP || Key == VK_DOWN) {
                const int x = CentreX(mark) - grid->Left();
                long long edge = 0;
                for (int c = 0; c < grid->ColCount(); ++c) {
                    edge += grid->ColWidths(c) + grid->GridLineWidth();
                    col = c;
                    if (x < edge)
                        break;
                }
            }
        }
        MoveMark(item, row, col);
    }
    return true;
}

} // namespace layout
