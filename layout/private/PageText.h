// The page as one text, for screen readers: the shown items' text in reading order, rows as
// lines, the words of a row separated by spaces (the words cut from one token touching), a
// table's rows as lines with its cells separated by tabs. Private to the component.
//
// Made when a client first reads the text and dropped whenever the children or their
// visibility change, so a page no client reads pays nothing. Offsets count UTF-16 code units,
// as clients count them. An item's place and the item at an offset are found in O(log n).
#pragma once

#include "ReadingOrder.h"

#include <LayoutBox/StringGrid.h>

#include <string>
#include <utility>
#include <vector>

namespace layout {

class TPageText {
public:
    explicit TPageText(const TReadingOrder& Order);

    const std::u16string& Text() const { return FText; }
    // [start, end) of the text of the shown item with this index; {-1, -1} for an item with
    // no text (an icon, a picture, a rule).
    std::pair<int, int> RangeOf(int ShownIndex) const;
    // Index among the shown items of the item whose text holds Offset, or whose text comes
    // first after it; -1 when no item's text does.
    int ShownIndexAt(int Offset) const;

private:
    std::u16string FText;
    // Per shown item: where its text starts and ends (-1 without text).
    std::vector<int> FStarts, FEnds;
    // The items with text, in order: where each ends, and its shown index.
    std::vector<int> FTextEnds, FTextItems;
};

// A table's text: its rows as lines, its cells separated by tabs.
std::string GridText(const tk::TStringGrid& Grid);
// UTF-8 to UTF-16, malformed bytes as U+FFFD.
std::u16string Utf16(const std::string& Utf8);

} // namespace layout
