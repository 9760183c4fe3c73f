#include <LayoutBox/SpeedButton.h>

#include "QtBridge.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace tk {

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetBounds(0, 0, 25, 25);
}

TSpeedButton::~TSpeedButton() = default;

namespace {
// A picture strip as it is drawn. Bitmaps have no alpha of their own, so the colour of the
// bottom-left pixel stands for "no paint"; a picture that brings its own alpha keeps it.
std::shared_ptr<const TImageData> MakeStrip(const QImage& Source) {
    if (Source.hasAlphaChannel())
        return std::make_shared<const TImageData>(Source);
    // Qt's own mask pass: a per-pixel loop here costs seconds on a hostile, huge bitmap. The
    // mask goes on in the strip's own pixels: on an "@2x" strip (ratio 2) the painter that lays
    // it on takes its size as logical and stretches it over twice the strip, so the glyph's
    // shape would be cut by the wrong pixels.
    QImage strip = Source.convertToFormat(QImage::Format_ARGB32);
    strip.setDevicePixelRatio(1);
    const QRgb clear = strip.pixel(0, strip.height() - 1);
    strip.setAlphaChannel(strip.createMaskFromColor(clear, Qt::MaskOutColor));
    strip.setDevicePixelRatio(Source.devicePixelRatio());
    return std::make_shared<const TImageData>(std::move(strip));
}

// Buttons given the same decoded glyph (a page of icons sharing one file) share its strip
// too: the strips of the last few glyphs are remembered for as long as someone holds them.
std::shared_ptr<const TImageData> DrawableStrip(const TBitmap& Glyph) {
    if (Glyph.Empty())
        return nullptr;
    struct TMade {
        std::weak_ptr<const TImageData> Source, Strip;
    };
    static std::vector<TMade> made;
    const std::shared_ptr<const TImageData>& source = Glyph.Shared();
    for (const TMade& m : made)
        if (m.Source.lock() == source)
            if (auto strip = m.Strip.lock())
                return strip;
    auto strip = MakeStrip(*source);
    std::erase_if(made, [](const TMade& m) { return m.Source.expired() || m.Strip.expired(); });
    if (made.size() >= 8)
        made.erase(made.begin());
    made.push_back({source, strip});
    return strip;
}
} // namespace

void TSpeedButton::SetGlyph(const TBitmap& Value) {
    FGlyph = Value;
    FStrip = DrawableStrip(FGlyph);
    Invalidate();
}

void TSpeedButton::SetNumGlyphs(int Value) {
    Value = std::clamp(Value, 1, 4);
    if (Value == FNumGlyphs)
        return;
    FNumGlyphs = Value;
    Invalidate();
}

void TSpeedButton::SetPressed(bool Value) {
    if (Value == FPressed)
        return;
    FPressed = Value;
    Invalidate();
}

void TSpeedButton::Paint(TCanvas& Canvas) {
    const int w = Width(), h = Height();
    Canvas.FillRect(0, 0, w, h, clBtnFace);
    if (FPressed) {
        Canvas.FillRect(0, 0, w, 1, clBtnShadow);
        Canvas.FillRect(0, 0, 1, h, clBtnShadow);
        Canvas.FillRect(0, h - 1, w, h, clBtnHighlight);
        Canvas.FillRect(w - 1, 0, w, h, clBtnHighlight);
    } else {
        Canvas.FillRect(0, 0, w, 1, clBtnHighlight);
        Canvas.FillRect(0, 0, 1, h, clBtnHighlight);
        Canvas.FillRect(1, h - 2, w - 1, h - 1, clBtnShadow);
        Canvas.FillRect(w - 2, 1, w - 1, h - 1, clBtnShadow);
        Canvas.FillRect(0, h - 1, w, h, clWindowFrame);
        Canvas.FillRect(w - 1, 0, w, h, clWindowFrame);
    }
    if (!FStrip)
        return;
    // Source pixels of one picture, and its logical size on the face (smaller for an "@2x" strip).
    const int pw = FStrip->width() / FNumGlyphs;
    const int ph = FStrip->height();
    if (pw <= 0)
        return;
    const double ratio = FStrip->devicePixelRatio();
    const int lw = qRound(pw / ratio), lh = qRound(ph / ratio);
    int index = 0;
    if (!Enabled() && FNumGlyphs >= 2)
        index = 1;
    else if (FPressed && FNumGlyphs >= 3)
        index = 2;
    // Centred on the face; a pressed face pushes the picture one pixel down and right.
    const int shift = FPressed ? 1 : 0;
    Canvas.Painter().drawImage(QPoint((w - lw) / 2 + shift, (h - lh) / 2 + shift), *FStrip,
                               QRect(index * pw, 0, pw, ph));
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TComponentRef<TSpeedButton> self(this);
    TControl::MouseDown(Button, Shift, X, Y);
    if (!self || Button != mbLeft || !Enabled())
        return;
    FTracking = true;
    SetPressed(true);
}

void TSpeedButton::MouseMove(TShiftState Shift, int X, int Y) {
    if (FTracking)
        SetPressed(X >= 0 && X < Width() && Y >= 0 && Y < Height());
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TComponentRef<TSpeedButton> self(this);
    TControl::MouseUp(Button, Shift, X, Y);
    // The parent forgets the press at any release, so any release ends it here too.
    if (!self || !FTracking)
        return;
    FTracking = false;
    SetPressed(false);
    const bool over = X >= 0 && X < Width() && Y >= 0 && Y < Height();
    // Last: the click's handler may free the button.
    if (over && Button == mbLeft && Enabled())
        HandleClick();
}

} // namespace tk
