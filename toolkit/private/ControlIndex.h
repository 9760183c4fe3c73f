// Index of a windowed control's windowless children by vertical position, so painting and
// hit testing look at the children near the area in question, not at all of them.
#pragma once

#include <LayoutBox/Controls.h>

#include <unordered_map>
#include <vector>

namespace tk {

class TControlIndex {
public:
    void Add(TControl* Control);
    // Rect is the rectangle under which the control was added.
    void Remove(TControl* Control, const TRect& Rect);
    // Forgets every control.
    void Clear();
    // Children whose bands meet R, each once, bottom first (by z-order).
    std::vector<TControl*> Query(const TRect& R) const;

private:
    // Pixels per band, content coordinates.
    static constexpr int BandHeight = 128;
    // A control that spans more bands than this goes to FTall, looked at on every query.
    static constexpr int MaxBands = 64;

    static int BandOf(int Y);
    static bool IsTall(const TRect& R);
    static void EraseFromBack(std::vector<TControl*>& List, TControl* Control);

    std::vector<TControl*>& Band(int B);

    std::unordered_map<int, std::vector<TControl*>> FBands;
    std::vector<TControl*> FTall;
    // The band used last: a page is built row by row, so most additions go to the same band.
    // Entries of the map stay where they are until erased.
    int FLastBand = 0;
    std::vector<TControl*>* FLastList = nullptr;
};

} // namespace tk
