// A string grid: a windowed control that shows a table of texts, painted cell by cell.
//
// Cells are data, not controls: the grid stores the texts that were given (an empty text is
// not stored at all) and paints only the cells that are in view, each through the virtual
// DrawCell. Columns and rows keep a size of their own only once one is set; the others take
// the default. So a grid of 30,000 columns with three texts costs three texts.
//
// The first FixedRows rows and FixedCols columns are drawn in FixedColor and stay in place;
// the other cells scroll by whole columns and rows (LeftCol, TopRow).
#pragma once

#include "Controls.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace tk {

enum class TGridOption {
    goFixedVertLine,
    goFixedHorzLine,
    goVertLine,
    goHorzLine,
    goRangeSelect,
    goDrawFocusSelected,
    goRowSizing,
    goColSizing,
    goRowMoving,
    goColMoving,
    goEditing,
    goTabs,
    goRowSelect,
    goAlwaysShowEditor,
    goThumbTracking,
};
using enum TGridOption;
using TGridOptions = TSet<TGridOption>;

enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
using enum TScrollStyle;

class TGridArea;

// One axis of a grid: the columns or the rows. Sizes in pixels; every item is followed by a
// grid line of LineWidth pixels, so item i starts at Offset(i) from the first item.
class TGridAxis {
public:
    int Count() const { return FCount; }
    void SetCount(int Value);
    int DefaultSize() const { return FDefaultSize; }
    // Sets the default and drops every size set before.
    void SetDefaultSize(int Value);
    int LineWidth() const { return FLineWidth; }
    void SetLineWidth(int Value);
    int Size(int Index) const;
    void SetSize(int Index, int Value);
    // How many items keep a size of their own (the others take the default).
    int StoredSizes() const { return static_cast<int>(FSizes.size()); }
    // Pixels from the start of item 0 to the start of item Index (0 <= Index <= Count), lines
    // included.
    long long Offset(int Index) const;
    // How many items from From on fit into Extent pixels, the last one's line not needed.
    int FitFrom(int From, long long Extent) const;
    // The smallest first item at or after From from which every item to the end fits into
    // Extent; the last item when not even that one fits alone.
    int LastFirst(int From, long long Extent) const;
    // The item, from From on, that holds the pixel Pixel past the start of item From (its
    // line included), or Count when the items end before it.
    int ItemAt(int From, long long Pixel) const;

private:
    void Invalidate() { FPrefixStale = true; }
    void BuildPrefix() const;

    int FCount = 5;
    int FDefaultSize = 0;
    int FLineWidth = 1;
    // Sizes of items 0 .. FSizes.size() - 1; it grows only as far as the highest item set.
    std::vector<int> FSizes;
    // FPrefix[i] = Offset(i) for i <= FSizes.size(); rebuilt on the first read after a change.
    mutable std::vector<long long> FPrefix;
    mutable bool FPrefixStale = true;
};

class TStringGrid : public TWinControl {
public:
    explicit TStringGrid(TComponent* AOwner);
    ~TStringGrid() override;
    const char* ClassName() const override { return "TStringGrid"; }

    QWidget* ClientWidget() const override;

    // Counts below 1 become 1. A count not above its fixed count lowers the fixed count to
    // count - 1. Texts, sizes and the scroll position beyond a lowered count are dropped.
    int ColCount() const { return FCols.Count(); }
    void SetColCount(int Value);
    int RowCount() const { return FRows.Count(); }
    void SetRowCount(int Value);
    // 0 is always accepted; a negative value or one not below the count raises
    // EInvalidOperation.
    int FixedCols() const { return FFixedCols; }
    void SetFixedCols(int Value);
    int FixedRows() const { return FFixedRows; }
    void SetFixedRows(int Value);

    // Pixels. Setting a default drops the sizes set per column (row) before it; a negative
    // size counts as 0.
    int DefaultColWidth() const { return FCols.DefaultSize(); }
    void SetDefaultColWidth(int Value);
    int DefaultRowHeight() const { return FRows.DefaultSize(); }
    void SetDefaultRowHeight(int Value);
    int ColWidths(int Index) const;
    void SetColWidths(int Index, int Value);
    int RowHeights(int Index) const;
    void SetRowHeights(int Index, int Value);
    int GridLineWidth() const { return FCols.LineWidth(); }
    void SetGridLineWidth(int Value);

    // The line options decide which grid lines are drawn; a line that is not drawn keeps its
    // pixels, painted in the colour of its cell. The other options are kept as given: this
    // grid neither selects, edits, sizes nor moves cells.
    TGridOptions Options() const { return FOptions; }
    void SetOptions(TGridOptions Value);
    TColor FixedColor() const { return FFixedColor; }
    void SetFixedColor(TColor Value);
    // Scroll bars are shown only while there is something to scroll.
    TScrollStyle ScrollBars() const { return FScrollBars; }
    void SetScrollBars(TScrollStyle Value);

    // The text of a cell (column and row from 0). Reading outside the grid gives the empty
    // text; writing outside it raises EInvalidOperation.
    std::string Cells(int ACol, int ARow) const;
    void SetCells(int ACol, int ARow, const std::string& Value);
    // How many cells hold a text.
    int StoredCellCount() const { return static_cast<int>(FCells.size()); }

    // The first scrolling column and row in view.
    int LeftCol() const;
    void SetLeftCol(int Value);
    int TopRow() const;
    void SetTopRow(int Value);
    // How many scrolling columns (rows) are fully in view from LeftCol (TopRow), at least 1.
    int VisibleColCount() const;
    int VisibleRowCount() const;
    // The rectangle of a cell in client pixels, or an empty one when it is not in view.
    TRect CellRect(int ACol, int ARow) const;

    // The canvas of the paint in progress; only valid inside DrawCell.
    TCanvas& Canvas();

    // A keyboard mark on one cell, drawn as two rings one pixel wide (Outer on the cell's
    // edge, Inner inside it); a column or row of -1 draws none.
    void SetCellMark(int ACol, int ARow, TColor Outer, TColor Inner);
    int MarkCol() const { return FMarkCol; }
    int MarkRow() const { return FMarkRow; }

    // Brings the scroll bars up to date with the sizes and counts now.
    void UpdateScrollRange();

    // Entries from the widget; each catches every exception and hands it to the application.
    void GridPaint(TPainter& Painter, const QRect& Exposed);
    void GridScrolled();

protected:
    // Paints one cell in Rect (client pixels), its grid lines excluded: the cell's colour
    // (FixedColor for a fixed cell) and its text. Called for the cells in view only.
    virtual void DrawCell(int ACol, int ARow, const TRect& Rect);
    bool IsFixedCell(int ACol, int ARow) const { return ACol < FFixedCols || ARow < FFixedRows; }
    void FontChanged() override;
    void ClientResized() override;
    void WidgetDestroyed() override { FArea = nullptr; }

private:
    void Changed();
    void UpdateView();
    int ViewWidth() const;
    int ViewHeight() const;
    void ScheduleScrollRange();
    void ApplyScrollRange();
    void ClampScroll();
    int ScrollWidth() const;
    int ScrollHeight() const;
    static long long Key(int ACol, int ARow) {
        return (static_cast<long long>(ARow) << 32) | static_cast<unsigned int>(ACol);
    }

    TGridArea* FArea; // null once Qt has deleted the widget
    TGridAxis FCols;
    TGridAxis FRows;
    int FFixedCols = 1;
    int FFixedRows = 1;
    int FLeftCol = 1;
    int FTopRow = 1;
    TGridOptions FOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
    TColor FFixedColor = clBtnFace;
    TScrollStyle FScrollBars = ssBoth;
    std::unordered_map<long long, std::string> FCells; // texts that are not empty
    TCanvas* FPaintCanvas = nullptr;
    int FMarkCol = -1, FMarkRow = -1;
    TColor FMarkOuter = clBlack, FMarkInner = clWhite;
    bool FRangePending = false;
    bool FInRangeUpdate = false;
    bool FRangeAgain = false;
};

} // namespace tk
