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

TScrollArea::TScrollArea(TScrollBox* Box) {
    Host.Control = Box;
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
}

TScrollBox* TScrollArea::Box() const {
    return static_cast<TScrollBox*>(Host.Control);
}

bool TScrollArea::viewportEvent(QEvent* Event) {
    if (!Host.Control)
        return QAbstractScrollArea::viewportEvent(Event);
    switch (Event->type()) {
    case QEvent::Paint: {
        ++Host.Depth;
        QPainter p(viewport());
        Host.Control->WidgetPaint(p, static_cast<QPaintEvent*>(Event)->rect());
        --Host.Depth;
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        ++Host.Depth;
        Host.Control->WidgetMouse(static_cast<QMouseEvent*>(Event));
        --Host.Depth;
        return true;
    default:
        return QAbstractScrollArea::viewportEvent(Event);
    }
}

void TScrollArea::scrollContentsBy(int DX, int DY) {
    // Moves the pixels and the windowed children's widgets alike.
    viewport()->scroll(DX, DY);
}

void TScrollArea::resizeEvent(QResizeEvent* Event) {
    QAbstractScrollArea::resizeEvent(Event);
    if (Host.Control) {
        ++Host.Depth;
        Host.Control->WidgetResized();
        --Host.Depth;
    }
}

// ---------------------------------------------------------------- scroll bars

int TControlScrollBar::Position() const {
    FBox.UpdateScrollRange();
    auto* area = FBox.FArea;
    return FKind == sbHorizontal ? area->horizontalScrollBar()->value()
                                 : area->verticalScrollBar()->value();
}

void TControlScrollBar::SetPosition(int Value) {
    FBox.UpdateScrollRange();
    auto* area = FBox.FArea;
    (FKind == sbHorizontal ? area->horizontalScrollBar() : area->verticalScrollBar())
        ->setValue(Value);
}

int TControlScrollBar::Range() const {
    FBox.UpdateScrollRange();
    return static_cast<int>(std::min<long long>(
        INT_MAX, FKind == sbHorizontal ? FBox.FExtentRight : FBox.FExtentBottom));
}

bool TControlScrollBar::IsScrollBarVisible() const {
    FBox.UpdateScrollRange();
    auto* area = FBox.FArea;
    auto* bar = FKind == sbHorizontal ? area->horizontalScrollBar() : area->verticalScrollBar();
    return bar->maximum() > bar->minimum();
}

// ---------------------------------------------------------------- TScrollBox

TScrollBox::TScrollBox(TComponent* AOwner) : TWinControl(AOwner), FArea(new TScrollArea(this)) {
    SetWidget(FArea, &FArea->Host);
    SetBounds(0, 0, 185, 41);
}

TScrollBox::~TScrollBox() {
    // The children must go while the scroll box is still a scroll box.
    while (ControlCount() > 0)
        delete Controls(ControlCount() - 1);
}

QWidget* TScrollBox::ClientWidget() const {
    return FArea->viewport();
}

int TScrollBox::ScrollOffsetX() const {
    return FArea->horizontalScrollBar()->value();
}
int TScrollBox::ScrollOffsetY() const {
    return FArea->verticalScrollBar()->value();
}

void TScrollBox::ScrollTo(int X, int Y) {
    UpdateScrollRange();
    FArea->horizontalScrollBar()->setValue(X);
    FArea->verticalScrollBar()->setValue(Y);
}

void TScrollBox::ChildBoundsChanged(TControl* Child) {
    const TRect r = Child->BoundsRect();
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
    if (FApplyPending)
        return;
    FApplyPending = true;
    TComponentRef<TScrollBox> self(this);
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

void TScrollBox::ChildRemoved(TControl* Child) {
    if (ControlCount() == 0) {
        FExtentRight = FExtentBottom = 0;
        FExtentStale = false;
    } else {
        FExtentStale = true;
    }
    PostRangeUpdate();
}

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
    QWidget* vp = FArea->viewport();
    auto clampRange = [](long long extent, int page) {
        return static_cast<int>(std::clamp<long long>(extent - page, 0, INT_MAX));
    };
    QScrollBar* h = FArea->horizontalScrollBar();
    QScrollBar* v = FArea->verticalScrollBar();
    h->setRange(0, clampRange(FExtentRight, vp->width()));
    h->setPageStep(std::max(1, vp->width()));
    h->setSingleStep(8);
    v->setRange(0, clampRange(FExtentBottom, vp->height()));
    v->setPageStep(std::max(1, vp->height()));
    v->setSingleStep(8);
}

void TScrollBox::ClientResized() {
    ApplyRange();
}

void TScrollBox::BoundsChanged(const TRect& Old) {
    TWinControl::BoundsChanged(Old);
    ApplyRange();
}

} // namespace tk
