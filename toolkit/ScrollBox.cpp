/*
 * Implements the scroll box. A Qt scroll area forwards its viewport's paint and mouse events to
 * the control. TScrollBox tracks how far its children reach and keeps the Qt scroll bar ranges in
 * step with that. A child change either widens the extent at once or marks it stale;
 * PostRangeUpdate queues one recompute for a whole batch, and the scroll-bar accessors recompute
 * on demand. Scrolling repaints the viewport and places anew only the windowed children that were
 * in view or come into view, tracked in FWindowed and FInView.
 */
#include "ScrollBox.h"

#include "Application.h"
#include "HostWidgets.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>

namespace tk {

// ---------------------------------------------------------------- the widget

bool THostScrollArea::viewportEvent(QEvent* Event) {
    // With no control attached, events get Qt's default handling.
    if (!Host.Control)
        return QAbstractScrollArea::viewportEvent(Event);
    switch (Event->type()) {
    case QEvent::Paint:
        // Returning true marks the event as handled, so Qt's default viewport handling does not
        // also process it.
        Dispatch([&] {
            QPainter p(viewport());
            PaintViewport(p, static_cast<QPaintEvent*>(Event)->rect());
        });
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        Dispatch([&] { Host.Control->WidgetMouse(static_cast<QMouseEvent*>(Event)); });
        return true;
    default:
        return QAbstractScrollArea::viewportEvent(Event);
    }
}

void THostScrollArea::PaintViewport(QPainter& Painter, const QRect& Exposed) {
    Host.Control->WidgetPaint(Painter, Exposed);
}

TScrollArea::TScrollArea(TScrollBox* Box) : THostScrollArea(Box) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Qt does not fill the viewport background before the control paints it.
    viewport()->setAutoFillBackground(false);
}

TScrollBox* TScrollArea::Box() const {
    return static_cast<TScrollBox*>(Host.Control);
}

void TScrollArea::scrollContentsBy(int DX, int DY) {
    // Qt's own scroll would move every child widget of the page; only those in view move.
    viewport()->update();
    Dispatch([&] { Box()->ContentScrolled(); });
}

void TScrollArea::resizeEvent(QResizeEvent* Event) {
    QAbstractScrollArea::resizeEvent(Event);
    Dispatch([&] { Host.Control->WidgetResized(); });
}

// ---------------------------------------------------------------- scroll bars

int TControlScrollBar::Position() const {
    // Ranges are brought up to date first; Qt's setRange clamps a bar's value, so a shrunken
    // extent is reflected in the value read.
    FBox.UpdateScrollRange();
    auto* area = FBox.FArea;
    if (!area)
        return 0;
    return FKind == sbHorizontal ? area->horizontalScrollBar()->value()
                                 : area->verticalScrollBar()->value();
}

void TControlScrollBar::SetPosition(int Value) {
    FBox.UpdateScrollRange();
    auto* area = FBox.FArea;
    if (!area)
        return;
    (FKind == sbHorizontal ? area->horizontalScrollBar() : area->verticalScrollBar())
        ->setValue(Value);
}

int TControlScrollBar::Range() const {
    FBox.UpdateScrollRange();
    // Reports the raw extent, the farthest child's right or bottom edge, capped at INT_MAX; unlike
    // the Qt bar maximum, the page size is not subtracted.
    return static_cast<int>(std::min<long long>(
        INT_MAX, FKind == sbHorizontal ? FBox.FExtentRight : FBox.FExtentBottom));
}

bool TControlScrollBar::IsScrollBarVisible() const {
    FBox.UpdateScrollRange();
    auto* area = FBox.FArea;
    if (!area)
        return false;
    auto* bar = FKind == sbHorizontal ? area->horizontalScrollBar() : area->verticalScrollBar();
    // A bar counts as visible only when there is something to scroll: a range of 0..0 reads as
    // false.
    return bar->maximum() > bar->minimum();
}

// ---------------------------------------------------------------- TScrollBox

TScrollBox::TScrollBox(TComponent* AOwner) : TWinControl(AOwner), FArea(new TScrollArea(this)) {
    SetWidget(FArea, &FArea->Host);
    SetBounds(0, 0, 185, 41);
}

// Children are deleted last first, before ~TWinControl runs, so virtual calls made during their
// removal still reach this class's overrides.
TScrollBox::~TScrollBox() {
    // The children must go while the scroll box is still a scroll box.
    while (ControlCount() > 0)
        delete Controls(ControlCount() - 1);
}

QWidget* TScrollBox::ClientWidget() const {
    return FArea ? FArea->viewport() : nullptr;
}

// The bar values are the content coordinates of the viewport's top-left corner.
int TScrollBox::ScrollOffsetX() const {
    return FArea ? FArea->horizontalScrollBar()->value() : 0;
}
int TScrollBox::ScrollOffsetY() const {
    return FArea ? FArea->verticalScrollBar()->value() : 0;
}

void TScrollBox::ScrollTo(int X, int Y) {
    // Without the range update, setValue could be clamped by a stale, smaller range.
    UpdateScrollRange();
    if (!FArea)
        return;
    FArea->horizontalScrollBar()->setValue(X);
    FArea->verticalScrollBar()->setValue(Y);
}

void TScrollBox::ChildBoundsChanged(TControl* Child) {
    const TRect r = Child->BoundsRect();
    // A windowed child that now overlaps the view is added to FInView once; one that moved out
    // stays listed until the next ContentScrolled.
    if (Child->IsWindowed() && r.Intersects(ViewRect()) &&
        std::find(FInView.begin(), FInView.end(), Child) == FInView.end())
        FInView.push_back(Child);
    // Example: extent 300, and a child's right edge moves from 300 to 250. grows is false, max
    // keeps 300, and the stale flag makes the next UpdateScrollRange rescan every child.
    const bool grows = r.Right > FExtentRight || r.Bottom > FExtentBottom;
    FExtentRight = std::max<long long>(FExtentRight, r.Right);
    FExtentBottom = std::max<long long>(FExtentBottom, r.Bottom);
    // A child that moved inwards may have been the one that set the extent.
    if (!grows)
        FExtentStale = true;
    PostRangeUpdate();
}

void TScrollBox::PostRangeUpdate() {
    // At most one update waits in the queue; the bars follow a whole batch of changes at once.
    if (FApplyPending || !FArea)
        return;
    FApplyPending = true;
    // The queued lambda holds a ref rather than this, and it works only if self.Get() still yields
    // the box.
    TComponentRef<TScrollBox> self(this);
    // FArea is the context object, so Qt drops the queued call if FArea is destroyed first.
    QMetaObject::invokeMethod(
        FArea,
        [self] {
            if (TScrollBox* box = self.Get()) {
                box->FApplyPending = false;
                box->UpdateScrollRange();
            }
        },
        Qt::QueuedConnection);
}

TRect TScrollBox::ViewRect() const {
    const int x = ScrollOffsetX(), y = ScrollOffsetY();
    // Example: offset (0,120) and client 200 by 100 give the view {0,120,200,220} in content
    // coordinates.
    return {x, y, x + ClientWidthOf(), y + ClientHeightOf()};
}

void TScrollBox::ChildInserted(TControl* Child) {
    TWinControl::ChildInserted(Child);
    if (!Child->IsWindowed())
        return;
    // Only windowed children are tracked for placing.
    FWindowed.push_back(Child);
    if (Child->BoundsRect().Intersects(ViewRect()))
        FInView.push_back(Child);
}

void TScrollBox::ContentScrolled() {
    // A windowed child out of view keeps the widget position it had when it was last placed,
    // which lies out of view too; only those that were or come in view are placed anew.
    const TRect view = ViewRect();
    std::vector<TControl*> now;
    for (TControl* c : FWindowed)
        if (c->BoundsRect().Intersects(view))
            now.push_back(c);
    // Placing the old list as well as the new one moves the widgets that leave the view as well as
    // those that enter it; a child in both lists is placed twice.
    for (TControl* c : FInView)
        PlaceChildWidget(c);
    for (TControl* c : now)
        PlaceChildWidget(c);
    FInView = std::move(now);
}

void TScrollBox::ChildRemoved(TControl* Child) {
    if (Child->IsWindowed()) {
        // Searched from the back; at most one entry is removed.
        auto drop = [Child](std::vector<TControl*>& List) {
            auto it = std::find(List.rbegin(), List.rend(), Child);
            if (it != List.rend())
                List.erase(std::next(it).base());
        };
        drop(FWindowed);
        drop(FInView);
    }
    // With the last child gone the extent is exactly zero, so no rescan is needed; otherwise the
    // removed child may have set it.
    if (ControlCount() == 0) {
        FExtentRight = FExtentBottom = 0;
        FExtentStale = false;
    } else {
        FExtentStale = true;
    }
    PostRangeUpdate();
}

// A full scan of all children, run only when the extent is stale.
void TScrollBox::RecomputeExtent() {
    FExtentRight = FExtentBottom = 0;
    for (int i = 0; i < ControlCount(); ++i) {
        const TRect r = Controls(i)->BoundsRect();
        FExtentRight = std::max<long long>(FExtentRight, r.Right);
        FExtentBottom = std::max<long long>(FExtentBottom, r.Bottom);
    }
    FExtentStale = false;
}

void TScrollBox::UpdateScrollRange() {
    if (FExtentStale)
        RecomputeExtent();
    ApplyRange();
}

void TScrollBox::ApplyRange() {
    if (!FArea)
        return;
    QWidget* vp = FArea->viewport();
    // Bar maximum is the extent minus the viewport size, floored at 0: extent 500 and viewport 200
    // give 0..300, while extent 150 gives 0..0.
    auto clampRange = [](long long extent, int page) {
        return static_cast<int>(std::clamp<long long>(extent - page, 0, INT_MAX));
    };
    QScrollBar* h = FArea->horizontalScrollBar();
    QScrollBar* v = FArea->verticalScrollBar();
    h->setRange(0, clampRange(FExtentRight, vp->width()));
    // Kept at least 1, since a zero-sized viewport would give a page step of 0.
    h->setPageStep(std::max(1, vp->width()));
    h->setSingleStep(8);
    v->setRange(0, clampRange(FExtentBottom, vp->height()));
    v->setPageStep(std::max(1, vp->height()));
    v->setSingleStep(8);
}

void TScrollBox::ClientResized() {
    // The viewport size changes each bar's maximum, but the children's extent stays the same, so
    // no rescan is needed.
    ApplyRange();
}

void TScrollBox::BoundsChanged(const TRect& Old) {
    TWinControl::BoundsChanged(Old);
    ApplyRange();
}

} // namespace tk
