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

#include <climits>
#include <cstdint>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace layout {

// An item (other than a word label, which keeps this in its flags) of a row put in visual
// order: it reads in the order made, while it stays where the row put it (at ShownLeft); and
// whether its row is right to left.
struct TLogicalPlace {
    int ShownLeft = 0;
    bool RightToLeft = false;
    bool Holds(const tk::TControl* Item) const { return Item->Left() == ShownLeft; }
};
using TLogicalPlaces = std::unordered_map<const tk::TControl*, TLogicalPlace>;

class TReadingOrder {
public:
    // AnyReordered: some rows were put in visual order; their items read in the order made
    // (word labels by their flags, the rest by Places).
    TReadingOrder(const tk::TWinControl& Box, bool AnyReordered, const TLogicalPlaces& Places);

    int Count() const { return static_cast<int>(FItems.size()); }
    tk::TControl* At(int Position) const { return FItems[Position]; }
    // Position of a child in the order, or -1 when it is not there.
    int PositionOf(const tk::TControl* Item) const;

    // Whether an item counts among the shown ones: visible, with something to see (a label
    // of no width, such as a lone "&", has nothing).
    static bool Counts(const tk::TControl* Item) {
        return Item->Visible() && Item->Width() > 0 && Item->Height() > 0;
    }
    // The shown items, as a screen reader walks them.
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
        return {C->Top(), FAnyReordered && Reordered(C) ? INT_MIN : C->Left(), C->ZOrder()};
    }
    bool Reordered(const tk::TControl* C) const;

    bool FAnyReordered = false;
    const TLogicalPlaces& FPlaces;

    std::vector<tk::TControl*> FItems;
    std::vector<TKey> FKeys;
    std::vector<int> FTree; // Fenwick tree of 0/1 per position, 1-based
    std::vector<char> FCounted;
    int FShown = 0;
};

} // namespace layout
