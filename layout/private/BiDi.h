// Right-to-left and mixed lines: the bidirectional algorithm (ICU's ubidi) over a markup line,
// and the order of a row's items that it gives. Private to the component, not installed.
//
// A line runs the algorithm only when it has to: under bdRightToLeft, or under bdAuto when it
// holds a right-to-left character (or when lines without a strong character are right to
// left). The paragraph is the line's text with its tags left out; an icon, a picture or a
// placeholder stands in it as one neutral character (U+FFFC). While the line is laid out the
// pass records each item it places (a word label, an icon and its hidden text, a picture);
// when a row ends, its items take the places of the row's visual order, each item by its first
// character, and a right-to-left row is moved to the right. A wrapped line's rows are each
// ordered on their own (the algorithm's line rules).
#pragma once

#include <LayoutBox/Layout.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct UBiDi;

namespace layout {

// Whether every byte of Text is ASCII, which no right-to-left character is: asked of every
// line under bdAuto, so it reads 32 bytes a step.
[[gnu::always_inline]] inline bool IsAscii(const std::string& Text) {
    constexpr std::uint64_t highs = 0x8080808080808080ull;
    const char* p = Text.data();
    const std::size_t n = Text.size();
    std::uint64_t seen = 0;
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        std::uint64_t a, b, c, d;
        std::memcpy(&a, p + i, 8);
        std::memcpy(&b, p + i + 8, 8);
        std::memcpy(&c, p + i + 16, 8);
        std::memcpy(&d, p + i + 24, 8);
        seen |= a | b | c | d;
    }
    for (; i + 8 <= n; i += 8) {
        std::uint64_t a;
        std::memcpy(&a, p + i, 8);
        seen |= a;
    }
    if (i < n) {
        // The last eight bytes again, or the few there are.
        if (n >= 8) {
            std::uint64_t a;
            std::memcpy(&a, p + n - 8, 8);
            seen |= a;
        } else {
            for (; i < n; ++i)
                seen |= static_cast<unsigned char>(p[i]);
        }
    }
    return (seen & highs) == 0;
}

class TBiDiLine {
public:
    TBiDiLine();
    ~TBiDiLine();
    TBiDiLine(const TBiDiLine&) = delete;
    TBiDiLine& operator=(const TBiDiLine&) = delete;

    // Starts a line of the pass (Line as the scanner sees it). True when the line runs the
    // algorithm: its items are then to be recorded with Add and its rows ended with EndRow.
    // Under bdAuto an ASCII line is left to right and runs nothing: it is answered here.
    [[gnu::always_inline]] bool Start(const std::string& Line, TBiDiMode Mode,
                                      bool NeutralRightToLeft) {
        if (Mode == bdAuto && !NeutralRightToLeft && IsAscii(Line))
            return false;
        return StartLine(Line, Mode, NeutralRightToLeft);
    }

    // The line is a right-to-left paragraph.
    bool RightToLeft() const { return FRightToLeft; }

    // An item of the row: the box's children from FirstChild on (to its last child), placed at
    // X and Width wide in the line's order, whose text starts at byte Offset of the line; Word:
    // a word label.
    void Add(const TLayoutBox& Box, int FirstChild, int Offset, int X, int Width,
             bool Word = false);

    // The row ends: its items stand in visual order from where its first item stands, and a
    // row of a right-to-left line ends at RightEdge (or starts where its first item stands,
    // when it is wider). Each moved item's place in reading order is kept on the box.
    void EndRow(TLayoutBox& Box, int RightEdge);

private:
    bool StartLine(const std::string& Line, TBiDiMode Mode, bool NeutralRightToLeft);

    struct TItem {
        int FirstChild, EndChild, Offset, X, Width;
        bool Word;
    };
    std::vector<TItem> FItems; // of the row being built
    std::u16string FText;      // the paragraph
    std::vector<int> FIndexOf; // byte of the line -> index in FText
    std::vector<int> FOrder;   // the row's items in visual order
    std::vector<int> FVisual;  // each item's visual index
    bool FRightToLeft = false; // the paragraph's direction
    // A right-to-left paragraph of right-to-left and neutral characters only: its rows are
    // reversed, and the algorithm does not run.
    bool FReversed = false;
    UBiDi* FPara = nullptr;
    UBiDi* FLine = nullptr;
};

} // namespace layout
