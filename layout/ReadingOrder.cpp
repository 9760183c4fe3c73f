/*
 * Holds a box's children sorted by KeyOf and keeps, in a Fenwick tree over that order, which of
 * them Counts as shown. The nth shown child and a child's shown index are then each found in
 * logarithmic time. VisibilityChanged must be called for a child whose Counts result changes, or
 * FShown and the tree go stale.
 */
#include "ReadingOrder.h"

#include <LayoutBox/Layout.h>

#include <algorithm>
#include <tuple>

namespace layout {

using namespace tk;

TReadingOrder::TReadingOrder(const TWinControl& Box, bool AnyReordered,
                             const TLogicalPlaces& Places)
    : FAnyReordered(AnyReordered), FPlaces(Places) {
    FItems.reserve(Box.ControlCount());
    for (int i = 0; i < Box.ControlCount(); ++i)
        FItems.push_back(Box.Controls(i));
    std::sort(FItems.begin(), FItems.end(),
              [this](const TControl* A, const TControl* B) { return KeyOf(A) < KeyOf(B); });
    FKeys.reserve(FItems.size());
    for (const TControl* c : FItems)
        FKeys.push_back(KeyOf(c));
    const int n = Count();
    FTree.assign(n + 1, 0);
    FCounted.assign(n, 0);
    // Linear build: each node passes its sum up to its parent.
    for (int i = 0; i < n; ++i) {
        FCounted[i] = Counts(FItems[i]) ? 1 : 0;
        FShown += FCounted[i];
        FTree[i + 1] += FCounted[i];
        const int parent = (i + 1) + ((i + 1) & -(i + 1));
        if (parent <= n)
            FTree[parent] += FTree[i + 1];
    }
}

bool TReadingOrder::Reordered(const TControl* C) const {
    if (auto* label = dynamic_cast<const layout::TLayoutLabel*>(C))
        return label->HasFlag(TLayoutLabel::flReordered);
    auto it = FPlaces.find(C);
    return it != FPlaces.end() && it->second.Holds(C);
}

int TReadingOrder::PositionOf(const TControl* Item) const {
    // This relies on Item's key being the one it had when sorted. The slot found is accepted only
    // if it holds Item itself.
    auto it = std::lower_bound(FKeys.begin(), FKeys.end(), KeyOf(Item));
    const auto p = it - FKeys.begin();
    return it != FKeys.end() && FItems[p] == Item ? static_cast<int>(p) : -1;
}

void TReadingOrder::Add(int Position, int Delta) {
    for (int i = Position + 1; i < static_cast<int>(FTree.size()); i += i & -i)
        FTree[i] += Delta;
}

// Sums the counted items at positions below Position, which for ShownIndexOf is the 0-based shown
// index.
int TReadingOrder::Prefix(int Position) const {
    int sum = 0;
    for (int i = Position; i > 0; i -= i & -i)
        sum += FTree[i];
    return sum;
}

TControl* TReadingOrder::ShownAt(int Index) const {
    if (Index < 0 || Index >= FShown)
        return nullptr;
    // Descends the tree for the position whose prefix count reaches Index + 1.
    int pos = 0, remaining = Index + 1;
    int step = 1;
    // Starts at the largest power of two below the tree size. With flags {1,0,1,1} and Index 1,
    // pos stops at 2 and the third item is returned.
    while (step * 2 < static_cast<int>(FTree.size()))
        step *= 2;
    for (; step > 0; step /= 2) {
        const int next = pos + step;
        if (next < static_cast<int>(FTree.size()) && FTree[next] < remaining) {
            pos = next;
            remaining -= FTree[next];
        }
    }
    return FItems[pos];
}

int TReadingOrder::ShownIndexOf(const TControl* Item) const {
    const int p = PositionOf(Item);
    return p < 0 || !FCounted[p] ? -1 : Prefix(p);
}

void TReadingOrder::VisibilityChanged(const TControl* Item) {
    const int p = PositionOf(Item);
    if (p < 0)
        return;
    const char now = Counts(Item) ? 1 : 0;
    if (now == FCounted[p])
        return;
    FCounted[p] = now;
    FShown += now ? 1 : -1;
    Add(p, now ? 1 : -1);
}

} // namespace layout
