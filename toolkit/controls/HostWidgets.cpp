// The Qt widgets behind windowed controls: they hand painting, the mouse and resizing to
// their control, and tell it when Qt deletes them.

#include "HostWidgets.h"

#include <LayoutBox/Application.h>
#include <LayoutBox/Controls.h>

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace tk {

// ---------------------------------------------------------------- host widgets

THostWidget::THostWidget(TWinControl* Control, QWidget* Parent) : QWidget(Parent) {
    Host.Control = Control;
}

namespace {
// Runs one widget event for a control; the control may be freed inside.
template <typename F> void Dispatch(THostState& Host, F&& Run) {
    if (!Host.Control)
        return;
    ++Host.Depth;
    Run(Host.Control);
    --Host.Depth;
}
} // namespace

void THostWidget::paintEvent(QPaintEvent* Event) {
    Dispatch(Host, [&](TWinControl* c) {
        TPainter p(this);
        c->WidgetPaint(p, Event->rect());
    });
}
void THostWidget::mousePressEvent(QMouseEvent* Event) {
    Dispatch(Host, [&](TWinControl* c) { c->WidgetMouse(Event); });
}
void THostWidget::mouseReleaseEvent(QMouseEvent* Event) {
    Dispatch(Host, [&](TWinControl* c) { c->WidgetMouse(Event); });
}
void THostWidget::mouseDoubleClickEvent(QMouseEvent* Event) {
    Dispatch(Host, [&](TWinControl* c) { c->WidgetMouse(Event); });
}
void THostWidget::mouseMoveEvent(QMouseEvent* Event) {
    Dispatch(Host, [&](TWinControl* c) { c->WidgetMouse(Event); });
}
void THostWidget::resizeEvent(QResizeEvent*) {
    Dispatch(Host, [&](TWinControl* c) { c->WidgetResized(); });
}

THostState::~THostState() {
    // Only a widget that Qt deletes still has its control here: the control's own release
    // clears it first.
    if (TWinControl* control = Control) {
        Control = nullptr;
        control->FWidget = nullptr;
        control->FHostState = nullptr;
        control->WidgetDestroyed();
    }
}

void ReleaseHostWidget(QWidget* Widget, THostState* State, std::vector<QWidget*>* Later) {
    if (!Widget)
        return;
    if (State)
        State->Control = nullptr;
    if (State && State->Depth > 0) {
        Widget->hide();
        Widget->setParent(nullptr);
        Widget->deleteLater();
    } else if (Later) {
        Later->push_back(Widget);
    } else {
        delete Widget;
    }
}

} // namespace tk
