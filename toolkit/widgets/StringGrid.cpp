// TStringGrid: a grid that paints its cells itself (DrawCell), with fixed rows and columns that
// stay while the rest scrolls. The arithmetic of the axes is in GridAxis.cpp.
//
// Index of this file
//   the widget     TGridArea: the scroll area whose bars count columns and rows
//   TStringGrid    counts, sizes and cells; scrolling; painting cell by cell

#include <LayoutBox/StringGrid.h>

#include "DeferredUpdate.h"
#include "HostWidgets.h"
#include <LayoutBox/Application.h>
#include <LayoutBox/Exceptions.h>

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace tk {

// ---------------------------------------------------------------- the widget

// The grid's widget: a scroll area whose bars count columns and rows, not pixels, and whose
// viewport the grid paints whole, so the fixed cells stay where they are.
class TGridArea : public THostScrollArea {
public:
    explicit TGridArea(TStringGrid* Grid) : THostScrollArea(Grid) {
        // A single line around the grid.
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
        viewport()->setAutoFillBackground(false);
        viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    }
    TStringGrid* Grid() const { return static_cast<TStringGrid*>(Host.Control); }

protected:
    void PaintViewport(TPainter& Painter, const QRect& Exposed) override {
        Grid()->GridPaint(Painter, Exposed);
    }
    bool viewportEvent(QEvent* Event) override {
        if (!Host.Control || Event->type() != QEvent::Resize)
            return THostScrollArea::viewportEvent(Event);
        // The viewport also changes size when a scroll bar comes or goes.
        const bool handled = QAbstractScrollArea::viewportEvent(Event);
        Dispatch([&] { Host.Control->WidgetResized(); });
        return handled;
    }
    void scrollContentsBy(int, int) override {
        Dispatch([&] { Grid()->GridScrolled(); });
    }
};

// ---------------------------------------------------------------- TStringGrid

TStringGrid::TStringGrid(TComponent* AOwner)
    : TWinControl(AOwner, TOwnWidget{}), FArea(new TGridArea(this)) {
    SetWidget(FArea, &FArea->Host);
    FCols.SetDefaultSize(64);
    FRows.SetDefaultSize(24);
    SetColor(clWindow);
    SetBounds(0, 0, 320, 120);
    SetScrollBars(ssBoth);
}

TStringGrid::~TStringGrid() {
    // The widget outlives this part of the grid by a little: no event may reach it now.
    if (FArea)
        FArea->Host.Control = nullptr;
}

QWidget* TStringGrid::ClientWidget() const {
    return FArea ? FArea->viewport() : nullptr;
}

void TStringGrid::UpdateView() {
    if (FArea)
        FArea->viewport()->update();
}

int TStringGrid::ViewWidth() const {
    return FArea ? FArea->viewport()->width() : 0;
}

int TStringGrid::ViewHeight() const {
    return FArea ? FArea->viewport()->height() : 0;
}

void TStringGrid::Changed() {
    ScheduleScrollRange();
    UpdateView();
}

void TStringGrid::ScheduleScrollRange() {
    // Many sizes are often set in a row: the bars follow once, after the last of them.
    PostOncePerBatch(FArea, this, &TStringGrid::FRangePending, &TStringGrid::UpdateScrollRange);
}

void TStringGrid::SetColCount(int Value) {
    Value = std::max(1, Value);
    if (Value == FCols.Count())
        return;
    const bool shrinks = Value < FCols.Count();
    FCols.SetCount(Value);
    if (FFixedCols >= Value)
        FFixedCols = Value - 1;
    if (shrinks)
        std::erase_if(FCells, [Value](const auto& cell) {
            return static_cast<int>(cell.first & 0xFFFFFFFF) >= Value;
        });
    ClampScroll();
    Changed();
}

void TStringGrid::SetRowCount(int Value) {
    Value = std::max(1, Value);
    if (Value == FRows.Count())
        return;
    const bool shrinks = Value < FRows.Count();
    FRows.SetCount(Value);
    if (FFixedRows >= Value)
        FFixedRows = Value - 1;
    if (shrinks)
        std::erase_if(FCells, [Value](const auto& cell) {
            return static_cast<int>(cell.first >> 32) >= Value;
        });
    ClampScroll();
    Changed();
}

void TStringGrid::SetFixedCols(int Value) {
    if (Value != 0 && (Value < 0 || Value >= ColCount()))
        throw EInvalidOperation("Fixed column count must be less than column count");
    FFixedCols = Value;
    FLeftCol = Value;
    Changed();
}

void TStringGrid::SetFixedRows(int Value) {
    if (Value != 0 && (Value < 0 || Value >= RowCount()))
        throw EInvalidOperation("Fixed row count must be less than row count");
    FFixedRows = Value;
    FTopRow = Value;
    Changed();
}

void TStringGrid::SetDefaultColWidth(int Value) {
    FCols.SetDefaultSize(Value);
    Changed();
}

void TStringGrid::SetDefaultRowHeight(int Value) {
    FRows.SetDefaultSize(Value);
    Changed();
}

int TStringGrid::ColWidths(int Index) const {
    return FCols.Size(Index);
}

void TStringGrid::SetColWidths(int Index, int Value) {
    FCols.SetSize(Index, Value);
    Changed();
}

int TStringGrid::RowHeights(int Index) const {
    return FRows.Size(Index);
}

void TStringGrid::SetRowHeights(int Index, int Value) {
    FRows.SetSize(Index, Value);
    Changed();
}

void TStringGrid::SetGridLineWidth(int Value) {
    FCols.SetLineWidth(Value);
    FRows.SetLineWidth(Value);
    Changed();
}

void TStringGrid::SetOptions(TGridOptions Value) {
    if (Value == FOptions)
        return;
    FOptions = Value;
    UpdateView();
}

void TStringGrid::SetFixedColor(TColor Value) {
    if (Value == FFixedColor)
        return;
    FFixedColor = Value;
    UpdateView();
}

void TStringGrid::SetScrollBars(TScrollStyle Value) {
    FScrollBars = Value;
    const bool horz = Value == ssHorizontal || Value == ssBoth;
    const bool vert = Value == ssVertical || Value == ssBoth;
    if (!FArea)
        return;
    FArea->setHorizontalScrollBarPolicy(horz ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    FArea->setVerticalScrollBarPolicy(vert ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

std::string TStringGrid::Cells(int ACol, int ARow) const {
    if (ACol < 0 || ACol >= ColCount() || ARow < 0 || ARow >= RowCount())
        return {};
    auto it = FCells.find(Key(ACol, ARow));
    return it == FCells.end() ? std::string() : it->second;
}

void TStringGrid::SetCells(int ACol, int ARow, const std::string& Value) {
    if (ACol < 0 || ACol >= ColCount() || ARow < 0 || ARow >= RowCount())
        throw EInvalidOperation("Grid index out of range");
    // An empty text is the absence of one: only given texts cost memory.
    if (Value.empty())
        FCells.erase(Key(ACol, ARow));
    else
        FCells[Key(ACol, ARow)] = Value;
    UpdateView();
}

int TStringGrid::ScrollWidth() const {
    return ViewWidth() -
           static_cast<int>(std::min<long long>(FCols.Offset(FFixedCols), ViewWidth()));
}

int TStringGrid::ScrollHeight() const {
    return ViewHeight() -
           static_cast<int>(std::min<long long>(FRows.Offset(FFixedRows), ViewHeight()));
}

void TStringGrid::ClampScroll() {
    FLeftCol = std::clamp(FLeftCol, FFixedCols, ColCount() - 1);
    FTopRow = std::clamp(FTopRow, FFixedRows, RowCount() - 1);
}

int TStringGrid::LeftCol() const {
    return FLeftCol;
}

void TStringGrid::SetLeftCol(int Value) {
    UpdateScrollRange();
    if (FArea)
        FArea->horizontalScrollBar()->setValue(Value);
}

int TStringGrid::TopRow() const {
    return FTopRow;
}

void TStringGrid::SetTopRow(int Value) {
    UpdateScrollRange();
    if (FArea)
        FArea->verticalScrollBar()->setValue(Value);
}

int TStringGrid::VisibleColCount() const {
    return std::max(1, FCols.FitFrom(FLeftCol, ScrollWidth()));
}

int TStringGrid::VisibleRowCount() const {
    return std::max(1, FRows.FitFrom(FTopRow, ScrollHeight()));
}

void TStringGrid::UpdateScrollRange() {
    FRangePending = false;
    // A bar that comes or goes resizes the viewport, which asks for the range again from
    // inside; that request is run here, after this round, until the sizes settle.
    if (FInRangeUpdate) {
        FRangeAgain = true;
        return;
    }
    struct TGuard {
        bool& Flag;
        ~TGuard() { Flag = false; }
    };
    FInRangeUpdate = true;
    TGuard guard{FInRangeUpdate};
    for (int round = 0; round < 4; ++round) {
        FRangeAgain = false;
        ApplyScrollRange();
        if (!FRangeAgain)
            break;
    }
}

void TStringGrid::ApplyScrollRange() {
    ClampScroll();
    if (!FArea)
        return;
    // The bars hold LeftCol and TopRow; the last first column is the one from which every
    // column to the last is in view.
    QScrollBar* h = FArea->horizontalScrollBar();
    const int lastLeft = FCols.LastFirst(FFixedCols, ScrollWidth());
    h->setRange(FFixedCols, lastLeft);
    h->setSingleStep(1);
    h->setValue(std::min(FLeftCol, lastLeft));
    QScrollBar* v = FArea->verticalScrollBar();
    const int lastTop = FRows.LastFirst(FFixedRows, ScrollHeight());
    v->setRange(FFixedRows, lastTop);
    v->setSingleStep(1);
    v->setValue(std::min(FTopRow, lastTop));
    GridScrolled();
    h->setPageStep(VisibleColCount());
    v->setPageStep(VisibleRowCount());
}

void TStringGrid::GridScrolled() {
    try {
        if (!FArea)
            return;
        const int left = FArea->horizontalScrollBar()->value();
        const int top = FArea->verticalScrollBar()->value();
        if (left == FLeftCol && top == FTopRow)
            return;
        FLeftCol = left;
        FTopRow = top;
        ClampScroll();
        UpdateView();
    } catch (...) {
        Application().HandleException(this);
    }
}

void TStringGrid::FontChanged() {
    TWinControl::FontChanged();
    UpdateView();
}

void TStringGrid::ClientResized() {
    UpdateScrollRange();
}

TRect TStringGrid::CellRect(int ACol, int ARow) const {
    if (ACol < 0 || ACol >= ColCount() || ARow < 0 || ARow >= RowCount())
        return {};
    const long long fixedW = FCols.Offset(FFixedCols), fixedH = FRows.Offset(FFixedRows);
    long long x, y;
    if (ACol < FFixedCols)
        x = FCols.Offset(ACol);
    else if (ACol >= FLeftCol)
        x = fixedW + FCols.Offset(ACol) - FCols.Offset(FLeftCol);
    else
        return {};
    if (ARow < FFixedRows)
        y = FRows.Offset(ARow);
    else if (ARow >= FTopRow)
        y = fixedH + FRows.Offset(ARow) - FRows.Offset(FTopRow);
    else
        return {};
    if (x >= ViewWidth() || y >= ViewHeight())
        return {};
    return {static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + ColWidths(ACol)),
            static_cast<int>(y + RowHeights(ARow))};
}

TCanvas& TStringGrid::Canvas() {
    if (!FPaintCanvas)
        throw EInvalidOperation("The grid's canvas is only there while it paints");
    return *FPaintCanvas;
}

void TStringGrid::DrawCell(int ACol, int ARow, const TRect& Rect) {
    TCanvas& canvas = Canvas();
    canvas.FillRect(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom,
                    IsFixedCell(ACol, ARow) ? FFixedColor : Color());
    auto it = FCells.find(Key(ACol, ARow));
    if (it != FCells.end())
        canvas.TextOut(Rect.Left + 2, Rect.Top + 2, it->second, Font(), false);
}

namespace {
struct TSpan {
    int Index;
    long long Start; // client pixels
};

// The items of one axis that meet the client pixels [From, To): the fixed ones where they
// stand, then the scrolling ones from First on, after the fixed ones.
std::vector<TSpan> SpansIn(const TGridAxis& Axis, int Fixed, int First, long long From,
                           long long To) {
    std::vector<TSpan> spans;
    const long long fixedEnd = Axis.Offset(Fixed);
    for (int i = Axis.ItemAt(0, From); i < Fixed && Axis.Offset(i) < To; ++i)
        spans.push_back({i, Axis.Offset(i)});
    if (To > fixedEnd) {
        const long long base = fixedEnd - Axis.Offset(First);
        for (int i = Axis.ItemAt(First, std::max(0LL, From - fixedEnd));
             i < Axis.Count() && base + Axis.Offset(i) < To; ++i)
            spans.push_back({i, base + Axis.Offset(i)});
    }
    return spans;
}

// Keeps a cell's clip from outliving the cell, also when DrawCell raises.
struct TPainterState {
    QPainter& Painter;
    explicit TPainterState(QPainter& P) : Painter(P) { Painter.save(); }
    ~TPainterState() { Painter.restore(); }
};

struct TPaintCanvasScope {
    TCanvas*& Slot;
    TPaintCanvasScope(TCanvas*& S, TCanvas& C) : Slot(S) { Slot = &C; }
    ~TPaintCanvasScope() { Slot = nullptr; }
};
} // namespace

void TStringGrid::GridPaint(TPainter& Painter, const QRect& Exposed) {
    try {
        TCanvas canvas(Painter);
        TPaintCanvasScope scope(FPaintCanvas, canvas);
        const int l = Exposed.left(), t = Exposed.top();
        const int r = Exposed.right() + 1, b = Exposed.bottom() + 1;
        // What no cell covers, right of the last column and below the last row.
        canvas.FillRect(l, t, r, b, Color());
        const auto cols = SpansIn(FCols, FFixedCols, FLeftCol, l, r);
        const auto rows = SpansIn(FRows, FFixedRows, FTopRow, t, b);
        const int line = GridLineWidth();
        for (const TSpan& row : rows) {
            const int y = static_cast<int>(row.Start), h = RowHeights(row.Index);
            for (const TSpan& col : cols) {
                const int x = static_cast<int>(col.Start), w = ColWidths(col.Index);
                const bool fixed = IsFixedCell(col.Index, row.Index);
                if (w > 0 && h > 0) {
                    TPainterState saved(Painter);
                    Painter.setClipRect(x, y, w, h);
                    DrawCell(col.Index, row.Index, {x, y, x + w, y + h});
                }
                if (line > 0) {
                    const TColor cellColor = fixed ? FFixedColor : Color();
                    const bool vert = FOptions.Contains(fixed ? goFixedVertLine : goVertLine);
                    const bool horz = FOptions.Contains(fixed ? goFixedHorzLine : goHorzLine);
                    canvas.FillRect(x + w, y, x + w + line, y + h + line,
                                    vert ? clBtnShadow : cellColor);
                    canvas.FillRect(x, y + h, x + w, y + h + line, horz ? clBtnShadow : cellColor);
                }
            }
        }
    } catch (...) {
        Application().HandleException(this);
    }
}

} // namespace tk
