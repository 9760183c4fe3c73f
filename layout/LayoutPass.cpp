// The layout pass.
//
//   TLayoutBox::BuildLayout
//     ClearLayout                     free every child control, newest first
//     TLayoutPass                     canvases, cursor at the margins, row advance
//     Run: for each line of Lines     LayOutLine:
//       a, b  the line text           line + " ", "  " in front while a box is open
//       c     CaptureTableRow         while a table is open; a taken line skips d
//       d     ScanLine                (inside the line's exception scope)
//               "{"                   cut out the tag -> DispatchTag (Tags.cpp)
//                                       -> style tags, or a builder of the box: AddRule,
//                                          AddBoxFrame, AddPicture (DrawnElements.cpp),
//                                          AddSoundIcon, AddHiddenText (Icons.cpp),
//                                          AddTable (Table.cpp)
//               " " or "|"            end the word -> AddWordLabel (WordLabel.cpp); under
//                                       wbDictionary, cut first (WordBreaks.cpp)
//               anything else         collect into the word
//       e     end of line             next row, cursor back to the left margin
//     the pass goes                   canvases and an open table's rows with it

#include "LayoutPass.h"
#include "LayoutBoxState.h"

#include <LayoutBox/StringList.h>
#include <LayoutBox/TextUtil.h>

#include "WordBreaks.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace layout {

using namespace tk;

TLayoutPass::TLayoutPass(TLayoutBox& Box)
    : FBox(Box), FCutWords(Box.FWordBreaks == wbDictionary),
      FRow(Box, (S.TextCanvas = std::make_unique<TControlCanvas>(&Box))->Font()) {
    S.BaseCanvas = std::make_unique<TControlCanvas>(&Box);
    S.BaseCanvas->Font().Assign(Box.Font());
    S.TextCanvas->Font().Assign(Box.Font());
    S.AdvanceLine = true;
    FRow.Top = Advance(Box.TopMargin(), 0);
    FRow.X = Advance(Box.LeftMargin(), 0);
    FRow.LineAdvance = Box.LineHeight();
    FRow.FirstChild = Box.ControlCount();
    if (Box.FBiDiMode != bdLeftToRight)
        FBiDi = std::make_unique<TBiDiLine>();
}

TLayoutPass::~TLayoutPass() = default;

void TLayoutPass::WrapAt(int Width, int HeightLimit, int HorzBarHeight) {
    FWrapWidth = Width;
    FHeightLimit = HeightLimit;
    FHorzBarHeight = HorzBarHeight;
    FChecked = FBox.ControlCount();
    FRow.WrapAt(Width, HeightLimit);
}

bool TLayoutPass::Run(const TStringList& Lines) {
    const int count = Lines.Count();
    for (int i = 0; i < count && !FRow.TooTall(); ++i) {
        LayOutLine(i, Lines.Strings(i));
        if (FHeightLimit >= 0)
            CheckHeight();
    }
    return !FRow.TooTall();
}

void TRowContext::Wrap(int Width, int OnBox) {
    // An item that starts its row stays there, however wide: a word is never cut. Starting
    // the row means standing at its start (the indent of a framed box, or left of it when the
    // line's leading spaces were narrower than the indent's) with nothing placed on it yet.
    const bool rowEmpty = FFilledRowTop != Top;
    FFilledRowTop = Top;
    if (static_cast<long long>(X) + Width <= static_cast<long long>(FWrapWidth) - FBox.LeftMargin())
        return;
    const int start = RowStart();
    if (X <= start && rowEmpty)
        return;
    // The spaces before the item stay behind on the row it ends.
    if (BiDi)
        EndRow();
    Top = Advance(Top, LineAdvance);
    X = start;
    FirstChild = FBox.ControlCount() - OnBox;
    FFilledRowTop = Top;
    // The item goes on a row that starts below the limit.
    if (FHeightLimit >= 0 && Top >= FHeightLimit)
        FTooTall = true;
}

void TLayoutPass::CheckHeight() {
    for (const int count = FBox.ControlCount(); FChecked < count; ++FChecked) {
        const TRect r = FBox.Controls(FChecked)->BoundsRect();
        FBottom = std::max<long long>(FBottom, r.Bottom);
        FRight = std::max<long long>(FRight, r.Right);
    }
    // Something wider than the page brings the horizontal bar, which takes its height.
    const long long limit = FRight > FWrapWidth ? FHeightLimit - FHorzBarHeight : FHeightLimit;
    if (FBottom > limit)
        FRow.SetTooTall();
}

void TLayoutPass::LayOutLine(int Index, const std::string& Source) {
    // a, b. Texts have no length cap, so the appended space always ends the last word.
    // The line's buffer keeps its room from line to line.
    S.LineText.assign(S.BoxTop != 0 ? "  " : "");
    S.LineText += Source;
    S.LineText += ' ';
    S.CharPos = 1;
    S.WordText.clear();

    // c.
    const bool captured = S.InTable && CaptureTableRow(S.LineText);

    if (FBiDi) {
        FRow.BiDi =
            !captured && FBiDi->Start(S.LineText, FBox.FBiDiMode, FBox.FNeutralLinesRightToLeft)
                ? FBiDi.get()
                : nullptr;
        FRow.MirrorWidth = FRow.BiDi && FBiDi->RightToLeft() ? FRow.MirrorPageWidth() : 0;
    }

    // d.
    if (!captured) {
        try {
            ScanLine(Index);
        } catch (...) {
            // The rest of the line is abandoned; what was placed stays, and the state keeps
            // the values it had. The word being collected is lost.
        }
    }

    // e.
    FRow.NextLine(S.AdvanceLine);
    S.AdvanceLine = true;
    Notify(TLayoutStep::lsLineEnd, Index);
}

namespace {
// The first space, bar or tag opening in Line from From on, or its size. Eight bytes are
// looked at a time, so that a word ends without a branch per letter.
[[gnu::always_inline]] inline std::size_t RunEnd(const std::string& Line, std::size_t From) {
    std::size_t i = From;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
        // Bytes equal to C come out with their high bit set; the lowest such is exact.
        auto equal = [](std::uint64_t Bytes, unsigned char C) {
            const std::uint64_t x = Bytes ^ (ones * C);
            return (x - ones) & ~x & highs;
        };
        for (; i + 8 <= Line.size(); i += 8) {
            std::uint64_t bytes;
            std::memcpy(&bytes, Line.data() + i, 8);
            const std::uint64_t found = equal(bytes, ' ') | equal(bytes, '|') | equal(bytes, '{');
            if (found)
                return i + static_cast<std::size_t>(std::countr_zero(found)) / 8;
        }
    }
    while (i < Line.size() && Line[i] != ' ' && Line[i] != '|' && Line[i] != '{')
        ++i;
    return i;
}
} // namespace

void TLayoutPass::ScanLine(int Index) {
    // Asked once a line, not once a word: a page that cuts no words runs the loop as it was.
    if (FRow.BiDi) {
        if (FCutWords)
            ScanWords<true, true>(Index);
        else
            ScanWords<false, true>(Index);
    } else if (FCutWords) {
        ScanWords<true, false>(Index);
    } else {
        ScanWords<false, false>(Index);
    }
}

template <bool CutWords, bool Record> void TLayoutPass::ScanWords(int Index) {
    const std::string& line = S.LineText;
    const int length = static_cast<int>(line.size());
    while (S.CharPos <= length && !FRow.TooTall()) {
        const char c = line[S.CharPos - 1];
        if (c == '{') {
            if constexpr (Record)
                FTagStart = S.CharPos - 1;
            std::string tag;
            ++S.CharPos;
            while (S.CharPos <= length && line[S.CharPos - 1] != '}') {
                tag += line[S.CharPos - 1];
                ++S.CharPos;
            }
            S.TagName = textutil::CleanText(textutil::ItemAt(tag, 3, 1), 1);
            S.TagValue = textutil::ItemAt(tag, 3, 2);
            DispatchTag(S.TagName, S.TagValue);
            Notify(TLayoutStep::lsTag, Index);
            // One space after a tag is skipped and adds no width.
            if (S.CharPos + 1 <= length && line[S.CharPos] == ' ')
                ++S.CharPos;
        } else if (c == '|' || (c == ' ' && !S.WordText.empty())) {
            PlaceWord<CutWords, Record>();
            if (c == ' ')
                FRow.X = Advance(FRow.X, S.TextCanvas->Font().SpaceWidth());
        } else if (c == ' ') {
            FRow.X = Advance(FRow.X, S.TextCanvas->Font().SpaceWidth());
        } else {
            // The rest of the word up to the next space, bar or tag, at once.
            const std::size_t from = static_cast<std::size_t>(S.CharPos - 1);
            const std::size_t to = RunEnd(line, from + 1);
            // A whole word between two separators is placed from the line, without collecting
            // it first, and so are the whole words that follow it one separator apart.
            if constexpr (!CutWords && !Record)
                if (S.WordText.empty() && to < line.size() && line[to] != '{') {
                    PlaceWordsInARow(from, to);
                    continue;
                }
            if constexpr (Record)
                if (S.WordText.empty())
                    FWordStart = static_cast<int>(from);
            S.WordText.append(line, from, to - from);
            S.CharPos += static_cast<int>(to - from) - 1;
        }
        ++S.CharPos;
    }
    // A word still being collected when the line runs out (the appended space was the one
    // skipped after a tag, as in 'abc{nonewline}') is laid out, not lost.
    PlaceWord<CutWords, Record>();
}

void TLayoutPass::PlaceWordsInARow(std::size_t From, std::size_t To) {
    // What the scan's loop does for a word and the one separator after it, a space or a bar,
    // on locals: no tag comes between, so the font and its space stay as they are.
    const std::string& line = S.LineText;
    const TFont& font = S.TextCanvas->Font();
    for (;;) {
        FRow.X = Advance(
            FRow.X, FBox.AddWordLabel(std::string_view(line).substr(From, To - From), FRow, font));
        if (FRow.TooTall())
            break;
        if (line[To] == ' ')
            FRow.X = Advance(FRow.X, font.SpaceWidth());
        const std::size_t next = To + 1;
        if (next >= line.size() || line[next] == ' ' || line[next] == '|' || line[next] == '{') {
            To = next;
            break;
        }
        const std::size_t end = RunEnd(line, next + 1);
        if (end >= line.size() || line[end] == '{') {
            // A word that a tag interrupts is collected by the loop.
            To = next;
            break;
        }
        From = next;
        To = end;
    }
    // The loop goes on at To: after the last separator taken, or at the one not taken yet when
    // the page grew too tall.
    S.CharPos = static_cast<int>(To) + 1;
}

template <bool CutWords, bool Record> void TLayoutPass::PlaceWord() {
    if (S.WordText.empty())
        return;
    if constexpr (CutWords)
        if (PlaceCutWord())
            return;
    // A wrapping pass may move the cursor to the next row while the word is placed.
    if constexpr (Record) {
        const int child = FBox.ControlCount();
        const int width = FBox.AddRightToLeftWord(S.WordText, FRow, S.TextCanvas->Font());
        FRow.BiDi->Add(FBox, child, FWordStart, FRow.X, width, true);
        FRow.X = Advance(FRow.X, width);
    } else {
        const int width = FBox.AddWordLabel(S.WordText, FRow, S.TextCanvas->Font());
        FRow.X = Advance(FRow.X, width);
    }
    S.WordText.clear();
}

void TLayoutPass::RecordTagItem(int First, int X, int Width) {
    if (FRow.BiDi)
        FRow.BiDi->Add(FBox, First, FTagStart, X, Width);
}

bool TLayoutPass::PlaceCutWord() {
    if (!NeedsWordCuts(S.WordText))
        return false;
    // The token leaves the state first: a handler that throws loses it, as it loses a word.
    const std::string token = std::move(S.WordText);
    S.WordText.clear();
    std::vector<std::size_t> ends;
    static const TWordCutEvent noHook;
    const TWordCutEvent* hook = FBox.OnWordCuts.Target();
    CutToken(token, hook ? *hook : noHook, ends);
    // Each label starts where the one before it ends; a wrapping pass may break the row
    // between two of them, never inside one.
    std::size_t from = 0;
    for (const std::size_t end : ends) {
        const int child = FBox.ControlCount();
        const int width = FBox.AddWordLabel(std::string_view(token).substr(from, end - from), FRow,
                                            S.TextCanvas->Font());
        if (FRow.BiDi)
            FRow.BiDi->Add(FBox, child, FWordStart + static_cast<int>(from), FRow.X, width, true);
        if (from > 0)
            FBox.JoinLastWord();
        FRow.X = Advance(FRow.X, width);
        from = end;
    }
    return true;
}

bool TLayoutPass::CaptureTableRow(const std::string& Line) {
    // A line that starts with a tag is laid out, so its tags act: "STOPTABLE" closes the
    // table and a style tag styles the grid. The row text is never read for tags.
    const std::string trimmed = textutil::CleanText(Line, 2);
    if (!trimmed.empty() && trimmed.front() == '{')
        return false;
    S.TableRows->Add(Line);
    return true;
}

void TLayoutPass::Notify(TLayoutStep Step, int Index) {
    if (!FBox.OnLayoutStep)
        return;
    TLayoutStepInfo info;
    info.Step = Step;
    info.Line = Index;
    if (Step == TLayoutStep::lsTag)
        info.Tag = S.TagName;
    info.CursorX = FRow.X;
    info.CursorY = FRow.Top;
    info.CurLineHeight = FRow.LineAdvance;
    info.TableRows = S.TableRows ? S.TableRows->Count() : -1;
    const TLayoutStepEvent handler = FBox.OnLayoutStep;
    handler(info);
}

} // namespace layout
