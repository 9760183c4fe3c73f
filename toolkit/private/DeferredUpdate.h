// Private to the toolkit: not installed.
//
// Work that follows a batch of changes, run once after the batch: the first request queues
// the work on the event loop, requests before it has run are folded into it, and it runs only
// if the control still lives by then.
#pragma once

#include <LayoutBox/Component.h>

#include <QMetaObject>
#include <QObject>

namespace tk {

// Pending is the control's own flag that a run is queued; Context is the widget whose event
// loop runs it, null once Qt has deleted it (then nothing is queued).
template <typename T>
void PostOncePerBatch(QObject* Context, T* Control, bool T::*Pending, void (T::*Run)()) {
    if (Control->*Pending || !Context)
        return;
    Control->*Pending = true;
    TComponentRef<T> self(Control);
    QMetaObject::invokeMethod(
        Context,
        [self, Pending, Run] {
            if (T* control = self.Get()) {
                control->*Pending = false;
                (control->*Run)();
            }
        },
        Qt::QueuedConnection);
}

} // namespace tk
