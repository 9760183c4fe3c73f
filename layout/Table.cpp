// Tables: the "STARTTABLE" and "STOPTABLE" tags, the capture of the rows between them, and
// the string grid that the rows become.
//
//   {STARTTABLE=3|fixedcolumn}    opens the table at CursorY; the rest of the line is text
//   Name|Size|Colour              a row: every line whose first non-space is not "{"
//   {fontsize=14}                 not a row: laid out as usual, so it styles the grid
//   {STOPTABLE}                   AddTable -> a grid at the left margin; CursorY below it

#include "LayoutState.h"

#include "StringGrid.h"
#include "SysUtils.h"
#include "TextUtil.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

namespace layout {

using namespace tk;

namespace {

// The column count converts to 16 bits, as the tags' other numbers do.
int Low16(int Value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(Value));
}

// Calls Take(index, cell) for the first Limit cells of Row, in the sense of CountItems and
// ItemAt mode 2 (a trailing bar opens no cell), in one scan: fetching cell by cell would read
// a long row once per cell.
template <typename F> void ForEachCell(const std::string& Row, int Limit, F&& Take) {
    std::size_t start = 0;
    for (int index = 0; index < Limit; ++index) {
        const std::size_t bar = Row.find('|', start);
        if (bar == std::string::npos) {
            if (start < Row.size())
                Take(index, Row.substr(start));
            return;
        }
        Take(index, Row.substr(start, bar - start));
        start = bar + 1;
    }
}

} // namespace

void TagStartTable(TLayoutState& S) {
    S.TableTop = S.CursorY;
    // A second opening drops the rows captured so far.
    S.TableRows = std::make_unique<TStringList>();
    S.InTable = true;
    try {
        S.TableCols = Low16(StrToInt(textutil::CleanText(textutil::ItemAt(S.TagValue, 2, 1), 1)));
    } catch (...) {
        S.TableCols = 0;
    }
    S.TableFixed = textutil::CleanText(textutil::ItemAt(S.TagValue, 2, 2), 1);
}

void TagStopTable(TLayoutState& S) {
    // Without an open table there is nothing to close.
    if (!S.InTable || !S.TableRows)
        return;
    const int height = S.Box->AddTable(*S.TableRows, S.TableCols, S.TableTop, S.TextCanvas->Font(),
                                       S.TableFixed, *S.TextCanvas);
    S.CursorY = Advance(S.TableTop, height);
    S.InTable = false;
    S.TableRows.reset();
}

bool CaptureTableRow(TLayoutState& S) {
    // A line that starts with a tag is laid out, so its tags act: "STOPTABLE" closes the
    // table and a style tag styles the grid. The row text is never read for tags.
    const std::string trimmed = textutil::CleanText(S.LineText, 2);
    if (!trimmed.empty() && trimmed.front() == '{')
        return false;
    S.TableRows->Add(S.LineText);
    return true;
}

int TLayoutBox::AddTable(const TStringList& Rows, int Cols, int Top, const TFont& Font,
                         const std::string& Fixed, TControlCanvas& Canvas) {
    // The grid joins the box only when it is whole: a failure half-way leaves no half-built
    // grid on the page, and the grid is placed once, at its final bounds.
    auto grid = std::make_unique<TStringGrid>(this);
    grid->SetFont(Font);
    const int rowCount = Rows.Count();
    int width = Advance(Width(), -2LL * FLeftMargin);
    const long long rowStep = grid->DefaultRowHeight() + grid->GridLineWidth() + 1;
    int height = static_cast<int>(std::min<long long>(rowCount * rowStep, INT_MAX - 15));
    grid->SetOptions({goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine});
    grid->SetColCount(Cols);
    grid->SetRowCount(rowCount);

    const std::string fixed = textutil::UpperText(Fixed);
    if (fixed == "FIXEDROW") {
        grid->SetFixedRows(0);
    } else if (fixed == "FIXEDCOLUMN") {
        grid->SetFixedCols(0);
    } else if (fixed == "NOFIXED") {
        grid->SetFixedRows(0);
        grid->SetFixedCols(0);
    }

    // Cells beyond Cols are dropped. Only the columns that receive a text are measured;
    // every other column is 10 pixels wide, which the default width gives it without
    // storing a width per column.
    std::vector<int> widest;
    for (int i = 0; i < rowCount; ++i)
        ForEachCell(Rows.Strings(i), Cols, [&](int col, const std::string& cell) {
            const std::string text = textutil::CleanText(cell, 2);
            if (text.empty())
                return;
            grid->SetCells(col, i, text);
            if (col >= static_cast<int>(widest.size()))
                widest.resize(static_cast<std::size_t>(col) + 1, 0);
            widest[col] = std::max(widest[col], Canvas.TextWidth(text));
        });
    grid->SetDefaultColWidth(10);
    const int line = grid->GridLineWidth();
    long long total = 1 + static_cast<long long>(grid->ColCount()) * (10 + line);
    for (std::size_t col = 0; col < widest.size(); ++col) {
        grid->SetColWidths(static_cast<int>(col), widest[col] + 10);
        total += widest[col];
    }

    // Narrowed to its columns when they fit; otherwise the columns scroll sideways under a
    // bar that gets a fixed 15 pixels.
    if (width > total)
        width = static_cast<int>(total);
    else
        height += 15;
    grid->SetBounds(FLeftMargin, Top, width, height);
    grid->SetParent(this);
    grid.release(); // owned by the box from here on
    return height;
}

} // namespace layout
