#include <LayoutBox/Label.h>

#include <LayoutBox/TextUtil.h>

#include "QtBridge.h"

namespace tk {

// The word label adds its colours and flag in the room a label leaves: see TLayoutLabel.
static_assert(sizeof(void*) != 8 || sizeof(TLabel) <= 120,
              "TLabel outgrew its 120 bytes on a 64-bit target");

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

int TLabel::ShownTextWidth() const {
    // Most captions hold no "&": they are measured as they are, without a copy.
    const std::string& caption = Caption();
    if (FShowAccelChar && textutil::HasChar(caption, '&'))
        return Font().Face().TextWidth(StripAccelChars(caption));
    return Font().Face().TextWidth(caption);
}

void TLabel::AdjustSize() {
    // While a form loads, the stored size stands until Loaded: AutoSize may still come.
    if (!FAutoSize || Loading())
        return;
    SetBounds(Left(), Top(), ShownTextWidth(), Font().TextHeight());
}

void TLabel::Prepare(const TFont& AFont, std::string_view ACaption, int ALeft, int ATop) {
    if (Parent() || Loading()) {
        SetFont(AFont);
        SetBounds(ALeft, ATop, Width(), Height());
        SetCaption(std::string(ACaption));
        return;
    }
    PresetFont(AFont);
    PresetCaption(ACaption);
    if (FAutoSize)
        PresetBounds(ALeft, ATop, ShownTextWidth(), Font().TextHeight());
    else
        PresetBounds(ALeft, ATop, Width(), Height());
}

void TLabel::Paint(TCanvas& Canvas) {
    if (!FTransparent)
        Canvas.FillRect(0, 0, Width(), Height(), Color());
    Canvas.TextOut(0, 0, Caption(), Font(), FShowAccelChar);
}

} // namespace tk
