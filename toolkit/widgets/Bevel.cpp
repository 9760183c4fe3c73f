#include <LayoutBox/Bevel.h>

namespace tk {

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetBounds(0, 0, 50, 50);
}

void TBevel::SetShape(TBevelShape Value) {
    if (Value == FShape)
        return;
    FShape = Value;
    Invalidate();
}

void TBevel::SetStyle(TBevelStyle Value) {
    if (Value == FStyle)
        return;
    FStyle = Value;
    Invalidate();
}

namespace {

// Pixel-exact one-pixel lines: fills rather than pens, so no end point is in doubt.
void HLine(TCanvas& Canvas, int X1, int X2, int Y, TColor Color) {
    if (X1 <= X2)
        Canvas.FillRect(X1, Y, X2 + 1, Y + 1, Color);
}
void VLine(TCanvas& Canvas, int X, int Y1, int Y2, TColor Color) {
    if (Y1 <= Y2)
        Canvas.FillRect(X, Y1, X + 1, Y2 + 1, Color);
}

// The outline of the rectangle from (L, T) to (R, B), both corners inside it: TopLeft on the
// left column and the top row, BottomRight on the right column and the bottom row. The
// top-right corner belongs to the right edge and the bottom-left one to the left edge.
void Outline(TCanvas& Canvas, int L, int T, int R, int B, TColor TopLeft, TColor BottomRight) {
    VLine(Canvas, L, T, B, TopLeft);
    HLine(Canvas, L, R - 1, T, TopLeft);
    VLine(Canvas, R, T, B, BottomRight);
    HLine(Canvas, L + 1, R, B, BottomRight);
}

} // namespace

void TBevel::Paint(TCanvas& Canvas) {
    const TColor dark = FStyle == bsLowered ? clBtnShadow : clBtnHighlight;
    const TColor light = FStyle == bsLowered ? clBtnHighlight : clBtnShadow;
    const int r = Width() - 1, b = Height() - 1;
    switch (FShape) {
    case bsBox:
        Outline(Canvas, 0, 0, r, b, dark, light);
        break;
    case bsFrame:
        // Two outlines one pixel apart, the lighter one under: an etched groove.
        Outline(Canvas, 1, 1, r, b, light, light);
        Outline(Canvas, 0, 0, r - 1, b - 1, dark, dark);
        break;
    case bsTopLine:
        HLine(Canvas, 0, r, 0, dark);
        HLine(Canvas, 0, r, 1, light);
        break;
    case bsBottomLine:
        HLine(Canvas, 0, r, b - 1, dark);
        HLine(Canvas, 0, r, b, light);
        break;
    case bsLeftLine:
        VLine(Canvas, 0, 0, b, dark);
        VLine(Canvas, 1, 0, b, light);
        break;
    case bsRightLine:
        VLine(Canvas, r - 1, 0, b, dark);
        VLine(Canvas, r, 0, b, light);
        break;
    case bsSpacer:
        break;
    }
}

} // namespace tk
