/*
 * Builds one UTF-16 string of the page's shown words and tables in reading order, and records
 * where each shown item's piece starts and ends in it. The constructor walks a TReadingOrder once,
 * converting text through Utf16 and GridText; RangeOf and ShownIndexAt then answer from those
 * arrays. Offsets count UTF-16 code units.
 */
#include "PageText.h"

#include <LayoutBox/Layout.h>
#include <LayoutBox/StringGrid.h>

#include <algorithm>

namespace layout {

using namespace tk;

std::u16string Utf16(const std::string& Utf8) {
    std::u16string out;
    out.reserve(Utf8.size());
    const auto* p = reinterpret_cast<const unsigned char*>(Utf8.data());
    const std::size_t n = Utf8.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        // The lead byte fixes the count of continuation bytes; a stray continuation byte, or 0xF8
        // and above, gives -1.
        const int extra = c < 0x80         ? 0
                          : (c >> 5) == 6  ? 1
                          : (c >> 4) == 14 ? 2
                          : (c >> 3) == 30 ? 3
                                           : -1;
        char32_t cp = extra <= 0 ? c : c & (0x3F >> extra);
        // Every continuation byte must be present and match 10xxxxxx. For C3 A9 this gives (0x03
        // << 6) | 0x29 = 0xE9.
        bool ok = extra >= 0 && i + extra < n;
        for (int k = 1; ok && k <= extra; ++k) {
            ok = (p[i + k] & 0xC0) == 0x80;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed too.
        static constexpr char32_t least[] = {0, 0x80, 0x800, 0x10000};
        ok = ok && cp >= least[extra] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
        // Only the lead byte is replaced and the scan resumes at the next byte, so a truncated E2
        // 82 at the end yields two U+FFFD.
        if (!ok) {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        // Code points above the BMP become a surrogate pair: U+1F600 leaves 0xF600, giving 0xD83D
        // then 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += extra + 1;
    }
    return out;
}

std::string GridText(const TStringGrid& Grid) {
    std::string rows;
    for (int r = 0; r < Grid.RowCount(); ++r) {
        if (r > 0)
            rows += '\n';
        for (int c = 0; c < Grid.ColCount(); ++c)
            rows += (c > 0 ? "\t" : "") + Grid.Cells(c, r);
    }
    return rows;
}

TPageText::TPageText(const TReadingOrder& Order) {
    const int shown = Order.ShownCount();
    // A shown item that adds no text keeps the range -1, -1. This covers a label with empty shown
    // text and a child that is neither label nor grid.
    FStarts.assign(shown, -1);
    FEnds.assign(shown, -1);
    bool first = true, rowOpen = false;
    int rowTop = 0, index = -1;
    const TControl* last = nullptr;
    // The same joins as a copy of the whole page makes.
    auto put = [&](int Index, const TControl* Item, const std::u16string& Piece, bool OwnLines,
                   bool Joins) {
        // A newline goes before each grid, before the item after a grid, and before any item on a
        // new row. Within a row a space separates items, unless the label joins the one before it.
        if (!first && (OwnLines || !rowOpen || Item->Top() != rowTop))
            FText += u'\n';
        else if (!first && !Joins)
            FText += u' ';
        FStarts[Index] = static_cast<int>(FText.size());
        FText += Piece;
        FEnds[Index] = static_cast<int>(FText.size());
        FTextEnds.push_back(FEnds[Index]);
        FTextItems.push_back(Index);
        first = false;
        rowOpen = !OwnLines;
        rowTop = Item->Top();
        last = Item;
    };
    for (int p = 0; p < Order.Count(); ++p) {
        TControl* item = Order.At(p);
        if (!TReadingOrder::Counts(item))
            continue;
        ++index;
        if (auto* label = dynamic_cast<TLayoutLabel*>(item)) {
            const std::string& shownText = label->ShownText();
            if (shownText.empty())
                continue;
            put(index, item, Utf16(shownText), false,
                label->HasFlag(TLayoutLabel::flJoinsPrevious) && p > 0 && last == Order.At(p - 1));
        } else if (auto* grid = dynamic_cast<TStringGrid*>(item)) {
            put(index, item, Utf16(GridText(*grid)), true, false);
        }
    }
}

std::pair<int, int> TPageText::RangeOf(int ShownIndex) const {
    if (ShownIndex < 0 || ShownIndex >= static_cast<int>(FStarts.size()))
        return {-1, -1};
    return {FStarts[ShownIndex], FEnds[ShownIndex]};
}

int TPageText::ShownIndexAt(int Offset) const {
    if (Offset < 0)
        return -1;
    // The first item whose text ends after Offset.
    auto it = std::upper_bound(FTextEnds.begin(), FTextEnds.end(), Offset);
    return it == FTextEnds.end() ? -1 : FTextItems[it - FTextEnds.begin()];
}

} // namespace layout
