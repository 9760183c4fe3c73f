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

// The tags that place an item of the row; every other tag is left out of the paragraph.
bool TagPlacesItem(const std::string& Tag) {
    const std::string name =
        textutil::UpperText(textutil::CleanText(textutil::ItemAt(Tag, 3, 1), 1));
    return name == "SOUND" || name == "HIDDEN" || name == "PICTURE";
}

} // namespace

TBiDiLine::TBiDiLine() : FPara(ubidi_open()), FLine(ubidi_open()) {}

TBiDiLine::~TBiDiLine() {
    ubidi_close(FLine);
    ubidi_close(FPara);
}

bool TBiDiLine::StartLine(const std::string& Line, TBiDiMode Mode, bool NeutralRightToLeft) {
    FItems.clear();
    if (Mode == bdLeftToRight)
        return false;

    // The paragraph: the shown text of the line, the tags left out but for those that place
    // an item, which stand as one neutral character. Bars join words and are not shown. On
    // the way: whether the line holds a right-to-left character, its first strong character,
    // and whether every character is right to left or neutral (a row of such a paragraph is
    // simply reversed, and the algorithm need not run).
    const auto* bytes = reinterpret_cast<const unsigned char*>(Line.data());
    const std::size_t size = Line.size();
    FIndexOf.resize(size + 1);
    FText.resize(size); // a character never takes more UTF-16 units than UTF-8 bytes
    int* index = FIndexOf.data();
    char16_t* text = FText.data();
    int length = 0;
    bool rightToLeftText = false, onlyRightToLeft = true;
    UCharDirection first = U_OTHER_NEUTRAL;
    std::size_t i = 0;
    while (i < size) {
        const std::size_t from = i;
        const unsigned char b = bytes[i];
        if (b < 0x80) {
            ++i;
            if (b == '{') {
                const std::size_t close = Line.find('}', i);
                const std::size_t end = close == std::string::npos ? size : close;
                const bool item = TagPlacesItem(Line.substr(i, end - i));
                i = std::min(end + 1, size);
                std::fill(index + from, index + i, length);
                if (item)
                    text[length++] = ObjectCharacter;
                continue;
            }
            index[from] = length;
            if (b == '|')
                continue;
            text[length++] = b;
            const bool letter = (b | 0x20) >= 'a' && (b | 0x20) <= 'z';
            if (letter || (b >= '0' && b <= '9'))
                onlyRightToLeft = false;
            if (letter && first == U_OTHER_NEUTRAL)
                first = U_LEFT_TO_RIGHT;
            continue;
        }
        UChar32 c;
        U8_NEXT(bytes, i, size, c);
        if (c < 0)
            c = 0xFFFD;
        std::fill(index + from, index + i, length);
        if (U_IS_BMP(c)) {
            text[length++] = static_cast<char16_t>(c);
        } else {
            text[length++] = static_cast<char16_t>(U16_LEAD(c));
            text[length++] = static_cast<char16_t>(U16_TRAIL(c));
        }
        const UCharDirection direction = u_charDirection(c);
        switch (direction) {
        case U_RIGHT_TO_LEFT:
        case U_RIGHT_TO_LEFT_ARABIC:
            rightToLeftText = true;
            if (first == U_OTHER_NEUTRAL)
                first = U_RIGHT_TO_LEFT;
            break;
        case U_LEFT_TO_RIGHT:
            onlyRightToLeft = false;
            if (first == U_OTHER_NEUTRAL)
                first = U_LEFT_TO_RIGHT;
            break;
        case U_RIGHT_TO_LEFT_EMBEDDING:
        case U_RIGHT_TO_LEFT_OVERRIDE:
        case U_RIGHT_TO_LEFT_ISOLATE:
            rightToLeftText = true;
            onlyRightToLeft = false;
            break;
        case U_EUROPEAN_NUMBER:
        case U_ARABIC_NUMBER:
        case U_LEFT_TO_RIGHT_EMBEDDING:
        case U_LEFT_TO_RIGHT_OVERRIDE:
        case U_LEFT_TO_RIGHT_ISOLATE:
        case U_FIRST_STRONG_ISOLATE:
        case U_POP_DIRECTIONAL_FORMAT:
        case U_POP_DIRECTIONAL_ISOLATE:
        case U_BLOCK_SEPARATOR:
            onlyRightToLeft = false;
            break;
        default:
            break;
        }
    }
    index[size] = length;
    FText.resize(static_cast<std::size_t>(length));

    // The paragraph's direction: the first strong character's (rules P2 and P3).
    if (Mode == bdRightToLeft)
        FRightToLeft = true;
    else
        FRightToLeft = first == U_RIGHT_TO_LEFT || (first == U_OTHER_NEUTRAL && NeutralRightToLeft);
    // A left-to-right line without a right-to-left character stands as written.
    if (!FRightToLeft && !rightToLeftText)
        return false;
    FReversed = FRightToLeft && onlyRightToLeft;
    if (FReversed)
        return true;
    UErrorCode error = U_ZERO_ERROR;
    ubidi_setPara(FPara, FText.data(), length, FRightToLeft ? UBIDI_RTL : UBIDI_LTR, nullptr,
                  &error);
    return U_SUCCESS(error);
}

void TBiDiLine::Add(const TLayoutBox& Box, int FirstChild, int Offset, int X, int Width,
                    bool Word) {
    const int end = Box.ControlCount();
    if (end > FirstChild && Offset >= 0 && Offset < static_cast<int>(FIndexOf.size()))
        FItems.push_back({FirstChild, end, Offset, X, Width, Word && end == FirstChild + 1});
}

void TBiDiLine::EndRow(TLayoutBox& Box, int RightEdge) {
    const int n = static_cast<int>(FItems.size());
    if (n == 0)
        return;
    // The row is the text from its first item's first character to its last item's.
    const int start = FIndexOf[FItems.front().Offset];
    const int limit = std::min(FIndexOf[FItems.back().Offset] + 1, static_cast<int>(FText.size()));
    UErrorCode error = U_ZERO_ERROR;
    if (start < limit && !FReversed)
        ubidi_setLine(FPara, start, limit, FLine, &error);
    if (start >= limit || U_FAILURE(error)) {
        FItems.clear();
        return;
    }
    const UBiDiDirection direction = FReversed ? UBIDI_RTL : ubidi_getDirection(FLine);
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

    // Reading order follows the line as written, not the row as shown: the row's items read
    // in the order they were made (flags on word labels, the box's places for the rest).
    TLayoutBoxState& state = *Box.FState;
    state.FAnyReordered = true;
    const int count = Box.ControlCount();
    for (int k = 0; k < n; ++k) {
        const TItem& item = FItems[FOrder[k]];
        if (k > 0)
            x += gapBefore(std::max(FOrder[k - 1], FOrder[k]));
        if (item.FirstChild >= count)
            break;
        // A word of a right-to-left line already stands mirrored, most often where it goes.
        const long long dx = x - Box.Controls(item.FirstChild)->Left();
        for (int c = item.FirstChild; c < item.EndChild && c < count; ++c) {
            TControl* child = Box.Controls(c);
            if (dx != 0)
                child->SetLeft(Advance(child->Left(), dx));
            auto* label =
                item.Word ? static_cast<TLayoutLabel*>(child) : dynamic_cast<TLayoutLabel*>(child);
            if (label) {
                label->SetFlag(TLayoutLabel::flReordered, true);
                if (FRightToLeft)
                    label->SetFlag(TLayoutLabel::flRightToLeftRow, true);
            } else {
                state.FLogicalPlaces[child] = {child->Left(), FRightToLeft};
            }
        }
        x += item.Width;
    }
    FItems.clear();
}

int TRowContext::MirrorPageWidth() const {
    return Wraps() ? FWrapWidth : FBox.ClientWidthOf();
}

void TRowContext::EndRow() {
    BiDi->EndRow(FBox, Advance(MirrorPageWidth(), -static_cast<long long>(FBox.LeftMargin())));
}

} // namespace layout
