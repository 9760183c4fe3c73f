// The focus rectangle, drawn by the application's style.

#include <LayoutBox/Graphics.h>

#include "QtBridge.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace tk {

void TCanvas::DrawFocusRect(int Left, int Top, int Right, int Bottom) {
    QStyleOptionFocusRect option;
    option.rect = QRect(QPoint(Left, Top), QPoint(Right - 1, Bottom - 1));
    // Some styles draw the mark only for focus that came from the keyboard.
    option.state = QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
    option.palette = QApplication::palette();
    option.backgroundColor = option.palette.color(QPalette::Window);
    QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &Painter());
}

} // namespace tk
