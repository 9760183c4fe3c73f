#include <LayoutBox/ScrollBox.h>

#include "DeferredUpdate.h"
#include "HostWidgets.h"
#include <LayoutBox/Application.h>
#include <LayoutBox/Exceptions.h>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <utility>

namespace tk {

// ---------------------------------------------------------------- the widget

bool THostScrollArea::viewportEvent(QEvent* Event) {
    if (!Host.Control)
        return QAbstractScrollArea::viewportEvent(Event);
    switch (Event->type()) {
    case QEvent::Paint:
        Dispatch([&] {
            TPainter p(viewport());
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

void THostScrollArea::PaintViewport(TPainter& Painter, const QRect& Exposed) {
    Host.Control->WidgetPaint(Painter, Exposed);
}

TScrollArea::TScrollArea(TScrollBox* Box) : THostScrollArea(Box) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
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
    return static_cast<int>(std::min<long long>(
        INT_MAX, FKind == sbHorizontal ? FBox.FExtentRight : FBox.FExtentBottom));
}

bool TControlScrollBar::IsScrollBarVisible() const {
    FBox.UpdateScrollRange();
    auto* area = FBox.FArea;
    if (!area)
        return false;
    auto* bar = FKind == sbHorizontal ? area->horizontalScrollBar() : area->verticalScrollBar();
    return bar->maximum() > bar->minimum();
}

// ---------------------------------------------------------------- TScrollBox

TScrollBox::TScrollBox(TComponent* AOwner)
    : TWinControl(AOwner, TOwnWidget{}), FArea(new TScrollArea(this)) {
    SetWidget(FArea, &FArea->Host);
    SetBounds(0, 0, 185, 41);
}

TScrollBox::~TScrollBox() {
    // The children must go while the scroll box is still a scroll box.
    while (ControlCount() > 0)
        delete Controls(ControlCount() - 1);
}

QWidget* TScrollBox::ClientWidget() const {
    return FArea ? FArea->viewport() : nullptr;
}

int TScrollBox::ScrollOffsetX() const {
    return FArea ? FArea->horizontalScrollBar()->value() : 0;
}
int TScrollBox::ScrollOffsetY() const {
    return FArea ? FArea->verticalScrollBar()->value() : 0;
}

void TScrollBox::ScrollTo(int X, int Y) {
    UpdateScrollRange();
    if (!FArea)
        return;
    FArea->horizontalScrollBar()->setValue(X);
    FArea->verticalScrollBar()->setValue(Y);
}

void TScrollBox::ChildBoundsChanged(TControl* Child, const TRect* Old) {
    const TRect r = Child->BoundsRect();
    if (Child->IsWindowed() && r.Intersects(ViewRect()) &&
        std::find(FInView.begin(), FInView.end(), Child) == FInView.end())
        FInView.push_back(Child);
    // A child that drew back from the edge of the page may have been the one that set it.
    if (Old && ((Old->Right >= FExtentRight && r.Right < Old->Right) ||
                (Old->Bottom >= FExtentBottom && r.Bottom < Old->Bottom)))
        FExtentStale = true;
    FExtentRight = std::max<long long>(FExtentRight, r.Right);
    FExtentBottom = std::max<long long>(FExtentBottom, r.Bottom);
    PostRangeUpdate();
}

void TScrollBox::PostRangeUpdate() {
    // At most one update waits in the queue; the bars follow a whole batch of changes at once.
    PostOncePerBatch(FArea, this, &TScrollBox::FApplyPending, &TScrollBox::UpdateScrollRange);
}

TRect TScrollBox::ViewRect() const {
    const int x = ScrollOffsetX(), y = ScrollOffsetY();
    return {x, y, x + ClientWidthOf(), y + ClientHeightOf()};
}

void TScrollBox::ChildInserted(TControl* Child) {
    TWinControl::ChildInserted(Child);
    if (!Child->IsWindowed())
        return;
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
    for (TControl* c : FInView)
        PlaceChildWidget(c);
    for (TControl* c : now)
        PlaceChildWidget(c);
    FInView = std::move(now);
}

void TScrollBox::ChildRemoved(TControl* Child) {
    if (Child->IsWindowed()) {
        auto drop = [Child](std::vector<TControl*>& List) {
            auto it = std::find(List.rbegin(), List.rend(), Child);
            if (it != List.rend())
                List.erase(std::next(it).base());
        };
        drop(FWindowed);
        drop(FInView);
    }
    if (ControlCount() == 0) {
        FExtentRight = FExtentBottom = 0;
        FExtentStale = false;
    } else {
        FExtentStale = true;
    }
    PostRangeUpdate();
}

void TScrollBox::ChildrenRemoved(std::span<TControl* const> Children) {
    // Windowless children only: the lists of windowed ones stay as they are.
    if (Children.empty())
        return;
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
    if (!FArea)
        return;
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

int TScrollBox::FullClientWidth() const {
    return FArea ? FArea->contentsRect().width() : 0;
}
int TScrollBox::FullClientHeight() const {
    return FArea ? FArea->contentsRect().height() : 0;
}
int TScrollBox::VertScrollBarWidth() const {
    return FArea ? FArea->verticalScrollBar()->sizeHint().width() : 0;
}
int TScrollBox::HorzScrollBarHeight() const {
    return FArea ? FArea->horizontalScrollBar()->sizeHint().height() : 0;
}

void TScrollBox::PostClientSizeSettled() {
    PostOncePerBatch(FArea, this, &TScrollBox::FSettlePending, &TScrollBox::RunClientSizeSettled);
}

void TScrollBox::RunClientSizeSettled() {
    try {
        ClientSizeSettled();
    } catch (...) {
        Application().HandleException(this);
    }
}

void TScrollBox::BoundsChanged(const TRect& Old) {
    TWinControl::BoundsChanged(Old);
    ApplyRange();
}

// ---------------------------------------------------------------- the page as a picture

TRect TScrollBox::PageRect() {
    // The frame's inside holds the view and the bars; without bars the view would fill it.
    const QRect inside = FArea->contentsRect();
    return {0, 0, std::max(inside.width(), FHorz.Range()),
            std::max(inside.height(), FVert.Range())};
}

TBitmap TScrollBox::PaintPage() {
    // Scroll areas settle their bars over rounds of posted events: a range, the layout that it
    // asks for, then the range of the view that the layout left. They run now, as the event
    // loop would run them before the box is painted next.
    for (int round = 0; round < 3; ++round)
        QCoreApplication::sendPostedEvents();
    const TRect page = PageRect();
    QImage image(page.Width(), page.Height(), QImage::Format_RGB32);
    if (image.isNull())
        throw Exception("cannot allocate a picture of " + std::to_string(page.Width()) + " x " +
                        std::to_string(page.Height()) + " pixels");
    for (int top = 0; top < page.Bottom;) {
        const int bottom = page.Bottom - top > PageBandHeight ? top + PageBandHeight : page.Bottom;
        const TRect area{0, top, page.Right, bottom};
        // The band is painted through an image over its rows of the picture, so that what the
        // painter sets up (its clipping above all) is the size of the band, not of the page.
        QImage band(image.bits() + static_cast<qsizetype>(top) * image.bytesPerLine(),
                    image.width(), bottom - top, image.bytesPerLine(), image.format());
        TPainter painter(&band);
        painter.translate(0, -top);
        TCanvas canvas(painter);
        PaintContent(canvas, area);
        // Windowed children lie over the windowless ones, in the order they were added, as
        // their widgets do on the screen; each draws the part of it in the band.
        for (TControl* c : FWindowed) {
            const TRect r = c->BoundsRect();
            if (!c->Visible() || !r.Intersects(area))
                continue;
            // The part in the band, in the child's coordinates, goes where it lies on the page.
            const QRect part = QRect(0, 0, r.Width(), r.Height())
                                   .intersected(QRect(area.Left - r.Left, area.Top - r.Top,
                                                      area.Width(), area.Height()));
            static_cast<TWinControl*>(c)->Handle()->render(
                &painter, QPoint(r.Left + part.left(), r.Top + part.top()), QRegion(part));
        }
        top = bottom;
    }
    TBitmap bitmap;
    bitmap.SetImage(image);
    return bitmap;
}

} // namespace tk
