// Screen readers: a windowed control whose windowless children read as the items of a
// document. The control describes its items; the toolkit hands them to the platform's
// accessibility (AT-SPI on Linux), making an accessible object for an item only when a client
// asks for it.
#pragma once

#include "Controls.h"

#include <string>
#include <utility>

namespace tk {

enum class TAccessibleRole {
    arStaticText,
    // A piece of the document's text read as itself: a screen reader says no role word after it.
    arTextPiece,
    arButton,
    arGraphic,
    arSeparator,
    arTable,
};
using enum TAccessibleRole;

// What a screen reader is told about one item.
struct TAccessibleItem {
    TAccessibleRole Role = arStaticText;
    std::string Name;
    std::string Description;
    bool Selectable = false;
    bool Selected = false;
    bool Focusable = false;
    bool Focused = false;
    // The item has the action "Press".
    bool Pressable = false;
    // The item lies outside the control's view: it is not showing.
    bool Offscreen = false;
};

enum class TAccessibleEvent { aeFocus, aeSelection, aeShown, aeHidden, aeNameChanged };
using enum TAccessibleEvent;

// Implemented by a windowed control whose items form a document. Indexes count the items a
// screen reader sees, in the order it reads them.
class TAccessibleItems {
public:
    virtual ~TAccessibleItems() = default;
    virtual int AccessibleCount() = 0;
    // The item at Index, or null outside the range.
    virtual TControl* AccessibleItemAt(int Index) = 0;
    // Index of an item, or -1 when it is not among them (hidden, or gone).
    virtual int AccessibleIndexOf(TControl* Item) = 0;
    virtual TAccessibleItem AccessibleDescribe(TControl* Item) = 0;
    // The action "Press" on an item.
    virtual void AccessiblePress(TControl* Item) = 0;
    // The item that has the keyboard focus inside the control, or null.
    virtual TControl* AccessibleFocus() = 0;

    // The document's text, for controls that offer one: the shown items' text in reading order,
    // counted in UTF-16 code units. Nothing is asked of it until a client reads the text.
    virtual bool AccessibleHasText() { return false; }
    virtual const std::u16string& AccessibleText() {
        static const std::u16string none;
        return none;
    }
    // Where an item's text lies in the document's text, [first, second); {-1, -1} when it has
    // none there.
    virtual std::pair<int, int> AccessibleTextRange(TControl*) { return {-1, -1}; }
    // The item whose text holds Offset (or, between two items, the one after it), or null.
    virtual TControl* AccessibleItemAtOffset(int) { return nullptr; }
    // A client moved the caret onto an item.
    virtual void AccessibleFocusItem(TControl*) {}
    // The cell of a table item (a string grid) that has the keyboard focus, if one has.
    virtual bool AccessibleFocusedCell(TControl*, int& /*Row*/, int& /*Col*/) { return false; }
};

// Makes controls that implement TAccessibleItems known to the platform's accessibility; the
// first call does it, later ones do nothing.
void RegisterAccessibleItems();
// Whether a screen reader (or another client) listens; events cost nothing when none does.
bool AccessibilityActive();
// Tells the clients about a change of an item of Owner (which implements TAccessibleItems).
void NotifyAccessible(TWinControl& Owner, TControl* Item, TAccessibleEvent Event);
// Tells the clients that Owner's text changed at Position: Removed went, Inserted came.
void NotifyAccessibleText(TWinControl& Owner, int Position, const std::u16string& Removed,
                          const std::u16string& Inserted);
// Tells the clients that the cell (Row, Col) of Grid, an item of a control that implements
// TAccessibleItems, has the keyboard focus.
void NotifyAccessibleCell(TWinControl& Grid, int Row, int Col);
// Tells the clients that the caret in Owner's text moved to Position.
void NotifyAccessibleCaret(TWinControl& Owner, int Position);
// Tells the clients about Item's focus once the current batch of events is done, so that it
// comes after the focus event of Owner itself.
void NotifyAccessibleFocusLater(TWinControl& Owner, TControl* Item);
// The item is leaving Owner: its accessible object, if one was made, goes with it.
void ForgetAccessible(TWinControl& Owner, TControl* Item);
// How many accessible objects have been made for Owner's items and are still alive.
int AccessibleObjectCount(const TWinControl& Owner);

} // namespace tk
