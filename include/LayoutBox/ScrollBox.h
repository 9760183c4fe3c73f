// A scroll box: a windowed control whose scroll range follows the bounds of its children.
#pragma once

#include "Controls.h"

#include <algorithm>
#include <vector>

namespace tk {

class TScrollBox;
class TScrollArea;

enum class TScrollBarKind { sbHorizontal, sbVertical };
using enum TScrollBarKind;

// One of a scroll box's two bars. Position and Range are content pixels.
class TControlScrollBar {
public:
    TControlScrollBar(TScrollBox& Box, TScrollBarKind Kind) : FBox(Box), FKind(Kind) {}
    int Position() const;
    void SetPosition(int Value);
    // The extent of the content along this bar.
    int Range() const;
    bool IsScrollBarVisible() const;

private:
    TScrollBox& FBox;
    TScrollBarKind FKind;
};

class TScrollBox : public TWinControl {
public:
    explicit TScrollBox(TComponent* AOwner);
    ~TScrollBox() override;
    const char* ClassName() const override { return "TScrollBox"; }

    QWidget* ClientWidget() const override;
    int ScrollOffsetX() const override;
    int ScrollOffsetY() const override;

    TControlScrollBar& HorzScrollBar() { return FHorz; }
    // For the widget: the view moved.
    void ContentScrolled();
    TControlScrollBar& VertScrollBar() { return FVert; }
    // Scrolls so that the content point comes into the top-left corner, as far as it can.
    void ScrollTo(int X, int Y);
    // Brings the scroll bars up to date with the children now.
    void UpdateScrollRange();
    // Pixels that one notch of the mouse wheel scrolls; 0 leaves the wheel to the scroll bar.
    virtual int WheelScrollPixels() const { return 0; }
    // The client area as it is without scroll bars (the inside of the frame), and the room
    // that each bar takes from it while shown.
    int FullClientWidth() const;
    int FullClientHeight() const;
    int VertScrollBarWidth() const;
    int HorzScrollBarHeight() const;

    // The whole page, content pixels from (0, 0): the client area as it is without scroll
    // bars, grown to the right and bottom edges of every child.
    TRect PageRect();
    // A picture of the whole page, scroll range included, drawn without resizing or showing
    // anything: band by band, each band painting the windowless children that meet it and
    // then the part in it of every visible windowed child on top. Raises Exception when a
    // picture of that size cannot be allocated.
    TBitmap PaintPage();

protected:
    void ChildBoundsChanged(TControl* Child, const TRect* Old) override;
    void ChildInserted(TControl* Child) override;
    void ChildRemoved(TControl* Child) override;
    void ChildrenRemoved(std::span<TControl* const> Children) override;
    void ClientResized() override;
    void BoundsChanged(const TRect& Old) override;
    void WidgetDestroyed() override { FArea = nullptr; }
    // Asks for ClientSizeSettled once the events now queued have been handled: requests made
    // before it runs fold into it, so a burst of resizes gives one call.
    void PostClientSizeSettled();
    virtual void ClientSizeSettled() {}
    // What ChildBoundsChanged does for a windowless child just added with AppendWindowless,
    // whose bounds are Bounds.
    void WindowlessChildAdded(const TRect& Bounds) {
        FExtentRight = std::max<long long>(FExtentRight, Bounds.Right);
        FExtentBottom = std::max<long long>(FExtentBottom, Bounds.Bottom);
        if (!FApplyPending)
            PostRangeUpdate();
    }

private:
    friend class TControlScrollBar;
    void RecomputeExtent();
    TRect ViewRect() const;
    void PostRangeUpdate();
    void ApplyRange();
    void RunClientSizeSettled();

    // Rows of the page painted at a time by PaintPage, pixels.
    static constexpr int PageBandHeight = 512;

    TScrollArea* FArea; // null once Qt has deleted the widget
    TControlScrollBar FHorz{*this, sbHorizontal};
    TControlScrollBar FVert{*this, sbVertical};
    // Right and bottom edges of the content, content pixels. They grow in O(1) as children
    // are placed; a removal that may shrink them marks them stale instead.
    // Windowed children, and those of them placed while in view (see ContentScrolled).
    std::vector<TControl*> FWindowed;
    std::vector<TControl*> FInView;
    long long FExtentRight = 0;
    long long FExtentBottom = 0;
    bool FExtentStale = false;
    bool FApplyPending = false;
    bool FSettlePending = false;
};

} // namespace tk
