// Right-to-left and mixed lines (private/BiDi.h).

#include "BiDi.h"

#include "LayoutBoxState.h"
#include "RowContext.h"

#include <LayoutBox/TextUtil.h>

#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace layout {

using namespace tk;

namespace {

constexpr char16_t ObjectCharacter = u'\uFFFC';

bool IsRightToLeft(UChar32 C) {
    switch (u_charDirection(C)) {
    case U_RIGHT_TO_LEFT:
    case U_RIGHT_TO_LEFT_ARABIC:
    case U_RIGHT_TO_LEFT_EMBEDDING:
    case U_RIGHT_TO_LEFT_OVERRIDE:
    case U_RIGHT_TO_LEFT_ISOLATE:
        return true;
    default:
        return false;
    }
}

// The tags that place an item of the row; every other tag is left out of the paragraph.
bool TagPlacesItem(const std::string& Tag) {
    const std::string name =
        textutil::UpperText(textutil::CleanText(textutil::ItemAt(Tag, 3, 1), 1));
    return name == "SOUND" || name == "HIDDEN" || name == "PICTURE";
}

} // namespace

bool HasRightToLeft(const std::string& Text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(Text.data());
    const std::size_t size = Text.size();
    std::size_t i = 0;
    // Right-to-left characters are never ASCII: skip ASCII eight bytes at a time.
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        if (word & 0x8080808080808080ull)
            break;
    }
    while (i < size) {
        if (bytes[i] < 0x80) {
            ++i;
            continue;
        }
        UChar32 c;
        U8_NEXT(bytes, i, size, c);
        if (c >= 0 && IsRightToLeft(c))
            return true;
    }
    return false;
}

TBiDiLine::TBiDiLine() : FPara(ubidi_open()), FLine(ubidi_open()) {}

TBiDiLine::~TBiDiLine() {
    ubidi_close(FLine);
    ubidi_close(FPara);
}

bool TBiDiLine::StartLine(const std::string& Line, TBiDiMode Mode, bool NeutralRightToLeft) {
    FItems.clear();
    const bool rightToLeftText = Mode != bdLeftToRight && HasRightToLeft(Line);
    if (Mode == bdLeftToRight || (Mode == bdAuto && !rightToLeftText && !NeutralRightToLeft))
        return false;

    // The paragraph: the shown text of the line, the tags left out but for those that place
    // an item, which stand as one neutral character. Bars join words and are not shown.
    FText.clear();
    FIndexOf.assign(Line.size() + 1, 0);
    const auto* bytes = reinterpret_cast<const unsigned char*>(Line.data());
    const std::size_t size = Line.size();
    std::size_t i = 0;
    while (i < size) {
        const std::size_t from = i;
        if (bytes[i] == '{') {
            const std::size_t close = Line.find('}', i + 1);
            const std::size_t end = close == std::string::npos ? size : close;
            const bool item = TagPlacesItem(Line.substr(i + 1, end - i - 1));
            i = std::min(end + 1, size);
            std::fill(FIndexOf.begin() + from, FIndexOf.begin() + i,
                      static_cast<int>(FText.size()));
            if (item)
                FText += ObjectCharacter;
            continue;
        }
        if (bytes[i] == '|') {
            FIndexOf[i++] = static_cast<int>(FText.size());
            continue;
        }
        UChar32 c;
        U8_NEXT(bytes, i, size, c);
        if (c < 0)
            c = 0xFFFD;
        std::fill(FIndexOf.begin() + from, FIndexOf.begin() + i, static_cast<int>(FText.size()));
        if (U_IS_BMP(c)) {
            FText += static_cast<char16_t>(c);
        } else {
            FText += static_cast<char16_t>(U16_LEAD(c));
            FText += static_cast<char16_t>(U16_TRAIL(c));
        }
    }
    FIndexOf[size] = static_cast<int>(FText.size());

    // The paragraph's direction: the first strong character's (rules P2 and P3).
    if (Mode == bdRightToLeft) {
        FRightToLeft = true;
    } else {
        const UBiDiDirection first =
            ubidi_getBaseDirection(FText.data(), static_cast<int32_t>(FText.size()));
        FRightToLeft = first == UBIDI_RTL || (first == UBIDI_NEUTRAL && NeutralRightToLeft);
    }
    // A left-to-right line without a right-to-left character stands as written.
    if (!FRightToLeft && !rightToLeftText)
        return false;
    UErrorCode error = U_ZERO_ERROR;
    ubidi_setPara(FPara, FText.data(), static_cast<int32_t>(FText.size()),
                  FRightToLeft ? UBIDI_RTL : UBIDI_LTR, nullptr, &error);
    return U_SUCCESS(error);
}

void TBiDiLine::Add(const TLayoutBox& Box, int FirstChild, int Offset, int X, int Width) {
    const int end = Box.ControlCount();
    if (end > FirstChild && Offset >= 0 && Offset < static_cast<int>(FIndexOf.size()))
        FItems.push_back({FirstChild, end, Offset, X, Width});
}

void TBiDiLine::EndRow(TLayoutBox& Box, int RightEdge) {
    const int n = static_cast<int>(FItems.size());
    if (n == 0)
        return;
    // The row is the text from its first item's first character to its last item's.
    const int start = FIndexOf[FItems.front().Offset];
    const int limit = std::min(FIndexOf[FItems.back().Offset] + 1, static_cast<int>(FText.size()));
    UErrorCode error = U_ZERO_ERROR;
    if (start < limit)
        ubidi_setLine(FPara, start, limit, FLine, &error);
    if (start >= limit || U_FAILURE(error)) {
        FItems.clear();
        return;
    }
    const UBiDiDirection direction = ubidi_getDirection(FLine);
    if (direction == UBIDI_LTR && !FRightToLeft) {
        FItems.clear();
        return;
    }

    // Each item takes the visual place of its first character.
    FOrder.resize(n);
    for (int k = 0; k < n; ++k)
        FOrder[k] = direction == UBIDI_RTL ? n - 1 - k : k;
    if (direction == UBIDI_MIXED) {
        FVisual.resize(n);
        for (int k = 0; k < n; ++k)
            FVisual[k] = ubidi_getVisualIndex(FLine, FIndexOf[FItems[k].Offset] - start, &error);
        std::stable_sort(FOrder.begin(), FOrder.end(),
                         [this](int A, int B) { return FVisual[A] < FVisual[B]; });
    }

    // Two items side by side keep the room that stood between them in the line, or, when the
    // line had them apart, the room before the later of them.
    auto gapBefore = [this](int Item) {
        const TItem& a = FItems[Item - 1];
        const TItem& b = FItems[Item];
        return std::max<long long>(0, static_cast<long long>(b.X) - a.X - a.Width);
    };
    long long total = 0;
    for (int k = 0; k < n; ++k)
        total +=
            FItems[FOrder[k]].Width + (k > 0 ? gapBefore(std::max(FOrder[k - 1], FOrder[k])) : 0);
    const TItem& first = FItems.front();
    long long x = first.X;
    if (FRightToLeft) {
        // The row keeps at the right what it had before its first item at the left: the
        // indent of a framed box, leading spaces, tabs.
        const long long right = static_cast<long long>(RightEdge) - (first.X - Box.LeftMargin());
        x = std::max<long long>(first.X, right - total);
    }

    TLogicalPlaces& places = Box.FState->FLogicalPlaces;
    for (int k = 0; k < n; ++k) {
        const TItem& item = FItems[FOrder[k]];
        if (k > 0)
            x += gapBefore(std::max(FOrder[k - 1], FOrder[k]));
        const long long dx = x - item.X;
        for (int c = item.FirstChild; c < item.EndChild && c < Box.ControlCount(); ++c) {
            TControl* child = Box.Controls(c);
            const int left = child->Left();
            if (dx != 0)
                child->SetLeft(Advance(left, dx));
            // Reading order follows the line as written, not the row as shown.
            places[child] = {left, child->Left(), FRightToLeft};
        }
        x += item.Width;
    }
    FItems.clear();
}

void TRowContext::EndRow() {
    const int page = Wraps() ? FWrapWidth : FBox.ClientWidthOf();
    BiDi->EndRow(FBox, Advance(page, -static_cast<long long>(FBox.LeftMargin())));
}

} // namespace layout
