// The Qt widgets behind windowed controls. Each forwards painting, the mouse and resizing to
// its control; the toolkit's own sources only include this header.
#pragma once

#include <QAbstractScrollArea>
#include <QWidget>

namespace tk {

class TWinControl;
class TScrollBox;

// Counts how deep the event dispatch into a widget is, so that a control freed by a handler
// inside its own widget's event hands the widget to Qt for deferred deletion.
struct THostState {
    TWinControl* Control = nullptr;
    int Depth = 0;
};

class THostWidget : public QWidget {
public:
    THostWidget(TWinControl* Control, QWidget* Parent = nullptr);
    THostState Host;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
};

// Releases a control's widget: at once, or later when an event of that widget is on the stack.
void ReleaseHostWidget(QWidget* Widget, THostState* State);

} // namespace tk

namespace tk {

// The widget of a scroll box: a scroll area whose viewport shows the content. Scrolling
// moves the view, never the children's coordinates.
class TScrollArea : public QAbstractScrollArea {
public:
    explicit TScrollArea(TScrollBox* Box);
    THostState Host;
    TScrollBox* Box() const;

protected:
    bool viewportEvent(QEvent* Event) override;
    void scrollContentsBy(int DX, int DY) override;
    void resizeEvent(QResizeEvent* Event) override;
};

} // namespace tk
