// Controls: the windowless graphic control and the windowed control that paints its
// windowless children and routes the mouse to them.
#pragma once

#include "Caption.h"
#include "Component.h"
#include "EventSlot.h"
#include "Graphics.h"
#include "Keys.h"
#include "Set.h"

#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

class QWidget;
class QMouseEvent;
class QKeyEvent;
class QRect;

namespace tk {

enum class TMouseButton { mbLeft, mbRight, mbMiddle };
using enum TMouseButton;

enum class TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using enum TShiftStateItem;
using TShiftState = TSet<TShiftStateItem>;

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;

struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool Contains(int X, int Y) const { return X >= Left && X < Right && Y >= Top && Y < Bottom; }
    bool Intersects(const TRect& R) const {
        return Left < R.Right && R.Left < Right && Top < R.Bottom && R.Top < Bottom;
    }
};

class TWinControl;

class TControl : public TComponent {
    // A page holds one control per word, so the fields are ordered to pack: the flags fill
    // the room the base leaves at its end, the events and the colour follow.
    enum : std::uint8_t { cfVisible = 1, cfEnabled = 2, cfParentFont = 4 };
    std::uint8_t FControlFlags = cfVisible | cfEnabled | cfParentFont;

protected:
    // Flags of the derived classes, one bit each: a label takes the low ones (its bits end
    // below TLabel::FirstFreeFlag), a class derived from it those above.
    std::uint16_t FClassFlags = 0;
    void SetClassFlag(std::uint16_t Flag, bool On) {
        FClassFlags = On ? FClassFlags | Flag : FClassFlags & ~Flag;
    }

public:
    explicit TControl(TComponent* AOwner) : TComponent(AOwner) {}
    // A control that starts in a font of its own, not its parent's.
    TControl(TComponent* AOwner, const TFont& Font)
        : TComponent(AOwner), FControlFlags(cfVisible | cfEnabled), FFont(Font) {}
    ~TControl() override;
    const char* ClassName() const override { return "TControl"; }

    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* AParent);

    // Pixels, in the parent's client (content) coordinates, each within -MaxCoord..MaxCoord:
    // values outside are clamped as they are set.
    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
    void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
    void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
    void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    TRect BoundsRect() const { return {FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
    int ClientWidth() const;
    int ClientHeight() const;

    bool Visible() const { return FControlFlags & cfVisible; }
    void SetVisible(bool Value);
    bool Enabled() const { return FControlFlags & cfEnabled; }
    void SetEnabled(bool Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    const TFont& Font() const { return FFont; }
    // Gives the control a copy of Value; the control stops following its parent's font.
    void SetFont(const TFont& Value);
    bool ParentFont() const { return FControlFlags & cfParentFont; }
    void SetParentFont(bool Value);
    // Any bytes, of any length; the view is valid until the caption changes or the control
    // is freed.
    std::string_view Caption() const { return FCaption.View(); }
    void SetCaption(std::string_view Value);
    // A windowed control's place in its parent's tab list, which is the keyboard focus chain;
    // setting it moves the control there and the others after it up by one. A control without
    // a parent keeps the number and takes that place when it gets one. A windowless control
    // has no place in the list: -1, and setting it does nothing.
    int TabOrder() const;
    void SetTabOrder(int Value);

    TEventSlot<TNotifyEvent> OnClick;
    TEventSlot<TMouseEvent> OnMouseDown;
    TEventSlot<TMouseEvent> OnMouseUp;

    // The control's reaction to a button press (base: raises OnMouseDown) and to a click
    // (base: raises OnClick). X and Y are in the control's own coordinates.
    virtual void HandlePress(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void HandleClick();

    // Mouse input routed to a windowless control by its parent; the base press step runs
    // HandlePress. A handler may free the control: callers hold a TComponentRef.
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y) {}

    // Asks the parent to repaint the control's area.
    void Invalidate();
    // Draws a windowless control; the canvas origin is the control's top-left corner.
    virtual void Paint(TCanvas& Canvas) {}
    // Whether a press at (X, Y), in the control's own coordinates, is meant for this control.
    // A control that only draws over others, such as a bevel, lets presses through to what
    // lies under it.
    virtual bool HitTest(int X, int Y) const { return true; }
    // Whether the control is a windowed one, with a widget of its own.
    virtual bool IsWindowed() const { return false; }

    // Stamp of the control's place in its parent's list: later controls are on top.
    std::uint32_t ZOrder() const { return FZOrder; }

protected:
    // For a control being made ready before it has a parent: each sets what its setter
    // would and tells nobody, so a derived control that measures itself does that once
    // afterwards. With a parent they are the setters.
    void PresetFont(const TFont& Value) {
        if (FParent) {
            SetFont(Value);
            return;
        }
        FControlFlags &= ~cfParentFont;
        FFont = Value;
    }
    void PresetCaption(std::string_view Value) {
        if (FParent) {
            SetCaption(Value);
            return;
        }
        FCaption.Assign(Value);
    }
    void PresetColor(TColor Value) {
        if (FParent) {
            SetColor(Value);
            return;
        }
        if (Value != FColor) {
            FColor = Value;
            ColorChanged();
        }
    }
    void PresetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
        if (FParent) {
            SetBounds(ALeft, ATop, AWidth, AHeight);
            return;
        }
        FLeft = ClampCoord(ALeft);
        FTop = ClampCoord(ATop);
        FWidth = ClampCoord(AWidth);
        FHeight = ClampCoord(AHeight);
    }

    void TagChanged(int OldTag) override;
    virtual void FontChanged() {}
    virtual void CaptionChanged() {}
    virtual void BoundsChanged(const TRect& Old) {}
    virtual void VisibleChanged() {}
    virtual void ColorChanged() {}

private:
    friend class TWinControl;
    TColor FColor = clBtnFace;
    TWinControl* FParent = nullptr;
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    TFont FFont;
    TCaption FCaption;
    std::uint32_t FZOrder = 0;
    void SetControlFlag(std::uint8_t Flag, bool On) {
        FControlFlags = On ? FControlFlags | Flag : FControlFlags & ~Flag;
    }
};

// A windowless control: its parent paints it and hit-tests the mouse for it.
class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* AOwner) : TControl(AOwner) {}
    TGraphicControl(TComponent* AOwner, const TFont& Font) : TControl(AOwner, Font) {}
    const char* ClassName() const override { return "TGraphicControl"; }
};

class TControlIndex;
struct THostState;

// A control with a widget of its own. Its windowless children are painted in list order,
// skipping those outside the area being repainted; a mouse press goes to the topmost visible
// child under it, or to the control itself.
class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;
    const char* ClassName() const override { return "TWinControl"; }
    bool IsWindowed() const override { return true; }

    int ControlCount() const { return static_cast<int>(FControls.size()); }
    TControl* Controls(int Index) const { return FControls.at(Index); }

    // The outer widget. Children's widgets live in ClientWidget(). A Qt program may put it
    // into its own widgets: when Qt deletes it with its Qt parent, the control lets it go and
    // Handle() is null from then on; when the control is freed first, it frees its widget.
    QWidget* Handle() const { return FWidget; }
    virtual QWidget* ClientWidget() const { return FWidget; }
    // The content point shown at the client widget's top-left corner.
    virtual int ScrollOffsetX() const { return 0; }
    virtual int ScrollOffsetY() const { return 0; }
    int ClientWidthOf() const;
    int ClientHeightOf() const;

    // The topmost visible windowless child that contains the content point and takes presses
    // there (HitTest), or null.
    TControl* ControlAtPos(int X, int Y) const;
    // The windowless children that intersect a content rectangle, in list order.
    std::vector<TControl*> ControlsInRect(const TRect& R) const;
    void InvalidateRect(const TRect& ContentRect);
    // Between HoldPaint and ReleasePaint (which nest), the repaints asked for wait; the last
    // ReleasePaint repaints the whole client area once if any was asked for. For a batch of
    // many children added at once.
    void HoldPaint() { ++FPaintHeld; }
    void ReleasePaint();
    // Repaints now what is pending.
    void Repaint();
    // Paints the content rectangle Area on Canvas, whose origin is the content origin: the
    // background, then the visible windowless children that meet Area, bottom first. Windowed
    // children are not drawn.
    void PaintContent(TCanvas& Canvas, const TRect& Area);

    // Whether the Tab key stops at this control. Off for plain windowed controls and scroll
    // boxes, on for the controls that take typing or a key press (memo, button).
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool Value);

    // The keyboard focus: whether the control's widget holds it, and taking it.
    bool Focused() const;
    void SetFocus();

protected:
    // For derived classes that bring their own widget: the control starts without one, and the
    // derived constructor hands its widget to SetWidget.
    struct TOwnWidget {};
    TWinControl(TComponent* AOwner, TOwnWidget);
    // For derived classes that bring their own widget; takes ownership. State is the widget's
    // dispatch record (see HostWidgets.h).
    void SetWidget(QWidget* Widget, THostState* State);
    virtual void PaintBackground(TCanvas& Canvas, const TRect& ContentRect);
    // A child was added (Old is null) or moved from Old.
    virtual void ChildBoundsChanged(TControl* Child, const TRect* Old) {}
    virtual void ChildInserted(TControl* Child) {}
    // Called once the child has left the list; it is still whole.
    virtual void ChildRemoved(TControl* Child) {}
    // Several windowless children left the list at once (FreeControls); they are still whole and
    // still name this control their parent. The base calls ChildRemoved for each.
    virtual void ChildrenRemoved(std::span<TControl* const> Children);
    // Frees every child, as deleting each newest first would. The windowless ones leave the
    // list and the index together, with one ChildrenRemoved, before they are freed; windowed
    // ones, which have widgets to hand back, leave one by one after them.
    void FreeControls();
    // Adds Control, windowless and without a parent, made ready before (font, caption and
    // bounds preset, not following this control's font), as the newest child: what SetParent
    // does, but for the ChildInserted and ChildBoundsChanged hooks, whose work the caller does
    // itself. For a caller that adds a page of children and knows its own hooks.
    void AppendWindowless(TControl* Control);
    virtual void ChildTagChanged(TControl* Child, int OldTag) {}
    virtual void ClientResized() {}
    // Qt deleted the widget; Handle() is null already. Derived controls drop what they hold of
    // it and must not reach it again.
    virtual void WidgetDestroyed() {}
    // A windowless child was shown or hidden.
    virtual void ChildVisibleChanged(TControl* Child) {}
    // A mouse press is about to go to a windowless child.
    virtual void ChildPressing(TControl* Child) {}
    // Draws over the windowless children, in content coordinates (a focus mark, say).
    virtual void PaintOverlay(TCanvas& Canvas, const TRect& ContentRect) {}
    // Keyboard steps. KeyDown returns whether it used the key (base: it does not, and the
    // widget goes on with its own handling); FocusChanged follows the widget's focus, and
    // ByKeyboard says it came with the Tab key.
    virtual bool KeyDown(int Key, TShiftState Shift) { return false; }
    virtual void FocusChanged(bool Focused, bool ByKeyboard) {}
    void FontChanged() override;
    void BoundsChanged(const TRect& Old) override;
    void VisibleChanged() override;
    void CaptionChanged() override;
    void PlaceChildWidget(TControl* Child);

private:
    friend class TControl;
    friend struct THostState;
    // The widgets behind windowed controls (private/HostWidgets.h) are the only callers of
    // the entries from Qt.
    friend class THostWidget;
    friend class THostScrollArea;
    friend class TScrollArea;
    friend class TGridArea;

    // Entries from the widget; each catches every exception and hands it to the application.
    void WidgetPaint(TPainter& Painter, const QRect& Exposed);
    void WidgetMouse(QMouseEvent* Event);
    void WidgetResized();
    // Returns whether the control used the key; the widget's own handling runs otherwise.
    bool WidgetKey(QKeyEvent* Event);
    void WidgetFocus(bool Focused, bool ByKeyboard);
    void InsertControl(TControl* Control);
    // The newest child: its parent, z-order stamp and place in the list.
    [[gnu::always_inline]] inline void LinkControl(TControl* Control);
    void RenumberZOrder();
    void RemoveControl(TControl* Control);
    void ControlMoved(TControl* Control, const TRect& Old);
    void MoveInTabList(TWinControl* Control, int Index);
    // Makes the widgets' focus chain follow the tab list.
    void ApplyTabList();

    QWidget* FWidget = nullptr;
    THostState* FHostState = nullptr;
    std::vector<TControl*> FControls;   // children, bottom first
    std::vector<TWinControl*> FTabList; // windowed children, in tab order
    std::unique_ptr<TControlIndex> FIndex;
    // The glyphs of the children's texts, made on the first paint, dropped with the children.
    std::unique_ptr<TGlyphRunCache> FGlyphRuns;
    std::uint32_t FNextZOrder = 1;
    // The place in the parent's tab list asked for before the control had a parent, or -1.
    int FTabOrder = -1;
    TComponentRef<TControl> FCapture; // the child that took the last press
    int FPaintHeld = 0;
    bool FPaintPending = false;
    bool FTabStop = false;
    // Set while this control frees its windowed children: their widgets are deleted in place,
    // without leaving this control's widget first.
    bool FFreeingChildren = false;
    // While FreeChildrenInPlace runs: where the children leave their widgets to be deleted.
    std::vector<QWidget*>* FFreedWidgets = nullptr;
    // Frees the children from the newest, each widget where it stands.
    void FreeChildrenInPlace();
};

// In line, so that a page of word labels is freed without a call per level of the class.
inline TControl::~TControl() {
    BeginDestroy();
    if (FParent)
        FParent->RemoveControl(this);
}

} // namespace tk
