#include "Label.h"

namespace tk {

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
    AdjustSize();
}

void TLabel::SetAutoSize(bool Value) {
    if (Value == FAutoSize)
        return;
    FAutoSize = Value;
    AdjustSize();
}

void TLabel::SetShowAccelChar(bool Value) {
    if (Value == FShowAccelChar)
        return;
    FShowAccelChar = Value;
    AdjustSize();
    Invalidate();
}

void TLabel::SetTransparent(bool Value) {
    if (Value == FTransparent)
        return;
    FTransparent = Value;
    Invalidate();
}

std::string TLabel::ShownText() const {
    return FShowAccelChar ? StripAccelChars(Caption()) : Caption();
}

void TLabel::Loaded() {
    TGraphicControl::Loaded();
    AdjustSize();
}

void TLabel::AdjustSize() {
    // While a form loads, the stored size stands until Loaded: AutoSize may still come.
    if (!FAutoSize || Loading())
        return;
    const TFont& f = Font();
    SetBounds(Left(), Top(), f.TextWidth(ShownText()), f.TextHeight());
}

void TLabel::Paint(TCanvas& Canvas) {
    if (!FTransparent)
        Canvas.FillRect(0, 0, Width(), Height(), Color());
    Canvas.TextOut(0, 0, Caption(), Font(), FShowAccelChar);
}

} // namespace tk
