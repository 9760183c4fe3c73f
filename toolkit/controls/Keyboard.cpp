// The keyboard and the wheel: key presses and focus changes from a control's widget to its
// keyboard steps, and the scroll box's wheel.

#include "HostWidgets.h"
#include <LayoutBox/Application.h>
#include <LayoutBox/Controls.h>
#include <LayoutBox/ScrollBox.h>

#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <climits>

namespace tk {

namespace {

// The toolkit's code for a Qt key, or 0 for a key it has no code for.
int KeyCodeOf(const QKeyEvent* Event) {
    const int key = Event->key();
    switch (key) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Delete:
        return VK_DELETE;
    default:
        break;
    }
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key; // Qt's codes for these are their upper-case characters
    return 0;
}

} // namespace

TShiftState ShiftOfModifiers(Qt::KeyboardModifiers Modifiers) {
    TShiftState s;
    if (Modifiers & Qt::ShiftModifier)
        s.Include(ssShift);
    if (Modifiers & Qt::AltModifier)
        s.Include(ssAlt);
    if (Modifiers & Qt::ControlModifier)
        s.Include(ssCtrl);
    return s;
}

bool TWinControl::Focused() const {
    return FWidget && FWidget->hasFocus();
}

void TWinControl::SetFocus() {
    if (FWidget)
        FWidget->setFocus(Qt::OtherFocusReason);
}

bool TWinControl::WidgetKey(QKeyEvent* Event) {
    try {
        const int key = KeyCodeOf(Event);
        return key != 0 && KeyDown(key, ShiftOfModifiers(Event->modifiers()));
    } catch (...) {
        Application().HandleException(this);
        return true;
    }
}

void TWinControl::WidgetFocus(bool Focused, bool ByKeyboard) {
    try {
        FocusChanged(Focused, ByKeyboard);
    } catch (...) {
        Application().HandleException(this);
    }
}

// ---------------------------------------------------------------- the scroll-area widgets

void THostScrollArea::keyPressEvent(QKeyEvent* Event) {
    bool used = false;
    Dispatch([&] { used = Host.Control->WidgetKey(Event); });
    // The control may be gone; its widget then does nothing more with the key.
    if (used || !Host.Control)
        Event->accept();
    else
        QAbstractScrollArea::keyPressEvent(Event);
}

void THostScrollArea::focusInEvent(QFocusEvent* Event) {
    QAbstractScrollArea::focusInEvent(Event);
    const bool byKeyboard =
        Event->reason() == Qt::TabFocusReason || Event->reason() == Qt::BacktabFocusReason;
    Dispatch([&] { Host.Control->WidgetFocus(true, byKeyboard); });
}

void THostScrollArea::focusOutEvent(QFocusEvent* Event) {
    QAbstractScrollArea::focusOutEvent(Event);
    Dispatch([&] { Host.Control->WidgetFocus(false, false); });
}

void TScrollArea::wheelEvent(QWheelEvent* Event) {
    const int step = Host.Control ? Box()->WheelScrollPixels() : 0;
    if (step <= 0) {
        QAbstractScrollArea::wheelEvent(Event);
        return;
    }
    // One notch is 120 eighths of a degree; finer wheels send parts of it, kept until whole
    // pixels add up.
    const QPoint delta = Event->angleDelta();
    const bool sideways = delta.y() == 0 && delta.x() != 0;
    const int eighths = FWheelRemainder + (sideways ? delta.x() : delta.y());
    const long long pixels = static_cast<long long>(eighths) * step / 120;
    FWheelRemainder = eighths - static_cast<int>(pixels * 120 / step);
    QScrollBar* bar = sideways || (Event->modifiers() & Qt::AltModifier) ? horizontalScrollBar()
                                                                         : verticalScrollBar();
    // The bar clamps to its range; the sum is kept within int first.
    const long long to = std::clamp<long long>(bar->value() - pixels, INT_MIN, INT_MAX);
    bar->setValue(static_cast<int>(to));
    Event->accept();
}

} // namespace tk
