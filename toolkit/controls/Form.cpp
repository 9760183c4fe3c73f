#include <LayoutBox/Form.h>

#include "HostWidgets.h"
#include <LayoutBox/Application.h>

#include <QCloseEvent>
#include <QImage>
#include <QPixmap>

#include <algorithm>

namespace tk {

// The window of a form: besides painting and the mouse, it reports moves, resizes and the
// window manager's close to the form.
class TFormWidget : public THostWidget {
public:
    explicit TFormWidget(TForm* Form) : THostWidget(Form) {}

protected:
    void resizeEvent(QResizeEvent*) override { Geometry(); }
    void moveEvent(QMoveEvent*) override { Geometry(); }
    void closeEvent(QCloseEvent* Event) override {
        // The close always goes through: the form has no close query.
        Event->accept();
        if (auto* form = static_cast<TForm*>(Host.Control)) {
            ++Host.Depth;
            try {
                form->WindowClosed();
            } catch (...) {
                Application().HandleException(form);
            }
            --Host.Depth;
        }
    }

private:
    void Geometry() {
        if (auto* form = static_cast<TForm*>(Host.Control)) {
            ++Host.Depth;
            try {
                form->WindowGeometryChanged();
            } catch (...) {
                Application().HandleException(form);
            }
            --Host.Depth;
        }
    }
};

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner, TOwnWidget{}) {
    auto* w = new TFormWidget(this);
    SetWidget(w, &w->Host);
    SetVisible(false);
    // A form has no parent whose font it could take: its font is its own.
    SetParentFont(false);
}

TForm::~TForm() = default;

void TForm::BoundsChanged(const TRect&) {
    // The window is placed by its client area, inside the form's own frame. A window manager
    // draws a frame of its own around that, of whatever size it likes, which the bounds
    // never see: they read back as they were set.
    if (QWidget* w = Handle())
        w->setGeometry(Left() + BorderWidth, Top() + BorderWidth + CaptionHeight,
                       std::max(0, Width() - 2 * BorderWidth),
                       std::max(0, Height() - 2 * BorderWidth - CaptionHeight));
}

void TForm::VisibleChanged() {
    if (QWidget* w = Handle())
        w->setVisible(Visible());
}

void TForm::Close() {
    // The main form's close ends the program; it is hidden like any other form.
    if (auto* app = dynamic_cast<TApplication*>(Owner()); app && app->MainForm() == this)
        app->Terminate();
    SetVisible(false);
}

void TForm::WindowClosed() {
    Close();
}

void TForm::WindowGeometryChanged() {
    if (!Handle())
        return;
    const QRect client = Handle()->geometry();
    SetBounds(client.x() - BorderWidth, client.y() - BorderWidth - CaptionHeight,
              client.width() + 2 * BorderWidth, client.height() + 2 * BorderWidth + CaptionHeight);
}

TBitmap TForm::GetFormImage() const {
    TBitmap bitmap;
    if (QWidget* w = Handle())
        bitmap.SetImage(w->grab().toImage());
    return bitmap;
}

} // namespace tk
