// Markup into the layout pass, then presses on children, a repaint and a rebuild. Handlers
// that rebuild the page from inside a press are assigned, the hardest case for the event path.

#include "FuzzSupport.h"

#include "Toolkit.h"

#include <QWidget>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    layout::TLayoutBox& box = fuzz::Box();
    const std::uint8_t steer = Size ? Data[0] : 0;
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
