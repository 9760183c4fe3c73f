// TWinControl: a control with a widget of its own, and the parent of others.
//
// Index of this file
//   children       InsertControl, RemoveControl, ControlMoved, the tab list
//   the widget     placement, bounds, visibility, caption and font passed on to it
//   hit testing    ControlAtPos, ControlsInRect
//   painting       InvalidateRect, Repaint, PaintBackground, PaintContent, WidgetPaint
//   the mouse      WidgetMouse: a press to the topmost child under it, then its release
//   resizing       WidgetResized

#include <LayoutBox/Controls.h>

#include "ControlIndex.h"
#include "HostWidgets.h"
#include "QtBridge.h"
#include <LayoutBox/Application.h>
#include <LayoutBox/Exceptions.h>

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

namespace tk {

namespace {
// Takes out of the event queue, in one pass a kind, what Qt queued for the widgets under Client
// (not Client itself) as they were made and shown: polish, layout and late-update requests.
// Qt looks through the whole queue for the events of each widget deleted while some wait, so
// a page of N windowed children built and freed with no event loop between would pay N times
// a queue of N. The events of other widgets go back to the queue, unseen: the pass delivers
// them to a filter that queues them again (a late update becomes the repaint it asks for),
// and nothing of the host runs.
class TPostedEventsDrop final : public QObject {
public:
    explicit TPostedEventsDrop(QWidget* Client) : FClient(Client) {}

    bool eventFilter(QObject* Receiver, QEvent* Event) override {
        const QEvent::Type type = Event->type();
        if (type != FType)
            return false;
        auto* widget = qobject_cast<QWidget*>(Receiver);
        if (widget && widget != FClient && FClient->isAncestorOf(widget))
            return true;
        // A late update asks for a repaint of part of the widget, which update() schedules.
        if (type == QEvent::UpdateLater && widget)
            widget->update();
        else
            QCoreApplication::postEvent(Receiver, new QEvent(type));
        return true;
    }

    void Drop(QEvent::Type Type) {
        FType = Type;
        QCoreApplication::sendPostedEvents(nullptr, Type);
    }

private:
    QWidget* FClient;
    QEvent::Type FType = QEvent::None;
};

void DropPostedEventsUnder(QWidget* Client) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    TPostedEventsDrop drop(Client);
    app->installEventFilter(&drop);
    for (QEvent::Type type : {QEvent::PolishRequest, QEvent::LayoutRequest, QEvent::UpdateLater})
        drop.Drop(type);
    app->removeEventFilter(&drop);
}
} // namespace

// ---------------------------------------------------------------- TWinControl

TWinControl::TWinControl(TComponent* AOwner)
    : TControl(AOwner), FIndex(std::make_unique<TControlIndex>()) {
    auto* w = new THostWidget(this);
    SetWidget(w, &w->Host);
}

TWinControl::TWinControl(TComponent* AOwner, TOwnWidget)
    : TControl(AOwner), FIndex(std::make_unique<TControlIndex>()) {}

TWinControl::~TWinControl() {
    BeginDestroy();
    // Children go first, newest first, while this control is still whole.
    FreeChildrenInPlace();
    DestroyComponents();
    TWinControl* parent = Parent();
    if (parent)
        SetParent(nullptr);
    ReleaseHostWidget(FWidget, FHostState, parent ? parent->FFreedWidgets : nullptr);
    FWidget = nullptr;
}

void TWinControl::SetWidget(QWidget* Widget, THostState* State) {
    if (FWidget)
        ReleaseHostWidget(FWidget, FHostState);
    FWidget = Widget;
    FHostState = State;
    FWidget->setAttribute(Qt::WA_OpaquePaintEvent, false);
    FWidget->setGeometry(Left(), Top(), Width(), Height());
    SetTabStop(FTabStop);
}

void TWinControl::SetTabStop(bool Value) {
    FTabStop = Value;
    if (!FWidget)
        return;
    // Only the Tab part of the widget's own policy changes: a scroll area still takes the
    // focus when clicked, and a widget that never takes it gets the full policy.
    int policy = FWidget->focusPolicy();
    if (Value)
        policy |= Qt::StrongFocus;
    else
        policy &= ~Qt::TabFocus;
    FWidget->setFocusPolicy(static_cast<Qt::FocusPolicy>(policy));
}

int TWinControl::ClientWidthOf() const {
    return ClientWidget() ? ClientWidget()->width() : 0;
}
int TWinControl::ClientHeightOf() const {
    return ClientWidget() ? ClientWidget()->height() : 0;
}

inline void TWinControl::LinkControl(TControl* Control) {
    Control->FParent = this;
    if (FNextZOrder == std::numeric_limits<std::uint32_t>::max())
        RenumberZOrder();
    Control->FZOrder = FNextZOrder++;
    FControls.push_back(Control);
}

void TWinControl::InsertControl(TControl* Control) {
    LinkControl(Control);
    if (Control->IsWindowed()) {
        auto* w = static_cast<TWinControl*>(Control);
        if (w->FWidget && ClientWidget()) {
            w->FWidget->setParent(ClientWidget());
            PlaceChildWidget(Control);
            // Qt hides it with its parent; an explicit hide here would outlast the parent's
            // show.
            w->FWidget->setVisible(Control->Visible());
        } else if (w->FWidget) {
            // A parent whose widget Qt has deleted has nowhere to show it.
            w->FWidget->hide();
        }
        FTabList.push_back(w);
        // A number given before the control had a parent is its place now. Otherwise the
        // control goes last, which only needs it linked behind the one before: a page that
        // adds many windowed children stays linear.
        if (w->FTabOrder >= 0)
            MoveInTabList(w, w->FTabOrder);
        else if (FTabList.size() >= 2 && FTabList[FTabList.size() - 2]->FWidget && w->FWidget)
            QWidget::setTabOrder(FTabList[FTabList.size() - 2]->FWidget, w->FWidget);
    } else {
        FIndex->Add(Control);
        InvalidateRect(Control->BoundsRect());
    }
    ChildInserted(Control);
    ChildBoundsChanged(Control, nullptr);
}

void TWinControl::AppendWindowless(TControl* Control) {
    LinkControl(Control);
    FIndex->Add(Control);
    if (FPaintHeld > 0)
        FPaintPending = true;
    else
        InvalidateRect(Control->BoundsRect());
}

void TWinControl::RemoveControl(TControl* Control) {
    auto it = std::find(FControls.rbegin(), FControls.rend(), Control);
    if (it == FControls.rend())
        return;
    FControls.erase(std::next(it).base());
    if (FCapture.Get() == Control)
        FCapture = {};
    if (Control->IsWindowed()) {
        auto* w = static_cast<TWinControl*>(Control);
        // A child that this control frees keeps its widget in place until the child's own
        // release deletes it, right after.
        if (w->FWidget && !FFreeingChildren) {
            w->FWidget->hide();
            w->FWidget->setParent(nullptr);
        }
        // Its widget left the window's focus chain with its parent; the others keep order.
        if (!FTabList.empty() && FTabList.back() == w)
            FTabList.pop_back();
        else
            std::erase(FTabList, w);
        w->FTabOrder = -1;
    } else {
        FIndex->Remove(Control, Control->BoundsRect());
        InvalidateRect(Control->BoundsRect());
    }
    Control->FParent = nullptr;
    ChildRemoved(Control);
}

void TWinControl::RenumberZOrder() {
    // After four billion insertions: the stamps start again from 1 in list order.
    FNextZOrder = 1;
    for (TControl* c : FControls)
        c->FZOrder = FNextZOrder++;
}

void TWinControl::ChildrenRemoved(std::span<TControl* const> Children) {
    for (TControl* c : Children)
        ChildRemoved(c);
}

namespace {
// The windowed children, the few that are in the tab list, as a set of addresses, so that the
// children of a large page are sorted out without reaching into each.
class TAddressSet {
public:
    explicit TAddressSet(const std::vector<TWinControl*>& Controls) {
        std::size_t size = 16;
        while (size < Controls.size() * 2)
            size *= 2;
        FSlots.assign(size, 0);
        for (const TControl* c : Controls) {
            std::size_t i = SlotOf(c);
            while (FSlots[i] != 0)
                i = (i + 1) & (FSlots.size() - 1);
            FSlots[i] = Address(c);
        }
    }
    bool Holds(const TControl* Control) const {
        for (std::size_t i = SlotOf(Control);; i = (i + 1) & (FSlots.size() - 1)) {
            if (FSlots[i] == Address(Control))
                return true;
            if (FSlots[i] == 0)
                return false;
        }
    }

private:
    static std::uintptr_t Address(const TControl* Control) {
        return reinterpret_cast<std::uintptr_t>(Control);
    }
    std::size_t SlotOf(const TControl* Control) const {
        return static_cast<std::size_t>((Address(Control) >> 4) * 0x9E3779B97F4A7C15ull >> 40) &
               (FSlots.size() - 1);
    }
    std::vector<std::uintptr_t> FSlots;
};
} // namespace

void TWinControl::FreeControls() {
    FGlyphRuns.reset();
    const TAddressSet windowed(FTabList);
    std::vector<TControl*> gone;
    gone.swap(FControls);
    std::size_t count = 0;
    for (TControl* c : gone) {
        if (windowed.Holds(c))
            FControls.push_back(c);
        else
            gone[count++] = c;
    }
    gone.resize(count);
    if (count > 0) {
        FIndex->Clear();
        FCapture = {};
        InvalidateRect({-MaxCoord, -MaxCoord, MaxCoord, MaxCoord});
        ChildrenRemoved(gone);
        // Each child of a large page is reached once, when it is freed.
        FreeComponents<TControl>(gone, [](TControl* c) {
            c->FParent = nullptr;
            delete c;
        });
    }
    // The larger list keeps its room for the next page.
    if (gone.capacity() > FControls.capacity()) {
        gone.assign(FControls.begin(), FControls.end());
        FControls.swap(gone);
    }
    FreeChildrenInPlace();
}

void TWinControl::FreeChildrenInPlace() {
    // Taking a widget out of its window walks the window's whole focus chain; deleting it
    // where it stands unlinks it alone, so no child pays for all the others.
    const bool outer = std::exchange(FFreeingChildren, true);
    struct TRestore {
        bool& Flag;
        bool Value;
        ~TRestore() { Flag = Value; }
    } restore{FFreeingChildren, outer};
    if (!FTabList.empty() && ClientWidget())
        DropPostedEventsUnder(ClientWidget());
    // The children's widgets outlive them a little, unreachable from any control, and go
    // oldest first: Qt looks for a deleted widget in its parent's children from the front.
    std::vector<QWidget*> widgets;
    std::vector<QWidget*>* const outerWidgets = std::exchange(FFreedWidgets, &widgets);
    while (!FControls.empty())
        delete FControls.back();
    FFreedWidgets = outerWidgets;
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it)
        delete *it;
}

void TWinControl::ControlMoved(TControl* Control, const TRect& Old) {
    if (Control->IsWindowed()) {
        PlaceChildWidget(Control);
    } else {
        FIndex->Remove(Control, Old);
        FIndex->Add(Control);
        InvalidateRect(Old);
        InvalidateRect(Control->BoundsRect());
    }
    ChildBoundsChanged(Control, &Old);
}

void TWinControl::MoveInTabList(TWinControl* Control, int Index) {
    auto it = std::find(FTabList.begin(), FTabList.end(), Control);
    if (it == FTabList.end())
        return;
    FTabList.erase(it);
    const int count = static_cast<int>(FTabList.size());
    Index = std::clamp(Index, 0, count);
    FTabList.insert(FTabList.begin() + Index, Control);
    ApplyTabList();
}

void TWinControl::ApplyTabList() {
    // Each call puts the second widget right after the first in the window's chain, so a run
    // of calls lays the whole list out in order.
    for (std::size_t i = 0; i + 1 < FTabList.size(); ++i) {
        QWidget* first = FTabList[i]->FWidget;
        QWidget* second = FTabList[i + 1]->FWidget;
        if (first && second)
            QWidget::setTabOrder(first, second);
    }
}

void TWinControl::PlaceChildWidget(TControl* Child) {
    auto* w = static_cast<TWinControl*>(Child);
    // A scroll offset near the end of the range takes a place beyond it: the widget goes as
    // far out as the geometry range reaches, where it is out of view either way.
    if (w->FWidget)
        w->FWidget->setGeometry(ClampCoord(static_cast<long long>(Child->Left()) - ScrollOffsetX()),
                                ClampCoord(static_cast<long long>(Child->Top()) - ScrollOffsetY()),
                                std::max(0, Child->Width()), std::max(0, Child->Height()));
}

void TWinControl::BoundsChanged(const TRect&) {
    if (!Parent() && FWidget)
        FWidget->setGeometry(Left(), Top(), std::max(0, Width()), std::max(0, Height()));
}

void TWinControl::VisibleChanged() {
    if (FWidget && (Parent() || !Visible()))
        FWidget->setVisible(Visible());
}

void TWinControl::CaptionChanged() {
    if (FWidget && !Parent())
        FWidget->setWindowTitle(ToQString(Caption()));
}

void TWinControl::FontChanged() {
    for (TControl* c : FControls)
        if (c->ParentFont() && !(c->Font() == Font())) {
            c->FFont = Font();
            c->FontChanged();
        }
    if (FWidget)
        FWidget->update();
}

TControl* TWinControl::ControlAtPos(int X, int Y) const {
    auto found = FIndex->Query({X, Y, X + 1, Y + 1});
    for (auto it = found.rbegin(); it != found.rend(); ++it)
        if ((*it)->Visible() && (*it)->BoundsRect().Contains(X, Y) &&
            (*it)->HitTest(X - (*it)->Left(), Y - (*it)->Top()))
            return *it;
    return nullptr;
}

std::vector<TControl*> TWinControl::ControlsInRect(const TRect& R) const {
    return FIndex->Query(R);
}

void TWinControl::InvalidateRect(const TRect& R) {
    if (FPaintHeld > 0) {
        FPaintPending = true;
        return;
    }
    QWidget* w = ClientWidget();
    if (!w || !w->isVisible())
        return;
    const int ox = ScrollOffsetX(), oy = ScrollOffsetY();
    // Rectangles far outside the view are clipped before they reach Qt's 32-bit geometry.
    const long long l = std::max<long long>(-1, static_cast<long long>(R.Left) - ox);
    const long long t = std::max<long long>(-1, static_cast<long long>(R.Top) - oy);
    const long long r = std::min<long long>(w->width() + 1, static_cast<long long>(R.Right) - ox);
    const long long b = std::min<long long>(w->height() + 1, static_cast<long long>(R.Bottom) - oy);
    if (l < r && t < b)
        w->update(QRect(int(l), int(t), int(r - l), int(b - t)));
}

void TWinControl::ReleasePaint() {
    if (FPaintHeld > 0 && --FPaintHeld == 0 && std::exchange(FPaintPending, false)) {
        if (QWidget* w = ClientWidget(); w && w->isVisible())
            w->update();
    }
}

void TWinControl::Repaint() {
    if (FWidget)
        FWidget->repaint();
}

void TWinControl::PaintBackground(TCanvas& Canvas, const TRect& R) {
    Canvas.FillRect(R.Left, R.Top, R.Right, R.Bottom, Color());
}

void TWinControl::PaintContent(TCanvas& Canvas, const TRect& Area) {
    QPainter& painter = Canvas.Painter();
    PaintBackground(Canvas, Area);
    // Each child starts from this pen: most draw their text in the control's font colour, and
    // setting the pen they already have costs nothing.
    const QColor pen = ToQColor(Font().Color());
    painter.setPen(pen);
    for (TControl* c : FIndex->Query(Area)) {
        if (!c->Visible() || c->Width() <= 0 || c->Height() <= 0)
            continue;
        // Moved to the child and clipped to it; the painter's state is kept for it only where
        // it draws more than fills and text.
        Canvas.BeginChild(c->Left(), c->Top(), c->Width(), c->Height(), Font().Color());
        c->Paint(Canvas);
        Canvas.EndChild();
    }
    // A child's text may leave its colour in the pen.
    painter.setPen(pen);
    PaintOverlay(Canvas, Area);
}

void TWinControl::WidgetPaint(TPainter& Painter, const QRect& Exposed) {
    try {
        const int ox = ScrollOffsetX(), oy = ScrollOffsetY();
        Painter.translate(-ox, -oy);
        if (!FGlyphRuns)
            FGlyphRuns = std::make_unique<TGlyphRunCache>();
        TCanvas canvas(Painter, FGlyphRuns.get());
        PaintContent(canvas, {Exposed.left() + ox, Exposed.top() + oy, Exposed.right() + 1 + ox,
                              Exposed.bottom() + 1 + oy});
    } catch (...) {
        Application().HandleException(this);
    }
}

namespace {
TShiftState ShiftOf(const QMouseEvent* e) {
    TShiftState s = ShiftOfModifiers(e->modifiers());
    const auto b = e->buttons();
    if (b & Qt::LeftButton)
        s.Include(ssLeft);
    if (b & Qt::RightButton)
        s.Include(ssRight);
    if (b & Qt::MiddleButton)
        s.Include(ssMiddle);
    if (e->type() == QEvent::MouseButtonDblClick)
        s.Include(ssDouble);
    return s;
}

bool ButtonOf(const QMouseEvent* e, TMouseButton& Button) {
    switch (e->button()) {
    case Qt::LeftButton:
        Button = mbLeft;
        return true;
    case Qt::RightButton:
        Button = mbRight;
        return true;
    case Qt::MiddleButton:
        Button = mbMiddle;
        return true;
    default:
        return false;
    }
}
} // namespace

void TWinControl::WidgetMouse(QMouseEvent* Event) {
    try {
        // A handler may free this control, the child, or both: nothing is touched after a
        // call into a handler without checking its reference first.
        TComponentRef<TWinControl> self(this);
        const int x = static_cast<int>(Event->position().x()) + ScrollOffsetX();
        const int y = static_cast<int>(Event->position().y()) + ScrollOffsetY();
        const TShiftState shift = ShiftOf(Event);
        TMouseButton button = mbLeft;
        switch (Event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            if (!ButtonOf(Event, button))
                return;
            TControl* target = ControlAtPos(x, y);
            if (!target) {
                FCapture = {};
                MouseDown(button, shift, x - ScrollOffsetX(), y - ScrollOffsetY());
                return;
            }
            TComponentRef<TControl> ref(target);
            ChildPressing(target);
            if (!self || !ref)
                return;
            if (target->Enabled())
                target->MouseDown(button, shift, x - target->Left(), y - target->Top());
            if (self && ref)
                FCapture = ref;
            break;
        }
        case QEvent::MouseButtonRelease: {
            if (!ButtonOf(Event, button))
                return;
            TComponentRef<TControl> ref = FCapture;
            FCapture = {};
            if (TControl* target = ref.Get()) {
                target->MouseUp(button, shift, x - target->Left(), y - target->Top());
            } else if (self) {
                MouseUp(button, shift, x - ScrollOffsetX(), y - ScrollOffsetY());
            }
            break;
        }
        case QEvent::MouseMove:
            if (TControl* target = FCapture.Get())
                target->MouseMove(shift, x - target->Left(), y - target->Top());
            break;
        default:
            break;
        }
    } catch (...) {
        Application().HandleException(this);
    }
}

void TWinControl::WidgetResized() {
    try {
        if (FWidget && !Parent()) {
            // A top-level window resized by the user: the control follows its widget.
            TControl::FLeft = ClampCoord(FWidget->x());
            TControl::FTop = ClampCoord(FWidget->y());
            TControl::FWidth = ClampCoord(FWidget->width());
            TControl::FHeight = ClampCoord(FWidget->height());
        }
        ClientResized();
    } catch (...) {
        Application().HandleException(this);
    }
}

} // namespace tk
