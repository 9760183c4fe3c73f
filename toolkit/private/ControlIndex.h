// Index of a windowed control's windowless children by vertical position, so painting and
// hit testing look at the children near the area in question, not at all of them.
#pragma once

#include <LayoutBox/Controls.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace tk {

class TControlIndex {
public:
    void Add(TControl* Control) {
        const TRect r = Control->BoundsRect();
        const int first = BandOf(r.Top), last = BandOf(std::max(r.Top, r.Bottom - 1));
        // A page is built row by row: most controls go to the band of the one before.
        if (first == last && FLastList && first == FLastBand) [[likely]] {
            FLastList->push_back(Control);
            return;
        }
        AddToBands(Control, first, last);
    }
    // Rect is the rectangle under which the control was added.
    void Remove(TControl* Control, const TRect& Rect);
    // Forgets every control.
    void Clear();
    // Children whose bands meet R, each once, bottom first (by z-order).
    std::vector<TControl*> Query(const TRect& R) const;

private:
    // Pixels per band, content coordinates.
    static constexpr int BandShift = 7;
    static constexpr int BandHeight = 1 << BandShift;
    // A control that spans more bands than this goes to FTall, looked at on every query.
    static constexpr int MaxBands = 64;

    // Floor division, so negative coordinates fall into their own bands.
    static int BandOf(int Y) { return Y >> BandShift; }
    void AddToBands(TControl* Control, int First, int Last);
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
