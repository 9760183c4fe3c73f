// A windowless speed button: a button face with a picture, pressed with the left button.
#pragma once

#include "Controls.h"

#include <memory>

namespace tk {

// The button draws its glyph only; it has no caption of its own. A click is a left press on
// the button followed by the release over it: the press draws the face down, moving off the
// button while the button is held draws it up again, and a release over it runs HandleClick
// once (base: raises OnClick).
class TSpeedButton : public TGraphicControl {
public:
    explicit TSpeedButton(TComponent* AOwner);
    ~TSpeedButton() override;
    const char* ClassName() const override { return "TSpeedButton"; }

    // The picture strip: NumGlyphs pictures of equal width side by side. The first is shown
    // up and pressed, the second while the button is disabled, a third (when there is one)
    // while it is pressed. The colour of the strip's bottom-left pixel is transparent: the
    // face shows through wherever a picture has it.
    const TBitmap& Glyph() const { return FGlyph; }
    void SetGlyph(const TBitmap& Value);
    int NumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int Value); // 1 to 4; values outside are brought into that range

    // Whether the face is drawn down: the left button is held on the button and the mouse
    // is over it.
    bool Pressed() const { return FPressed; }

    void Paint(TCanvas& Canvas) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;

private:
    void SetPressed(bool Value);

    TBitmap FGlyph;
    // The strip with its transparent colour cleared; made when the glyph is set.
    std::shared_ptr<const TImageData> FStrip;
    int FNumGlyphs = 1;
    bool FTracking = false; // the left button went down on the button and is still held
    bool FPressed = false;
};

} // namespace tk
