// The Qt widgets behind windowed controls. Each forwards painting, the mouse and resizing to
// its control; the toolkit's own sources only include this header.
#pragma once

#include <LayoutBox/Controls.h>

#include "QtBridge.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QRect>
#include <QWidget>

#include <vector>

namespace tk {

class TWinControl;
class TScrollBox;

// Counts how deep the event dispatch into a widget is, so that a control freed by a handler
// inside its own widget's event hands the widget to Qt for deferred deletion. It is a member
// of the widget: when Qt deletes the widget (its Qt parent went), its destructor tells the
// control, which from then on lives without a widget.
struct THostState {
    TWinControl* Control = nullptr;
    int Depth = 0;

    THostState() = default;
    THostState(const THostState&) = delete;
    THostState& operator=(const THostState&) = delete;
    ~THostState();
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

// The Shift, Alt and Ctrl of an input event's modifiers.
TShiftState ShiftOfModifiers(Qt::KeyboardModifiers Modifiers);

// Releases a control's widget: at once, or later when an event of that widget is on the stack,
// or when Later is given, by whoever holds Later (the parent that frees its children).
void ReleaseHostWidget(QWidget* Widget, THostState* State, std::vector<QWidget*>* Later = nullptr);

} // namespace tk

namespace tk {

// A scroll area whose viewport's painting and mouse go to its control. Subclasses choose how
// the viewport is painted and what scrolling does.
class THostScrollArea : public QAbstractScrollArea {
public:
    explicit THostScrollArea(TWinControl* Control) { Host.Control = Control; }
    THostState Host;

protected:
    bool viewportEvent(QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    // Paints the viewport; the base paints the control's windowless children.
    virtual void PaintViewport(TPainter& Painter, const QRect& Exposed);
    // Runs one call into the control, counted so that a control freed inside it is safe.
    template <typename F> void Dispatch(F&& Run) {
        if (!Host.Control)
            return;
        ++Host.Depth;
        Run();
        --Host.Depth;
    }
};

// The widget of a scroll box: the viewport shows the content. Scrolling moves the view,
// never the children's coordinates.
class TScrollArea : public THostScrollArea {
public:
    explicit TScrollArea(TScrollBox* Box);
    TScrollBox* Box() const;

protected:
    void scrollContentsBy(int DX, int DY) override;
    void resizeEvent(QResizeEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;

private:
    int FWheelRemainder = 0; // eighths of a degree not yet scrolled, for fine-grained wheels
};

} // namespace tk
