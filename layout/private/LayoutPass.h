// The layout pass: private to the component, not installed.
//
// One TLayoutPass lives for one call of TLayoutBox::BuildLayout. It owns the running state of
// the pass, walks the lines and their characters, and sends every tag through one table of
// names (Tags.cpp). The controls themselves are made by the box's builders (AddWordLabel,
// AddRule, ...), which the pass calls with its row (RowContext.h): the builders place their
// items where the row says. Nothing of the pass survives it.
#pragma once

#include <LayoutBox/Layout.h>

#include "BiDi.h"
#include "RowContext.h"
#include "Saturate.h"
#include <LayoutBox/Graphics.h>

#include <climits>
#include <memory>
#include <string>

namespace layout {

// The running state of one pass. Pixels are box client coordinates.
struct TLayoutState {
    // The current text style: style tags change its font; spaces and tabs are measured on it.
    std::unique_ptr<tk::TControlCanvas> TextCanvas;
    // A copy of the box's font made at the start of the pass: the "NORMAL" values.
    std::unique_ptr<tk::TControlCanvas> BaseCanvas;
    bool AdvanceLine = true;
    int BoxTop = 0;      // top of the open box; 0 means no box is open
    int HiddenGroup = 0; // number of the last hidden-text group of this pass
    bool InTable = false;
    int TableTop = 0;
    int TableCols = 0;
    std::string TableFixed;
    std::unique_ptr<tk::TStringList> TableRows; // exists only while a table is open
    std::string LineText;                       // the line being laid out, as the scanner sees it
    int CharPos = 0;                            // 1-based position in LineText
    std::string WordText;                       // the word being collected
    std::string TagName;                        // the tag last cut out of the line
    std::string TagValue;
};

class TLayoutPass {
public:
    // The pass starts from the box's font, margins and LineHeight.
    explicit TLayoutPass(TLayoutBox& Box);
    ~TLayoutPass();
    TLayoutPass(const TLayoutPass&) = delete;
    TLayoutPass& operator=(const TLayoutPass&) = delete;

    // Rows break at Width, the client width of the page: an item of a row whose right edge
    // would pass Width - LeftMargin starts the next row, unless it is the first of its row.
    // With HeightLimit 0 or more the pass gives up as soon as the page is known to grow
    // taller than HeightLimit (less HorzBarHeight while something reaches past Width): the
    // page needs a vertical scroll bar and is to be laid out again beside it.
    void WrapAt(int Width, int HeightLimit = -1, int HorzBarHeight = 0);
    // Lays the lines out; false when a height limit stopped the pass before the end.
    bool Run(const tk::TStringList& Lines);

private:
    // Line steps a to e for one source line; Index counts from 0.
    void LayOutLine(int Index, const std::string& Source);
    // d: the character loop over S.LineText.
    void ScanLine(int Index);
    // Record: the line runs the bidirectional algorithm, and each item placed is recorded.
    template <bool CutWords, bool Record> void ScanWords(int Index);
    // c: while a table is open, a line that does not start with a tag becomes one of its rows.
    bool CaptureTableRow(const std::string& Line);
    template <bool CutWords, bool Record> void PlaceWord();
    // Places the word at [From, To) of the line, which a space or bar ends, and each whole word
    // after it that one such separator ends, and moves the scan past them.
    void PlaceWordsInARow(std::size_t From, std::size_t To);
    // An item just placed for a tag, from the box's child First on, X and Width: recorded
    // when the line runs the bidirectional algorithm.
    void RecordTagItem(int First, int X, int Width);
    // A token that wbDictionary cuts, as touching labels.
    // Places the word as the labels it is cut into, when it is a token to cut; false leaves it
    // to PlaceWord.
    [[gnu::noinline]] bool PlaceCutWord();
    void Notify(TLayoutStep Step, int Index);
    // Whether what was placed so far passes the height limit.
    void CheckHeight();

    // Tags.cpp: the table of tag names in their fixed order, and the tags themselves.
    void DispatchTag(const std::string& Name, const std::string& Value);
    void TagFontColor(const std::string& Value);
    void TagFontName(const std::string& Value);
    void TagFontSize(const std::string& Value);
    void TagFontStyle(const std::string& Value);
    void TagLineHeight(const std::string& Value);
    void TagTab(const std::string& Value);
    void TagNoNewLine(const std::string& Value);
    void TagDrawLine(const std::string& Value);
    void TagStartBox(const std::string& Value);
    void TagStopBox(const std::string& Value);
    void TagSound(const std::string& Value);
    void TagHidden(const std::string& Value);
    void TagPicture(const std::string& Value);
    void TagStartTable(const std::string& Value);
    void TagStopTable(const std::string& Value);

    struct TTagEntry;
    static const TTagEntry Tags[];

    TLayoutBox& FBox;
    TLayoutState S;
    // WordBreaks is wbDictionary: words are offered to PlaceCutWord first.
    bool FCutWords = false;
    // The row being built, handed to the builders: the cursor, the row's top and advance.
    TRowContext FRow;
    // Under bdRightToLeft and bdAuto: the line's order (FRow.BiDi while the line runs it), and
    // the byte offsets in S.LineText of the word being collected and of the last tag.
    std::unique_ptr<TBiDiLine> FBiDi;
    int FWordStart = 0;
    int FTagStart = 0;
    int FWrapWidth = 0;
    int FHeightLimit = -1;
    int FHorzBarHeight = 0;
    // Children already looked at by CheckHeight, and how far they reach.
    int FChecked = 0;
    long long FBottom = 0;
    long long FRight = 0;
};

} // namespace layout
