// The running state of one layout pass, and the steps of the pass that live in other files.
#pragma once

#include "Layout.h"

#include "Graphics.h"

#include <memory>
#include <string>

namespace layout {

// Lives for one call of BuildLayout; nothing of it survives to the next pass. Pixels are box
// client coordinates.
struct TLayoutState {
    TLayoutBox* Box = nullptr;
    // The current text style: style tags change its font; spaces and tabs are measured on it.
    std::unique_ptr<tk::TControlCanvas> TextCanvas;
    // A copy of the box's font made at the start of the pass: the "NORMAL" values.
    std::unique_ptr<tk::TControlCanvas> BaseCanvas;
    int CursorX = 0;       // left edge of the next item on the row
    int CursorY = 0;       // top of the current row
    int CurLineHeight = 0; // advance of CursorY at the end of a line
    bool AdvanceLine = true;
    int BoxTop = 0;      // top of the open box; 0 means no box is open
    int HiddenGroup = 0; // number of the last hidden-text group of this pass
    bool InTable = false;
    int TableTop = 0;
    int TableCols = 0;
    std::string TableFixed;
    std::unique_ptr<tk::TStringList> TableRows; // exists only while a table is open
    std::string LineText;
    int CharPos = 0; // 1-based position in LineText
    std::string WordText;
    std::string TagName;
    std::string TagValue;
};

// Positions in the pass saturate at the ends of the control geometry range: a page too long or
// too wide for it piles its last rows or words up at the end instead of wrapping over itself.
inline int Advance(long long Position, long long By) {
    return tk::ClampCoord(Position + By);
}

// Runs the tag named State.TagName with State.TagValue: the first of the fifteen names, in
// their fixed order, that equals the upper-cased name. A name that matches none does nothing.
void DispatchTag(TLayoutState& State);

// Element tags, each beside its builder.
void TagDrawLine(TLayoutState& State);
void TagStartBox(TLayoutState& State);
void TagStopBox(TLayoutState& State);
void TagPicture(TLayoutState& State);
void TagSound(TLayoutState& State);
void TagHidden(TLayoutState& State);
void TagStartTable(TLayoutState& State);
void TagStopTable(TLayoutState& State);

// Offered each line while a table is open; true when the line became a row of the table.
bool CaptureTableRow(TLayoutState& State);

} // namespace layout
