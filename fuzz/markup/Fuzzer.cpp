// Markup into the layout pass, then presses on children, a repaint and a rebuild. Handlers
// that rebuild the page from inside a press are assigned, the hardest case for the event path.
// A first byte of 0x80 or more (with the last byte) also picks the box's width, margins and
// row advance, from the ordinary to the ends of the int range, so that the pass meets the ends
// of the geometry range; other inputs lay out in the demo's box. Bit 2 of the last byte cuts
// words by the dictionary; bits 3 and 4 pick the lines' direction (BiDiMode).

#include "FuzzSupport.h"

#include <LayoutBox/Toolkit.h>

#include <QWidget>

#include <climits>

namespace {
constexpr int Widths[] = {369, 40, 2000, INT_MIN};
constexpr int LeftMargins[] = {10, 0, 1 << 30, INT_MAX};
constexpr int TopMargins[] = {5, 0, (1 << 30) - 20, INT_MAX};
constexpr int LineHeights[] = {16, 0, 32767, INT_MAX};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    layout::TLayoutBox& box = fuzz::Box();
    const std::uint8_t steer = Size ? Data[0] : 0;
    const std::uint8_t last = Size ? Data[Size - 1] : 0;
    const bool extremes = steer & 0x80;
    box.SetBounds(0, 0, Widths[extremes ? (steer >> 1) & 3 : 0], 129);
    box.SetLeftMargin(LeftMargins[extremes ? (steer >> 3) & 3 : 0]);
    box.SetTopMargin(TopMargins[extremes ? (steer >> 5) & 3 : 0]);
    box.SetLineHeight(LineHeights[extremes ? last & 3 : 0]);
    box.SetWordBreaks(last & 4 ? layout::wbDictionary : layout::wbSpaces);
    box.SetBiDiMode(static_cast<layout::TBiDiMode>(((last >> 3) & 3) % 3));
    box.OnWordClick = nullptr;
    if (steer & 1)
        box.OnWordClick = [&box](tk::TObject*, tk::TMouseButton, tk::TShiftState, int, int,
                                 const std::string&) { box.BuildLayout(); };
    box.OnIconClick = [&box](tk::TObject*, layout::TLayoutIconType, const std::string&) {
        box.BuildLayout();
    };
    box.Lines().Clear();
    for (const auto& line : fuzz::Lines(Data, Size))
        box.Lines().Add(line);
    box.BuildLayout();
    box.UpdateScrollRange();
    box.ClientWidget()->repaint();
    for (std::size_t i = 1; i < Size && i < 9; ++i)
        fuzz::PressChild(box, Data[i] % (box.ControlCount() + 1), Data[i] & 0x80);
    box.ClearLayout();
    return 0;
}
