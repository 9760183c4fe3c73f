// Private to the toolkit: not installed.
//
// Work that follows a batch of changes, run once after the batch: the first request queues
// the work on the event loop, requests before it has run are folded into it, and it runs only
// if the control still lives by then.
#pragma once

#include <LayoutBox/Component.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>

namespace tk {

// Pending is the control's own flag that a run is queued; Context is the control's widget, null
// once Qt has deleted it (then nothing is queued). The call waits with the application, not
// with the widget: a widget deleted with a call of its own in the queue makes Qt look through
// the whole queue, and a page of many such controls freed at once would pay that for each.
template <typename T>
void PostOncePerBatch(QObject* Context, T* Control, bool T::*Pending, void (T::*Run)()) {
    if (Control->*Pending || !Context)
        return;
    QObject* const runner = QCoreApplication::instance();
    if (!runner)
        return;
    Control->*Pending = true;
    TComponentRef<T> self(Control);
    QMetaObject::invokeMethod(
        runner,
        [self, Pending, Run] {
            if (T* control = self.Get()) {
                control->*Pending = false;
                (control->*Run)();
            }
        },
        Qt::QueuedConnection);
}

} // namespace tk
