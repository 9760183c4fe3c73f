// Tables: the string grid that the rows of a table become. The tags that open and close a
// table are in Tags.cpp, the capture of its rows in the pass.
//
//   {STARTTABLE=3|fixedcolumn}    opens the table at CursorY; the rest of the line is text
//   Name|Size|Colour              a row: every line whose first non-space is not "{"
//   {fontsize=14}                 not a row: laid out as usual, so it styles the grid
//   {STOPTABLE}                   AddTable -> a grid at the left margin; CursorY below it

#include "Saturate.h"
#include <LayoutBox/Layout.h>

#include <LayoutBox/StringList.h>

#include <LayoutBox/Exceptions.h>
#include <LayoutBox/StringGrid.h>
#include <LayoutBox/TextUtil.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

namespace layout {

using namespace tk;

namespace {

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

int TLayoutBox::AddTable(const TStringList& Rows, int Cols, int Top, const TFont& Font,
                         const std::string& Fixed, TControlCanvas& Canvas) {
    return AddTable(Rows, Cols, Top, Font, Fixed, Canvas, Width());
}

int TLayoutBox::AddTable(const TStringList& Rows, int Cols, int Top, const TFont& Font,
                         const std::string& Fixed, TControlCanvas& Canvas, int PageWidth) {
    // The grid joins the box only when it is whole: a failure half-way leaves no half-built
    // grid on the page, and the grid is placed once, at its final bounds.
    auto grid = std::make_unique<TStringGrid>(this);
    grid->SetFont(Font);
    const int rowCount = Rows.Count();
    int width = Advance(PageWidth, -2LL * FLeftMargin);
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

    // Cells beyond Cols are dropped. Every column is as wide as its widest text + 10 (a
    // column without text 10); the grid's DefaultColWidth stays as the grid has it.
    std::vector<int> widest(static_cast<std::size_t>(grid->ColCount()), 0);
    for (int i = 0; i < rowCount; ++i)
        ForEachCell(Rows.Strings(i), Cols, [&](int col, const std::string& cell) {
            const std::string text = textutil::CleanText(cell, 2);
            if (text.empty())
                return;
            grid->SetCells(col, i, text);
            widest[col] = std::max(widest[col], Canvas.TextWidth(text));
        });
    const int line = grid->GridLineWidth();
    long long total = 1;
    for (std::size_t col = 0; col < widest.size(); ++col) {
        grid->SetColWidths(static_cast<int>(col), widest[col] + 10);
        total += static_cast<long long>(widest[col]) + 10 + line;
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
