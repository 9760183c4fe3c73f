/*
 * Clicks a point of a control's client widget by sending a press and then a release straight to
 * the child widget under that point, or to the client itself where no child lies there.
 */
#include "SyntheticInput.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace tk {

void SendMouseClick(TWinControl& Control, int X, int Y, TMouseButton Button) {
    QWidget* client = Control.ClientWidget();
    if (!client)
        return;
    const QPoint point(X, Y);
    QWidget* target = client->childAt(point);
    if (!target)
        target = client;
    // The press may free the target; the release then goes nowhere, as it would on screen.
    QPointer<QWidget> guard(target);
    // The events carry both the position inside the target and the screen position, as a real
    // click does.
    const QPointF local = target->mapFrom(client, QPointF(point));
    const QPointF global = target->mapToGlobal(local);
    // Any button other than right or middle is sent as the left one.
    const Qt::MouseButton button = Button == mbRight    ? Qt::RightButton
                                   : Button == mbMiddle ? Qt::MiddleButton
                                                        : Qt::LeftButton;
    QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    if (!guard)
        return;
    // The release lists no buttons held, since the only pressed button is the one being let go.
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, button, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

} // namespace tk
