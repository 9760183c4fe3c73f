// A form: a top-level window whose client area holds the program's controls.
#pragma once

#include "Controls.h"
#include "Graphics.h"

namespace tk {

// Left, Top, Width and Height are the outer bounds of the window, frame and caption bar
// included, as a form is designed; the client area is what is left inside a frame of fixed
// size, and the window is placed by it. A form starts hidden. Closing the main form, by Close or
// from the window manager, terminates the application.
class TForm : public TWinControl {
public:
    // The frame that the outer bounds include: a sizing border on every side and a caption
    // bar at the top. Pixels.
    static constexpr int BorderWidth = 4;
    static constexpr int CaptionHeight = 20;

    explicit TForm(TComponent* AOwner);
    ~TForm() override;
    const char* ClassName() const override { return "TForm"; }

    // The screen resolution and the height of a line of the form's font that the form was
    // designed with. Stored with the form; the toolkit lays out at 96 pixels per inch and
    // does not rescale.
    int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int Value) { FPixelsPerInch = Value; }
    int TextHeight() const { return FTextHeight; }
    void SetTextHeight(int Value) { FTextHeight = Value; }

    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Hides the form; for the main form, terminates the application as well.
    void Close();

    // A picture of the client area as it is shown now, windowed children included.
    TBitmap GetFormImage() const;

protected:
    void BoundsChanged(const TRect& Old) override;
    void VisibleChanged() override;

private:
    friend class TFormWidget;
    // The window was moved, resized or closed by the window manager.
    void WindowGeometryChanged();
    void WindowClosed();

    int FPixelsPerInch = 96;
    int FTextHeight = 16;
};

} // namespace tk
