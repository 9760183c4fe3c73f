// The items of a layout box in reading order: rows top to bottom, left to right within a row
// (a row put in right-to-left or mixed order reads as its line is written).
// Private to the component, not installed.
//
// The order is made when something first asks for it (the keyboard, a screen reader, a copy)
// and dropped when a child joins, leaves or moves, so a pass that nobody reads pays nothing.
// A count tree over the shown items finds the i-th shown item, and the place of an item among
// the shown ones, in O(log n); showing or hiding an item updates it in O(log n).
#pragma once

#include <LayoutBox/Controls.h>

#include <cstdint>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace layout {

// Where an item of a reordered row stands in reading order: the left it had before the row
// was put in visual order, and whether its row is right to left. It holds while the item stays
// where the row put it (at ShownLeft): an item moved since reads by where it stands.
struct TLogicalPlace {
    int Left = 0;
    int ShownLeft = 0;
    bool RightToLeft = false;
    bool Holds(const tk::TControl* Item) const { return Item->Left() == ShownLeft; }
};
using TLogicalPlaces = std::unordered_map<const tk::TControl*, TLogicalPlace>;

class TReadingOrder {
public:
    // Places: the items of reordered rows, read by their place there.
    TReadingOrder(const tk::TWinControl& Box, const TLogicalPlaces& Places);

    int Count() const { return static_cast<int>(FItems.size()); }
    tk::TControl* At(int Position) const { return FItems[Position]; }
    // Position of a child in the order, or -1 when it is not there.
    int PositionOf(const tk::TControl* Item) const;

    // The shown (visible) items, as a screen reader walks them.
    int ShownCount() const { return FShown; }
    tk::TControl* ShownAt(int Index) const;
    int ShownIndexOf(const tk::TControl* Item) const;
    // The item's Visible changed.
    void VisibilityChanged(const tk::TControl* Item);

private:
    void Add(int Position, int Delta);
    int Prefix(int Position) const; // shown items before Position

    // An item's place: its top, left and z-order, kept beside the items so that a search
    // reads one array instead of every control it passes.
    using TKey = std::tuple<int, int, std::uint64_t>;
    TKey KeyOf(const tk::TControl* C) const {
        int left = C->Left();
        if (!FPlaces.empty())
            if (auto it = FPlaces.find(C); it != FPlaces.end() && it->second.Holds(C))
                left = it->second.Left;
        return {C->Top(), left, C->ZOrder()};
    }

    const TLogicalPlaces& FPlaces;

    std::vector<tk::TControl*> FItems;
    std::vector<TKey> FKeys;
    std::vector<int> FTree; // Fenwick tree of 0/1 per position, 1-based
    std::vector<char> FCounted;
    int FShown = 0;
};

} // namespace layout
