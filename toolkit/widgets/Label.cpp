#include <LayoutBox/Label.h>

#include <LayoutBox/TextUtil.h>

#include "QtBridge.h"

namespace tk {

// The word label keeps its flags and colours in the control's class flags: see TLayoutLabel.
static_assert(sizeof(void*) != 8 || sizeof(TLabel) <= 88,
              "TLabel outgrew its 88 bytes on a 64-bit target");

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
    FClassFlags = lfAutoSize | lfShowAccelChar;
    AdjustSize();
}

void TLabel::SetAutoSize(bool Value) {
    if (Value == AutoSize())
        return;
    SetClassFlag(lfAutoSize, Value);
    AdjustSize();
}

void TLabel::SetShowAccelChar(bool Value) {
    if (Value == ShowAccelChar())
        return;
    SetClassFlag(lfShowAccelChar, Value);
    AdjustSize();
    Invalidate();
}

void TLabel::SetTransparent(bool Value) {
    if (Value == Transparent())
        return;
    SetClassFlag(lfTransparent, Value);
    Invalidate();
}

std::string TLabel::ShownText() const {
    return ShowAccelChar() ? StripAccelChars(std::string(Caption())) : std::string(Caption());
}

void TLabel::Loaded() {
    TGraphicControl::Loaded();
    AdjustSize();
}

int TLabel::ShownTextWidth() const {
    // Most captions hold no "&": they are measured as they are, without a copy.
    const std::string_view caption = Caption();
    if (ShowAccelChar() && textutil::HasChar(caption, '&'))
        return Font().Face().TextWidth(StripAccelChars(std::string(caption)));
    return Font().Face().TextWidth(caption);
}

void TLabel::AdjustSize() {
    // While a form loads, the stored size stands until Loaded: AutoSize may still come.
    if (!AutoSize() || Loading())
        return;
    SetBounds(Left(), Top(), ShownTextWidth(), Font().TextHeight());
}

void TLabel::Prepare(const TFont& AFont, std::string_view ACaption, int ALeft, int ATop) {
    if (Parent() || Loading()) {
        SetFont(AFont);
        SetBounds(ALeft, ATop, Width(), Height());
        SetCaption(ACaption);
        return;
    }
    PresetFont(AFont);
    PresetCaption(ACaption);
    if (AutoSize())
        PresetBounds(ALeft, ATop, ShownTextWidth(), Font().TextHeight());
    else
        PresetBounds(ALeft, ATop, Width(), Height());
}

void TLabel::Paint(TCanvas& Canvas) {
    if (!Transparent())
        Canvas.FillRect(0, 0, Width(), Height(), Color());
    Canvas.TextOut(0, 0, Caption(), Font(), ShowAccelChar());
}

} // namespace tk
