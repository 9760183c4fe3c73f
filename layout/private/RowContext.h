// The row being built: the pass owns it and hands it to the box's builders, which ask it where
// their item goes. Private to the component, not installed.
//
// Wrapping decides here: an item that would pass the wrap width starts the next row, unless it
// is the first item of its row. The row also knows which of the box's children it holds (from
// FirstChild on), so that a row's items can be put in order when the row ends.
#pragma once

#include <LayoutBox/Graphics.h>
#include <LayoutBox/Layout.h>

#include "Saturate.h"

#include <climits>

namespace layout {

class TBiDiLine;

class TRowContext {
public:
    // The row is built on Box's page; Font is the pass's running text style (its space width
    // indents the rows of a framed box).
    TRowContext(TLayoutBox& Box, const tk::TFont& Font) : FBox(Box), FFont(Font) {}

    int X = 0;           // left edge of the next item on the row
    int Top = 0;         // top of the row
    int LineAdvance = 0; // advance of Top at the end of a line
    int FirstChild = 0;  // index among the box's children of the row's first item
    bool InBox = false;  // a framed box is open: rows start indented
    // The line's items are put in order when a row ends (BiDi.h), or null: they stay as placed.
    TBiDiLine* BiDi = nullptr;
    // While a right-to-left line is laid out: the page width that its words are mirrored in.
    int MirrorWidth = 0;

    // Rows break at Width, the client width of the page: an item whose right edge would pass
    // Width - LeftMargin starts the next row, unless it is the first of its row. With
    // HeightLimit 0 or more, a row that starts at or below it makes the row TooTall.
    void WrapAt(int Width, int HeightLimit) {
        FWraps = true;
        FWrapWidth = Width;
        FHeightLimit = HeightLimit;
    }
    bool Wraps() const { return FWraps; }
    // The width that rules, frames and tables span.
    int PageWidth() const { return FWraps ? FWrapWidth : FBox.Width(); }
    bool TooTall() const { return FTooTall; }
    void SetTooTall() { FTooTall = true; }

    // Where a row starts: LeftMargin, indented by two spaces of the current style while a
    // framed box is open.
    int RowStart() const {
        const int start = Advance(FBox.LeftMargin(), 0);
        return InBox ? Advance(start, 2LL * FFont.SpaceWidth()) : start;
    }

    // Makes room for the next item, Width wide: afterwards it goes at (X, Top). OnBox counts
    // the item's own controls already among the box's children (they belong to the new row
    // when the item starts one).
    [[gnu::always_inline]] void Place(int Width, int OnBox = 0) {
        if (FWraps)
            Wrap(Width, OnBox);
    }

    // A new row starts below this one, at the left margin (the end of a line).
    void NextLine(bool AdvanceLine) {
        if (BiDi)
            EndRow();
        if (AdvanceLine)
            Top = Advance(Top, LineAdvance);
        X = Advance(FBox.LeftMargin(), 0);
        FirstChild = FBox.ControlCount();
    }

    // The row's items take their order (BiDi.cpp).
    void EndRow();
    // The width a right-to-left row ends LeftMargin short of: the wrap width, or the box's
    // client width (BiDi.cpp).
    int MirrorPageWidth() const;

private:
    void Wrap(int Width, int OnBox);

    TLayoutBox& FBox;
    const tk::TFont& FFont;
    bool FWraps = false;
    bool FTooTall = false;
    int FWrapWidth = 0;
    int FHeightLimit = -1;
    // The top of the last row that an item was placed on while wrapping.
    long long FFilledRowTop = LLONG_MIN;
};

} // namespace layout
