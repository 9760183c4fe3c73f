// A bevel: a windowless control that draws a sunken or raised outline or line, and nothing
// inside it.
#pragma once

#include "Controls.h"

namespace tk {

enum class TBevelShape {
    bsBox,
    bsFrame,
    bsTopLine,
    bsBottomLine,
    bsLeftLine,
    bsRightLine,
    bsSpacer
};
using enum TBevelShape;

enum class TBevelStyle { bsLowered, bsRaised };
using enum TBevelStyle;

class TBevel : public TGraphicControl {
public:
    explicit TBevel(TComponent* AOwner);
    const char* ClassName() const override { return "TBevel"; }

    // bsBox: a one-pixel outline. bsFrame: a two-pixel groove (lowered) or ridge (raised).
    // The line shapes: a two-pixel groove or ridge along one edge. bsSpacer: nothing.
    TBevelShape Shape() const { return FShape; }
    void SetShape(TBevelShape Value);
    // Lowered: the button-shadow colour on the top and left, the button-highlight colour on
    // the bottom and right, as light from the top left falls on a sunken edge. Raised swaps
    // the two.
    TBevelStyle Style() const { return FStyle; }
    void SetStyle(TBevelStyle Value);

    static constexpr TBevelShape DefaultShape = bsBox;
    static constexpr TBevelStyle DefaultStyle = bsLowered;

    void Paint(TCanvas& Canvas) override;
    // A bevel is decoration: presses go to whatever lies under it, such as the words that a
    // frame encloses.
    bool HitTest(int X, int Y) const override { return false; }

private:
    TBevelShape FShape = DefaultShape;
    TBevelStyle FStyle = DefaultStyle;
};

} // namespace tk
