/*
 * Indexes windowless controls by horizontal bands of rows so that paint and hit tests look only at
 * nearby controls. A control spanning too many bands goes into one tall list instead, and every
 * query scans that list. Band caches the last band it touched, so a page built row by row skips
 * the map lookup. Query gathers matches from the tall list and the bands, then returns them in
 * z-order without duplicates.
 */
#include "ControlIndex.h"

#include <algorithm>

namespace tk {

bool TControlIndex::IsTall(const TRect& R) {
    long long first = BandOf(R.Top);
    // Bottom is exclusive, so row Bottom-1 decides the last band. The max keeps an empty rect in
    // its top band: Top=5, Bottom=5 gives first == last.
    long long last = BandOf(std::max(R.Top, R.Bottom - 1));
    return last - first >= MaxBands;
}

void TControlIndex::EraseFromBack(std::vector<TControl*>& List, TControl* Control) {
    // Only the copy nearest the back is erased.
    auto it = std::find(List.rbegin(), List.rend(), Control);
    if (it != List.rend())
        List.erase(std::next(it).base());
}

std::vector<TControl*>& TControlIndex::Band(int B) {
    if (!FLastList || FLastBand != B) {
        // A page built row by row fills its bands about alike: a new band starts with the room
        // the one before took, and an eighth more, instead of growing to it step by step.
        const std::size_t before = FLastList ? FLastList->size() : 0;
        auto [it, added] = FBands.try_emplace(B);
        if (added) {
            if (before > 0)
                it->second.reserve(before + before / 8);
            // Row by row, the band two above a new one is complete: its spare room goes back.
            if (auto done = FBands.find(B - 2);
                done != FBands.end() && done->second.capacity() > done->second.size())
                done->second.shrink_to_fit();
        }
        FLastList = &it->second;
        FLastBand = B;
    }
    return *FLastList;
}

void TControlIndex::Clear() {
    FBands.clear();
    FTall.clear();
    FLastList = nullptr;
}

void TControlIndex::AddToBands(TControl* Control, int First, int Last) {
    // This is the same test as IsTall, so Remove looks in the list that Add chose. Widening to
    // long long keeps Last - First from overflowing.
    if (static_cast<long long>(Last) - First >= MaxBands) {
        FTall.push_back(Control);
        return;
    }
    for (int b = First; b <= Last; ++b)
        Band(b).push_back(Control);
}

void TControlIndex::Remove(TControl* Control, const TRect& Rect) {
    if (IsTall(Rect)) {
        EraseFromBack(FTall, Control);
        return;
    }
    // The bands come from Rect, so it must be the bounds the control was added with; ControlMoved
    // passes Old.
    for (int b = BandOf(Rect.Top), last = BandOf(std::max(Rect.Top, Rect.Bottom - 1)); b <= last;
         ++b) {
        auto it = FBands.find(b);
        if (it == FBands.end())
            continue;
        EraseFromBack(it->second, Control);
        // Erasing empty bands keeps FBands.size() equal to the number of occupied bands, which
        // Query's choice depends on.
        if (it->second.empty()) {
            if (FLastList == &it->second)
                FLastList = nullptr;
            FBands.erase(it);
        }
    }
}

std::vector<TControl*> TControlIndex::Query(const TRect& R) const {
    std::vector<TControl*> found;
    if (R.Bottom <= R.Top || R.Right <= R.Left)
        return found;
    for (TControl* c : FTall)
        if (c->BoundsRect().Intersects(R))
            found.push_back(c);
    const int first = BandOf(R.Top), last = BandOf(R.Bottom - 1);
    // Walking the map wins when it holds fewer entries than the span: 20 occupied bands against a
    // 1000-band span means 20 checks, not 1000 lookups.
    const bool spansMany =
        static_cast<long long>(last) - first > static_cast<long long>(FBands.size());
    auto collect = [&](const std::vector<TControl*>& band) {
        for (TControl* c : band) {
            if (c->BoundsRect().Intersects(R))
                found.push_back(c);
        }
    };
    if (spansMany) {
        for (const auto& [band, list] : FBands)
            if (band >= first && band <= last)
                collect(list);
    } else {
        for (int b = first; b <= last; ++b) {
            auto it = FBands.find(b);
            if (it != FBands.end())
                collect(it->second);
        }
    }
    // Each control carries its own stamp, so copies found in several bands end up adjacent for
    // unique to drop. The result runs back to front.
    std::sort(found.begin(), found.end(),
              [](TControl* a, TControl* b) { return a->ZOrder() < b->ZOrder(); });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

} // namespace tk
