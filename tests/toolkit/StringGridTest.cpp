// The string grid: its count rules, sparse cells, scrolling by whole columns and rows, and
// painting on demand, checked on a real widget.

#include "Evidence.h"
#include <LayoutBox/Application.h>
#include <LayoutBox/Exceptions.h>
#include <LayoutBox/StringGrid.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QPixmap>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace tk;

// Views the grid's handle as a scroll area so tests can reach its scroll bars; the static_cast
// does no check, so it relies on Handle() being a QAbstractScrollArea.
QAbstractScrollArea* Area(TStringGrid& G) {
    return static_cast<QAbstractScrollArea*>(G.Handle());
}

// Lets pending events run, recomputes the scroll range, then runs events again, because a range
// change can show or hide a bar and so resize the client widget; only then is the client widget
// grabbed, so the image matches the settled layout.
QImage Grab(TStringGrid& G) {
    QApplication::processEvents();
    G.UpdateScrollRange();
    QApplication::processEvents();
    return G.ClientWidget()->grab().toImage();
}

using testsupport::SaveOnFailure;

// Compares each channel of Pixel with Color within Tolerance; ColorToRGB first turns system
// colours such as clBtnFace into plain RGB, and the default Tolerance of 0 asks for an exact
// match.
bool Near(QRgb Pixel, TColor Color, int Tolerance = 0) {
    const TColor rgb = ColorToRGB(Color);
    return std::abs(qRed(Pixel) - GetRValue(rgb)) <= Tolerance &&
           std::abs(qGreen(Pixel) - GetGValue(rgb)) <= Tolerance &&
           std::abs(qBlue(Pixel) - GetBValue(rgb)) <= Tolerance;
}

// A grid shown on its own, as a top-level window of the offscreen platform.
template <typename G = TStringGrid> std::unique_ptr<G> ShownGrid(int Width, int Height) {
    // A null parent makes the grid top-level, and show() is needed so grab() paints real pixels
    // and scroll bars report visibility.
    auto g = std::make_unique<G>(nullptr);
    g->SetBounds(0, 0, Width, Height);
    g->Handle()->show();
    return g;
}

// ---------------------------------------------------------------- counts and defaults

struct CountCase {
    // Printed by PrintTo as the case's label in test output.
    const char* Name;
    // Applied to a freshly built default grid before the four counts are read back.
    std::function<void(TStringGrid&)> Steps;
    int Cols, Rows, FixedCols, FixedRows;
};

// Lets gtest show the case name instead of a byte dump when a case fails.
void PrintTo(const CountCase& c, std::ostream* os) {
    *os << c.Name;
}

class GridCounts : public ::testing::TestWithParam<CountCase> {};

// Each case starts from a new default grid, so the steps see 5 by 5 with one fixed column and row.
TEST_P(GridCounts, FollowTheCountRules) {
    const CountCase& c = GetParam();
    TStringGrid g(nullptr);
    c.Steps(g);
    EXPECT_EQ(g.ColCount(), c.Cols);
    EXPECT_EQ(g.RowCount(), c.Rows);
    EXPECT_EQ(g.FixedCols(), c.FixedCols);
    EXPECT_EQ(g.FixedRows(), c.FixedRows);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, GridCounts,
    ::testing::Values(CountCase{.Name = "defaults",
                                .Steps = [](TStringGrid&) {},
                                .Cols = 5,
                                .Rows = 5,
                                .FixedCols = 1,
                                .FixedRows = 1},
                      CountCase{.Name = "one column drops the fixed column",
                                .Steps = [](TStringGrid& g) { g.SetColCount(1); },
                                .Cols = 1,
                                .Rows = 5,
                                .FixedCols = 0,
                                .FixedRows = 1},
                      CountCase{.Name = "one row drops the fixed row",
                                .Steps = [](TStringGrid& g) { g.SetRowCount(1); },
                                .Cols = 5,
                                .Rows = 1,
                                .FixedCols = 1,
                                .FixedRows = 0},
                      CountCase{.Name = "counts below 1 become 1",
                                .Steps =
                                    [](TStringGrid& g) {
                                        // Both 0 and -7 clamp to 1, and a count of 1 leaves no
                                        // room for a fixed column or row, so both fixed counts
                                        // drop to 0.
                                        g.SetColCount(0);
                                        g.SetRowCount(-7);
                                    },
                                .Cols = 1,
                                .Rows = 1,
                                .FixedCols = 0,
                                .FixedRows = 0},
                      CountCase{.Name = "a count equal to the fixed count lowers it",
                                .Steps =
                                    [](TStringGrid& g) {
                                        // With 10 columns and 4 fixed, lowering the count to 4
                                        // would leave no scrolling column, so the fixed count
                                        // drops to 4 - 1 = 3.
                                        g.SetColCount(10);
                                        g.SetFixedCols(4);
                                        g.SetColCount(4);
                                    },
                                .Cols = 4,
                                .Rows = 5,
                                .FixedCols = 3,
                                .FixedRows = 1},
                      CountCase{.Name = "a count above the fixed count keeps it",
                                .Steps =
                                    [](TStringGrid& g) {
                                        // With 10 rows and 4 fixed, lowering the count to 5 still
                                        // leaves one scrolling row, so 4 fixed rows stay.
                                        g.SetRowCount(10);
                                        g.SetFixedRows(4);
                                        g.SetRowCount(5);
                                    },
                                .Cols = 5,
                                .Rows = 5,
                                .FixedCols = 1,
                                .FixedRows = 4},
                      CountCase{.Name = "zero fixed is always taken",
                                .Steps =
                                    [](TStringGrid& g) {
                                        // Zero fixed columns and rows are accepted even in a 1 by
                                        // 1 grid.
                                        g.SetColCount(1);
                                        g.SetRowCount(1);
                                        g.SetFixedCols(0);
                                        g.SetFixedRows(0);
                                    },
                                .Cols = 1,
                                .Rows = 1,
                                .FixedCols = 0,
                                .FixedRows = 0},
                      CountCase{.Name = "fixed counts not below the count are refused",
                                .Steps =
                                    [](TStringGrid& g) {
                                        // 5 fixed of 5 columns, and a negative fixed count, both
                                        // throw, and the counts checked afterwards show neither
                                        // call changed anything.
                                        EXPECT_THROW(g.SetFixedCols(5), EInvalidOperation);
                                        EXPECT_THROW(g.SetFixedRows(-1), EInvalidOperation);
                                    },
                                .Cols = 5,
                                .Rows = 5,
                                .FixedCols = 1,
                                .FixedRows = 1}));

TEST(StringGrid, DefaultsAreTheGridsUsualOnes) {
    TStringGrid g(nullptr);
    EXPECT_EQ(g.DefaultRowHeight(), 24);
    EXPECT_EQ(g.GridLineWidth(), 1);
    EXPECT_EQ(g.DefaultColWidth(), 64);
    EXPECT_EQ(g.FixedColor(), clBtnFace);
    EXPECT_EQ(g.Color(), clWindow);
    EXPECT_EQ(g.ScrollBars(), ssBoth);
    EXPECT_TRUE(g.Options() == (TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine,
                                             goHorzLine, goRangeSelect}));
    // A single line around the grid.
    auto* frame = static_cast<QFrame*>(g.Handle());
    // The grid's handle is a QFrame drawn as a one-pixel box.
    EXPECT_EQ(frame->frameShape(), QFrame::Box);
    EXPECT_EQ(frame->frameWidth(), 1);
}

TEST(StringGrid, ColumnWidthsFallBackToTheDefault) {
    TStringGrid g(nullptr);
    // 30000 columns, but only the two widths set below are expected to be stored; the rest read
    // the default.
    g.SetColCount(30000);
    g.SetColWidths(2, 100);
    // A negative width reads back as 0, not as the default.
    g.SetColWidths(5, -3);
    EXPECT_EQ(g.ColWidths(0), 64);
    EXPECT_EQ(g.ColWidths(2), 100);
    EXPECT_EQ(g.ColWidths(5), 0);
    EXPECT_EQ(g.ColWidths(29999), 64);
    // Valid column indices run from 0 to 29999, so 30000 is out of range.
    EXPECT_THROW(g.SetColWidths(30000, 5), EInvalidOperation);
    // A new default replaces every width set before it.
    g.SetDefaultColWidth(10);
    EXPECT_EQ(g.ColWidths(2), 10);
    EXPECT_EQ(g.ColWidths(29999), 10);
}

// ---------------------------------------------------------------- cells

TEST(StringGrid, CellsAreStoredOnlyWhereGiven) {
    // Cells are kept sparsely: only cells given a text take storage.
    TStringGrid g(nullptr);
    g.SetColCount(30000);
    g.SetRowCount(30000);
    g.SetCells(0, 0, "first");
    g.SetCells(29999, 7, "far");
    g.SetCells(12, 29999, "low");
    // Three texts in a 30000 by 30000 grid give three stored cells.
    EXPECT_EQ(g.StoredCellCount(), 3);
    EXPECT_EQ(g.Cells(29999, 7), "far");
    EXPECT_EQ(g.Cells(12, 29999), "low");
    EXPECT_EQ(g.Cells(1, 0), "");
    // Outside the grid: nothing to read, and nowhere to write.
    EXPECT_EQ(g.Cells(30000, 0), "");
    EXPECT_EQ(g.Cells(-1, 0), "");
    EXPECT_THROW(g.SetCells(0, 30000, "x"), EInvalidOperation);
    // An empty text frees its cell.
    g.SetCells(0, 0, "");
    EXPECT_EQ(g.StoredCellCount(), 2);
    // Cells beyond a lowered count go, and do not come back with the count.
    g.SetColCount(100);
    EXPECT_EQ(g.StoredCellCount(), 1);
    g.SetColCount(30000);
    EXPECT_EQ(g.Cells(29999, 7), "");
    g.SetRowCount(20);
    EXPECT_EQ(g.StoredCellCount(), 0);
}

// ---------------------------------------------------------------- painting

// Records the cells it is asked to draw, then draws them as usual.
class RecordingGrid : public TStringGrid {
public:
    using TStringGrid::TStringGrid;
    // A set, so a cell drawn in several paint passes counts once.
    std::set<std::pair<int, int>> Drawn;
    // Optional hook run before the base drawing; used below to throw from inside painting.
    std::function<void()> Before;

protected:
    // Records the cell, runs the hook, then paints as the base grid would.
    void DrawCell(int ACol, int ARow, const TRect& Rect) override {
        Drawn.insert({ACol, ARow});
        if (Before)
            Before();
        TStringGrid::DrawCell(ACol, ARow, Rect);
    }
};

TEST(StringGridPainting, DrawsOnlyTheCellsInView) {
    auto g = ShownGrid<RecordingGrid>(320, 120);
    // Huge counts show that painting is bounded by the visible area, not by the grid's size.
    g->SetColCount(30000);
    g->SetRowCount(100000);
    g->Drawn.clear();
    const QImage before = Grab(*g);
    // 320 pixels hold 5 columns of 64 and 120 pixels 5 rows of 24, lines included.
    ASSERT_FALSE(g->Drawn.empty());
    for (const auto& [col, row] : g->Drawn) {
        // Index 5 is allowed because a partly visible sixth column or row may be drawn.
        EXPECT_LE(col, 5);
        EXPECT_LE(row, 5);
    }
    EXPECT_TRUE(g->Drawn.count({0, 0}));
    EXPECT_TRUE(g->Drawn.count({1, 1}));

    // Scrolling deep into the grid must not cause the cells skipped over to be drawn.
    g->SetLeftCol(20000);
    g->SetTopRow(90000);
    g->Drawn.clear();
    const QImage after = Grab(*g);
    EXPECT_EQ(g->LeftCol(), 20000);
    EXPECT_EQ(g->TopRow(), 90000);
    // The fixed column and row are drawn where they stand, then the cells from LeftCol on.
    EXPECT_TRUE(g->Drawn.count({0, 0}));
    EXPECT_TRUE(g->Drawn.count({0, 90000}));
    EXPECT_TRUE(g->Drawn.count({20000, 0}));
    EXPECT_TRUE(g->Drawn.count({20000, 90000}));
    // Cell (1, 1) is scrolled out of view, so it must not be drawn.
    EXPECT_FALSE(g->Drawn.count({1, 1}));
    // At most 6 columns (the fixed one plus up to 5 scrolling) times 6 rows, so 36 cells.
    EXPECT_LE(g->Drawn.size(), 36u);
    SaveOnFailure(after, "grid-on-demand");
}

TEST(StringGridPainting, FixedCellsInFixedColorTextInTheGridsFont) {
    auto g = ShownGrid(320, 120);
    // The font's red colour is expected on the text of both fixed and plain cells.
    TFont f;
    f.SetColor(clRed);
    g->SetFont(f);
    g->SetCells(0, 0, "Name");
    g->SetCells(1, 1, "Apple");
    const QImage img = Grab(*g);

    // Every cell's own corner (far from its text) shows the cell's colour.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            // CellRect gives client coordinates; a point two pixels in from the bottom-right
            // corner lies inside the cell but away from its text.
            const TRect r = g->CellRect(col, row);
            ASSERT_GT(r.Width(), 0);
            // Column 0 and row 0 are the fixed ones and use FixedColor.
            const TColor expected = col == 0 || row == 0 ? clBtnFace : clWindow;
            EXPECT_TRUE(Near(img.pixel(r.Right - 2, r.Bottom - 2), expected))
                << "cell " << col << "," << row;
            // The grid line right of the cell.
            EXPECT_TRUE(Near(img.pixel(r.Right, r.Top + 3), clBtnShadow))
                << "line right of " << col << "," << row;
        }
    // The texts are there, in red, inside their own cells only.
    auto red = [&](const TRect& r) {
        // Counts pixels near red; the tolerance of 60 admits anti-aliased glyph edges.
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                n += Near(img.pixel(x, y), clRed, 60) ? 1 : 0;
        return n;
    };
    // More than three red pixels means text was painted there; empty cells (2, 2) and (1, 0) must
    // have none.
    EXPECT_GT(red(g->CellRect(0, 0)), 3);
    EXPECT_GT(red(g->CellRect(1, 1)), 3);
    EXPECT_EQ(red(g->CellRect(2, 2)), 0);
    EXPECT_EQ(red(g->CellRect(1, 0)), 0);
    SaveOnFailure(img, "grid-fixed");
}

TEST(StringGridPainting, LinesFollowTheOptions) {
    auto g = ShownGrid(320, 120);
    // Only the fixed lines are enabled; the plain grid lines are turned off.
    g->SetOptions({goFixedVertLine, goFixedHorzLine});
    const QImage img = Grab(*g);
    const TRect fixed = g->CellRect(0, 1);
    const TRect plain = g->CellRect(1, 1);
    // The fixed column's vertical line is still drawn in clBtnShadow.
    EXPECT_TRUE(Near(img.pixel(fixed.Right, fixed.Top + 3), clBtnShadow));
    // Without goVertLine the line's pixels take the cell's colour.
    EXPECT_TRUE(Near(img.pixel(plain.Right, plain.Top + 3), clWindow));
    EXPECT_TRUE(Near(img.pixel(plain.Left + 3, plain.Bottom), clWindow));
    SaveOnFailure(img, "grid-options");
}

TEST(StringGridPainting, ScrollingSidewaysKeepsTheFixedColumn) {
    // 20 columns of 64 pixels overflow 200 pixels, so a horizontal bar is expected.
    auto g = ShownGrid(200, 80);
    g->SetColCount(20);
    g->SetRowCount(2);
    for (int c = 0; c < 20; ++c)
        g->SetCells(c, 1, "c" + std::to_string(c));
    const QImage before = Grab(*g);
    // Before scrolling, the first column after the fixed one is the left column.
    ASSERT_EQ(g->LeftCol(), 1);
    QScrollBar* bar = Area(*g)->horizontalScrollBar();
    ASSERT_TRUE(bar->isVisible());

    // A real wheel turn, sideways, over the cells.
    const QPoint at(100, 30);
    // A sideways angle delta of -120, delivered to the client widget as a real event, which the
    // test expects to move LeftCol to a later column.
    QWheelEvent wheel(at, g->ClientWidget()->mapToGlobal(at), QPoint(), QPoint(-120, 0),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(g->ClientWidget(), &wheel);
    const QImage after = Grab(*g);
    const int left = g->LeftCol();
    EXPECT_GT(left, 1);

    // The fixed column's pixels did not move; the scrolling cells did.
    const TRect fixed = g->CellRect(0, 1);
    // Compares every pixel from x = 0 up to the fixed column's right edge, over the full height.
    int moved = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x <= fixed.Right; ++x)
            moved += before.pixel(x, y) != after.pixel(x, y) ? 1 : 0;
    EXPECT_EQ(moved, 0);
    // Column `left` now stands where column 1 stood, and shows its own text: the same
    // pixels as an unscrolled grid whose column 1 holds that text.
    EXPECT_EQ(g->CellRect(1, 1).Width(), 0);
    const TRect r = g->CellRect(left, 1);
    // The first visible scrolling column starts right after the fixed column and one grid line.
    EXPECT_EQ(r.Left, g->CellRect(0, 1).Right + g->GridLineWidth());
    // An unscrolled grid of the same size, whose column 1 holds the text of column `left`, gives
    // the pixels to expect.
    auto reference = ShownGrid(200, 80);
    reference->SetColCount(20);
    reference->SetRowCount(2);
    reference->SetCells(0, 1, "c0");
    reference->SetCells(1, 1, "c" + std::to_string(left));
    const QImage expected = Grab(*reference);
    // The two cells must start at the same x, or a pixel comparison would mean nothing.
    ASSERT_EQ(reference->CellRect(1, 1).Left, r.Left);
    int differ = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            differ += expected.pixel(x, y) != after.pixel(x, y) ? 1 : 0;
    EXPECT_EQ(differ, 0);
    // and that text was not there before the scroll.
    int changed = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            changed += before.pixel(x, y) != after.pixel(x, y) ? 1 : 0;
    EXPECT_GT(changed, 0);
    SaveOnFailure(before, "grid-scroll-before");
    SaveOnFailure(after, "grid-scroll-after");
}

// Column widths vary from 20 to 64 pixels, for example 20 + 21 = 41 for column 3, so the last
// LeftCol depends on the real widths.
TEST(StringGridScrolling, TheLastColumnCanBeScrolledIntoViewAndNoFurther) {
    auto g = ShownGrid(300, 100);
    g->SetColCount(50);
    g->SetRowCount(2);
    for (int c = 0; c < 50; ++c)
        g->SetColWidths(c, 20 + (c * 7) % 45);
    // A LeftCol far beyond the count is clamped to the furthest position that still shows the last
    // column.
    g->SetLeftCol(1000);
    Grab(*g);
    const int last = g->LeftCol();
    const int client = g->ClientWidget()->width();
    // From LeftCol every column to the last is in view; one column earlier they would not be.
    const TRect r = g->CellRect(49, 1);
    ASSERT_GT(r.Width(), 0);
    EXPECT_LE(r.Right, client);
    // One column earlier is still accepted, but then column 49 is either out of view or past the
    // client edge.
    g->SetLeftCol(last - 1);
    EXPECT_EQ(g->LeftCol(), last - 1);
    const TRect earlier = g->CellRect(49, 1);
    EXPECT_TRUE(earlier.Width() == 0 || earlier.Right > client);
    // Everything fits: nothing to scroll, no bar.
    g->SetColCount(3);
    Grab(*g);
    EXPECT_EQ(g->LeftCol(), 1);
    EXPECT_FALSE(Area(*g)->horizontalScrollBar()->isVisible());
}

TEST(StringGridPainting, AnExceptionInDrawCellGoesToTheApplication) {
    auto g = ShownGrid<RecordingGrid>(200, 80);
    // Every DrawCell call throws before drawing anything.
    g->Before = [] { throw Exception("cell trouble"); };
    std::vector<std::string> seen;
    // Collects the message of each exception the application is handed during painting.
    Application().OnException = [&](TObject* Sender, const std::exception& E) {
        seen.push_back(E.what());
    };
    Grab(*g);
    // Cleared before `seen` goes out of scope, so no later exception reaches a lambda that refers
    // to a dead vector.
    Application().OnException = nullptr;
    ASSERT_FALSE(seen.empty());
    // The first exception handed over is the one thrown from DrawCell, with its message unchanged.
    EXPECT_EQ(seen.front(), "cell trouble");
}

} // namespace
