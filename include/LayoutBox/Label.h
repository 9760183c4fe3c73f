// A windowless label: a caption drawn in its font, sized to it when AutoSize is on.
#pragma once

#include "Controls.h"

namespace tk {

class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent* AOwner);
    const char* ClassName() const override { return "TLabel"; }

    bool AutoSize() const { return FClassFlags & lfAutoSize; }
    void SetAutoSize(bool Value);
    // With ShowAccelChar, "&" is not shown and underlines the next character; "&&" shows "&".
    bool ShowAccelChar() const { return FClassFlags & lfShowAccelChar; }
    void SetShowAccelChar(bool Value);
    // Transparent: no background is drawn and the parent shows through.
    bool Transparent() const { return FClassFlags & lfTransparent; }
    void SetTransparent(bool Value);
    // The text as it is drawn.
    std::string ShownText() const;

    void Paint(TCanvas& Canvas) override;
    // A label read from a form measures itself once, after all of its properties are set.
    void Loaded() override;

protected:
    // For a label that Prepare measures right after: the constructor leaves it unmeasured.
    struct TMeasureLater {};
    TLabel(TComponent* AOwner, TMeasureLater) : TGraphicControl(AOwner) {
        FClassFlags = lfAutoSize | lfShowAccelChar;
    }
    TLabel(TComponent* AOwner, TMeasureLater, const TFont& Font) : TGraphicControl(AOwner, Font) {
        FClassFlags = lfAutoSize | lfShowAccelChar;
    }
    // Font, caption and place at once, measured once; for a label without a parent yet (with
    // one, the same as setting each).
    void Prepare(const TFont& AFont, std::string_view ACaption, int ALeft, int ATop);
    // Colour and transparency, for a label without a parent yet in the same way.
    void PresetLook(TColor AColor, bool ATransparent) {
        if (Parent()) {
            SetColor(AColor);
            SetTransparent(ATransparent);
            return;
        }
        PresetColor(AColor);
        SetClassFlag(lfTransparent, ATransparent);
    }
    void FontChanged() override { AdjustSize(); }
    void CaptionChanged() override { AdjustSize(); }
    void AdjustSize();
    // The flags a label keeps in TControl's FClassFlags; a derived class takes the bits from
    // FirstFreeFlag up.
    enum : std::uint16_t {
        lfAutoSize = 1,
        lfShowAccelChar = 2,
        lfTransparent = 4,
        FirstFreeFlag = 8
    };

private:
    int ShownTextWidth() const;
};

} // namespace tk
