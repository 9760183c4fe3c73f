// TControl: place, size, look and the mouse steps of every control.

#include <LayoutBox/Controls.h>

#include <LayoutBox/Application.h>
#include <LayoutBox/Exceptions.h>

#include <QWidget>

#include <algorithm>

namespace tk {

// A page holds a control per word: every byte here is paid 100,000 times. Handlers are numbers
// into a table, the z-order a 32-bit stamp, the tab place lives on windowed controls
// (docs/performance.md, "Packed controls"). A field added here must find room, not grow it.
static_assert(sizeof(void*) != 8 || sizeof(TControl) <= 88,
              "TControl outgrew its 88 bytes on a 64-bit target");

// ---------------------------------------------------------------- TControl

void TControl::SetParent(TWinControl* AParent) {
    // The same parent is a no-op: nothing is removed, inserted or refreshed.
    if (AParent == FParent)
        return;
    // Throws before any state changes, so the control stays under its old parent.
    if (AParent == this)
        throw EInvalidOperation("A control cannot have itself as its parent");
    if (FParent)
        FParent->RemoveControl(this);
    if (AParent) {
        AParent->InsertControl(this);
        // With ParentFont on, the new parent's font is taken; FontChanged runs only when the font
        // differs.
        if (ParentFont() && !(FFont == AParent->Font())) {
            FFont = AParent->Font();
            FontChanged();
        }
    }
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    // Clamping comes before the comparison, so a request that equals the current bounds after
    // clamping does nothing.
    ALeft = ClampCoord(ALeft);
    ATop = ClampCoord(ATop);
    AWidth = ClampCoord(AWidth);
    AHeight = ClampCoord(AHeight);
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight)
        return;
    // The old rectangle is captured before the fields change; the parent's ControlMoved then sees
    // both the old bounds and the new ones.
    const TRect old = BoundsRect();
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    // The parent is told before the control's own BoundsChanged runs.
    if (FParent)
        FParent->ControlMoved(this, old);
    BoundsChanged(old);
}

int TControl::ClientWidth() const {
    // Windowed controls ask ClientWidthOf; all other controls report their full width.
    if (auto* w = dynamic_cast<const TWinControl*>(this))
        return w->ClientWidthOf();
    return FWidth;
}

int TControl::ClientHeight() const {
    if (auto* w = dynamic_cast<const TWinControl*>(this))
        return w->ClientHeightOf();
    return FHeight;
}

void TControl::SetVisible(bool Value) {
    if (Value == Visible())
        return;
    SetControlFlag(cfVisible, Value);
    VisibleChanged();
    // A non-windowed control has no widget of its own, so the parent repaints the area under its
    // bounds.
    if (FParent && !IsWindowed()) {
        FParent->InvalidateRect(BoundsRect());
        FParent->ChildVisibleChanged(this);
    }
}

void TControl::SetEnabled(bool Value) {
    if (Value == Enabled())
        return;
    SetControlFlag(cfEnabled, Value);
    Invalidate();
}

void TControl::SetColor(TColor Value) {
    if (Value == FColor)
        return;
    FColor = Value;
    ColorChanged();
    Invalidate();
}

void TControl::SetFont(const TFont& Value) {
    // Assigning a font, even an equal one, turns ParentFont off, so SetParent no longer copies the
    // parent's font.
    SetControlFlag(cfParentFont, false);
    if (FFont == Value)
        return;
    FFont = Value;
    FontChanged();
    Invalidate();
}

void TControl::SetParentFont(bool Value) {
    SetControlFlag(cfParentFont, Value);
    // Turning ParentFont on refreshes the font at once; with no parent, the font is taken at the
    // next SetParent.
    if (Value && FParent && !(FFont == FParent->Font())) {
        FFont = FParent->Font();
        FontChanged();
        Invalidate();
    }
}

void TControl::SetCaption(std::string_view Value) {
    // Comparing against the view skips the assignment and the repaint when the caption is
    // unchanged.
    if (Value == FCaption.View())
        return;
    FCaption.Assign(Value);
    CaptionChanged();
    Invalidate();
}

int TControl::TabOrder() const {
    if (!IsWindowed())
        return -1;
    if (FParent) {
        // While the control has a parent, its place in the parent's FTabList is the tab order;
        // FTabOrder is read only when that lookup fails.
        const auto& list = FParent->FTabList;
        auto it = std::find(list.begin(), list.end(), this);
        if (it != list.end())
            return static_cast<int>(it - list.begin());
    }
    return static_cast<const TWinControl*>(this)->FTabOrder;
}

void TControl::SetTabOrder(int Value) {
    if (!IsWindowed())
        return;
    // With a parent, the tab list is reordered; without one, the value is kept in FTabOrder and
    // reported by TabOrder.
    if (FParent)
        FParent->MoveInTabList(static_cast<TWinControl*>(this), Value);
    else
        static_cast<TWinControl*>(this)->FTabOrder = Value;
}

// The handlers run from copies: one that frees the control frees the member it was called
// through, and a function object must outlive its own call.
void TControl::HandlePress(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (const TMouseEvent handler = OnMouseDown)
        handler(this, Button, Shift, X, Y);
}

void TControl::HandleClick() {
    if (const TNotifyEvent handler = OnClick)
        handler(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    HandlePress(Button, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (const TMouseEvent handler = OnMouseUp)
        handler(this, Button, Shift, X, Y);
}

void TControl::TagChanged(int OldTag) {
    // The parent receives the old tag along with the control.
    if (FParent)
        FParent->ChildTagChanged(this, OldTag);
}

void TControl::Invalidate() {
    // A hidden control is not repainted.
    if (!Visible())
        return;
    if (IsWindowed()) {
        // If Handle returns null, there is no widget and nothing is repainted.
        if (auto* w = static_cast<TWinControl*>(this)->Handle())
            w->update();
    } else if (FParent) {
        // Only the control's bounds within the parent are repainted.
        FParent->InvalidateRect(BoundsRect());
    }
}

} // namespace tk
