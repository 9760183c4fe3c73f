// The arithmetic of one axis of a grid: sizes, offsets and what fits, with no widget.

#include <LayoutBox/StringGrid.h>

#include <LayoutBox/Exceptions.h>

#include <algorithm>

namespace tk {

// The count is at least 1; only a shrink that cuts stored sizes calls Invalidate, because a growth
// changes no stored size.
void TGridAxis::SetCount(int Value) {
    FCount = std::max(1, Value);
    if (static_cast<int>(FSizes.size()) > FCount) {
        FSizes.resize(FCount);
        FSizes.shrink_to_fit();
        Invalidate();
    }
}

void TGridAxis::SetDefaultSize(int Value) {
    FDefaultSize = std::max(0, Value);
    // Setting the default drops every explicit size, so all items then take it.
    FSizes.clear();
    FSizes.shrink_to_fit();
    Invalidate();
}

void TGridAxis::SetLineWidth(int Value) {
    FLineWidth = std::max(0, Value);
    Invalidate();
}

int TGridAxis::Size(int Index) const {
    // Negative indexes and those past the stored sizes take the default.
    return Index >= 0 && Index < static_cast<int>(FSizes.size()) ? FSizes[Index] : FDefaultSize;
}

void TGridAxis::SetSize(int Index, int Value) {
    if (Index < 0 || Index >= FCount)
        throw EInvalidOperation("Grid index out of range");
    Value = std::max(0, Value);
    // Setting an unstored item to the default needs no storage; otherwise gaps fill with the
    // default: with 2 stored, SetSize(5, 30) leaves 6 entries, 2 to 4 at the default.
    if (Index >= static_cast<int>(FSizes.size())) {
        if (Value == FDefaultSize)
            return;
        FSizes.resize(static_cast<std::size_t>(Index) + 1, FDefaultSize);
    }
    FSizes[Index] = Value;
    Invalidate();
}

void TGridAxis::BuildPrefix() const {
    FPrefix.resize(FSizes.size() + 1);
    FPrefix[0] = 0;
    for (std::size_t i = 0; i < FSizes.size(); ++i)
        FPrefix[i + 1] = FPrefix[i] + FSizes[i] + FLineWidth;
    FPrefixStale = false;
}

long long TGridAxis::Offset(int Index) const {
    if (FPrefixStale)
        BuildPrefix();
    const long long stored = static_cast<long long>(FSizes.size());
    if (Index <= stored)
        return FPrefix[std::max(0, Index)];
    // Past the stored sizes, offsets grow by default plus line: with the prefix above and default
    // 24, Offset(4) = 32 + 2 * 25 = 82.
    return FPrefix[stored] + (Index - stored) * (static_cast<long long>(FDefaultSize) + FLineWidth);
}

int TGridAxis::FitFrom(int From, long long Extent) const {
    // Offsets only grow, so "the first k items fit" holds for every k up to some bound.
    const long long start = Offset(From);
    int lo = 0, hi = FCount - From;
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        // The last item's trailing line need not fit, so it is subtracted; the result may be 0.
        if (Offset(From + mid) - start - FLineWidth <= Extent)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

int TGridAxis::LastFirst(int From, long long Extent) const {
    // Finds the smallest first index from which every item to the end fits in Extent; FCount - 1
    // when none does.
    const long long end = Offset(FCount);
    int lo = From, hi = FCount - 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (end - Offset(mid) - FLineWidth <= Extent)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

int TGridAxis::ItemAt(int From, long long Pixel) const {
    const long long start = Offset(From);
    int lo = From, hi = FCount;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        // A pixel on a grid line belongs to the item before it; a pixel past the end yields
        // FCount.
        if (Offset(mid + 1) - start > Pixel)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

} // namespace tk
