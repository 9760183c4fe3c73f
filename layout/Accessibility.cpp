// The box for screen readers: a document whose children are its shown items in reading order.
// Nothing here runs until a client asks; the toolkit makes an item's accessible object then.

#include <LayoutBox/Layout.h>

#include "LayoutBoxState.h"
#include "PageText.h"
#include "ReadingOrder.h"

#include <LayoutBox/Bevel.h>
#include <LayoutBox/Image.h>
#include <LayoutBox/StringGrid.h>

#include <filesystem>

namespace layout {

using namespace tk;

// The reading order is made on first use and kept until the children change, so repeated calls
// reuse it.
int TLayoutBox::AccessibleCount() {
    return Order().ShownCount();
}

TControl* TLayoutBox::AccessibleItemAt(int Index) {
    return Order().ShownAt(Index);
}

// Gives -1 for null or for a control of another parent; otherwise the item's place among the shown
// items.
int TLayoutBox::AccessibleIndexOf(TControl* Item) {
    return Item && Item->Parent() == this ? Order().ShownIndexOf(Item) : -1;
}

TControl* TLayoutBox::AccessibleFocus() {
    return FocusedItem();
}

// Made from the reading order on first request and kept in the state until the order is dropped or
// a child's visibility changes.
TPageText& TLayoutBox::PageText() {
    if (!FState->FText)
        FState->FText = std::make_unique<TPageText>(Order());
    return *FState->FText;
}

const std::u16string& TLayoutBox::AccessibleText() {
    return PageText().Text();
}

// Foreign or null items give {-1, -1}; otherwise the text gives the range for the item's shown
// index.
std::pair<int, int> TLayoutBox::AccessibleTextRange(TControl* Item) {
    if (!Item || Item->Parent() != this)
        return {-1, -1};
    TPageText& text = PageText();
    return text.RangeOf(Order().ShownIndexOf(Item));
}

// Two steps: the text maps the offset to a shown index, and the order maps that index to its item.
TControl* TLayoutBox::AccessibleItemAtOffset(int Offset) {
    TPageText& text = PageText();
    return Order().ShownAt(text.ShownIndexAt(Offset));
}

// Only this box's items that take keys get the mark; scrolling comes first so the marked item is
// in view.
void TLayoutBox::AccessibleFocusItem(TControl* Item) {
    if (!Item || Item->Parent() != this || !TakesKeys(Item))
        return;
    ScrollIntoView(Item);
    MoveMark(Item);
}

void TLayoutBox::AccessiblePress(TControl* Item) {
    if (Item && Item->Parent() == this)
        PressItem(Item, {});
}

TAccessibleItem TLayoutBox::AccessibleDescribe(TControl* Item) {
    TAccessibleItem info;
    info.Focusable = TakesKeys(Item);
    // The box itself must have focus; a marked item in an unfocused box is not reported as
    // focused.
    info.Focused = info.Focusable && Focused() && FState->FMark.Get() == Item;
    // Only what lies in the view is showing: tools that walk what is on screen skip the rest.
    const int x = ScrollOffsetX(), y = ScrollOffsetY();
    // With scroll offsets (0, 100) and a 300 by 200 client area, the view is (0, 100, 300, 300),
    // so an item whose top is 350 is offscreen.
    info.Offscreen =
        !Item->BoundsRect().Intersects({x, y, x + ClientWidthOf(), y + ClientHeightOf()});
    if (auto* label = dynamic_cast<TLayoutLabel*>(Item)) {
        info.Role = arTextPiece;
        info.Name = label->ShownText();
        info.Selectable = label->SelectEnable();
        info.Selected = label->Selected();
        info.Pressable = true;
    } else if (auto* icon = dynamic_cast<TLayoutIcon*>(Item)) {
        info.Role = arButton;
        info.Pressable = true;
        if (icon->Kind() == Icon_Sound) {
            info.Name = "Play sound";
            info.Description = icon->FileName();
        } else {
            // The name follows the group's state: it reads "Hide hidden text" while any label of
            // the group is visible.
            info.Name = GroupShown(icon->FileName()) ? "Hide hidden text" : "Show hidden text";
        }
    } else if (dynamic_cast<TImage*>(Item)) {
        info.Role = arGraphic;
        auto it = FState->FPictureNames.find(Item);
        if (it != FState->FPictureNames.end())
            info.Name = std::filesystem::path(it->second).stem().string();
    } else if (dynamic_cast<TBevel*>(Item)) {
        info.Role = arSeparator;
    } else if (dynamic_cast<TStringGrid*>(Item)) {
        info.Role = arTable;
    } else {
        // Any other control keeps the default role and is named by its caption.
        info.Name = Item->Caption();
    }
    return info;
}

} // namespace layout
