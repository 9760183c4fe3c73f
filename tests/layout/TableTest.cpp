// Tables: the rows between "STARTTABLE" and "STOPTABLE" become a string grid at the left
// margin, sized to its texts, and the page goes on below it.

#include "Evidence.h"
#include "LayoutFixture.h"
#include <LayoutBox/TextUtil.h>

#include <QAbstractScrollArea>
#include <QImage>
#include <QPixmap>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <fstream>
#include <map>

namespace layouttest {
namespace {

// The helpers find the grids, read a grid's cells back as one string, report where a label stands
// and check a grid's size against the sizing rule, so each case can compare short strings.
class Tables : public LayoutFixture {
protected:
    // Only the children of the box that are string grids, as the fixture's Children helper returns
    // them.
    std::vector<TStringGrid*> Grids() const { return Children<TStringGrid>(); }

    // The cells row by row: "a|b/c|d".
    static std::string CellText(const TStringGrid& G) {
        std::string out;
        for (int r = 0; r < G.RowCount(); ++r) {
            // Rows are joined by '/' and cells by '|', so empty cells show as nothing between
            // separators. A one-row grid of three empty cells reads "||".
            if (r > 0)
                out += "/";
            for (int c = 0; c < G.ColCount(); ++c)
                out += (c > 0 ? "|" : "") + G.Cells(c, r);
        }
        return out;
    }

    // Every column as wide as its widest text measured in the grid's font, plus 10; the grid
    // as wide as its columns and lines when they fit between the margins, otherwise as wide
    // as the room there, with 15 pixels more for the sideways scroll bar. Rows are 26 pixels
    // whatever the font.
    void ExpectSizedToItsTexts(const TStringGrid& G, int Rows) const {
        // The canvas takes the grid's own font, so a font changed by a style line before the grid
        // was made is measured as the grid draws it.
        TControlCanvas canvas;
        canvas.Font().Assign(G.Font());
        // Each column adds its width and one grid line, on top of a starting 1. Two columns whose
        // widest texts are 10 and 20 get widths 20 and 30, and total = 1 + 21 + 31 = 53.
        long long total = 1;
        for (int c = 0; c < G.ColCount(); ++c) {
            int widest = 0;
            for (int r = 0; r < G.RowCount(); ++r)
                widest = std::max(widest, canvas.TextWidth(G.Cells(c, r)));
            EXPECT_EQ(G.ColWidths(c), widest + 10) << "column " << c;
            total += widest + 10 + 1;
        }
        // The room is the box width less both margins. The cases below take it as 369 - 20 = 349
        // for the fixture's box.
        const int room = Box->Width() - 2 * Box->LeftMargin();
        // The comparison is strict, so columns that need exactly the room count as not fitting and
        // get the extra 15 pixels.
        if (room > total) {
            EXPECT_EQ(G.Width(), total);
            EXPECT_EQ(G.Height(), Rows * 26);
        } else {
            EXPECT_EQ(G.Width(), room);
            EXPECT_EQ(G.Height(), Rows * 26 + 15);
        }
    }

    // Where the label with this caption stands: "left,top", or "missing".
    std::string At(const std::string& Caption) const {
        // A missing label yields "missing" instead of a null dereference, so a failed comparison
        // names the absence.
        const TLayoutLabel* l = LabelByCaption(Caption);
        return l ? std::to_string(l->Left()) + "," + std::to_string(l->Top()) : "missing";
    }
    // This builds the same "left,top" form from numbers, so expected positions compare as strings
    // with At(Caption).
    static std::string At(int Left, int Top) {
        return std::to_string(Left) + "," + std::to_string(Top);
    }

    // A failure is recorded unless there is exactly one grid, yet the first grid is still
    // returned. With no grid it returns null, which callers check with ASSERT_NE before use.
    TStringGrid* OnlyGrid() const {
        auto grids = Grids();
        EXPECT_EQ(grids.size(), 1u);
        return grids.empty() ? nullptr : grids.front();
    }
};

// ---------------------------------------------------------------- what the grid holds

struct TableCase {
    const char* Name;
    std::vector<std::string> Lines;
    int Cols, Rows, FixedCols, FixedRows;
    std::string Cells;
    // This is the expected grid height in pixels. MakeOneGrid derives the row count for the size
    // check as Height / 26, so the two empty tables check with 0 rows.
    int Height;
};

// Lets the parameterised tests print a case by its name alone.
void PrintTo(const TableCase& c, std::ostream* os) {
    *os << c.Name;
}

class TableContents : public Tables, public ::testing::WithParamInterface<TableCase> {};

// Every case must produce exactly one grid at the margin on the first row, with the fixed look and
// both scroll bars, and with no word labels.
TEST_P(TableContents, MakeOneGrid) {
    const TableCase& c = GetParam();
    Build(c.Lines);
    TStringGrid* g = OnlyGrid();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->ColCount(), c.Cols);
    EXPECT_EQ(g->RowCount(), c.Rows);
    EXPECT_EQ(g->FixedCols(), c.FixedCols);
    EXPECT_EQ(g->FixedRows(), c.FixedRows);
    EXPECT_EQ(CellText(*g), c.Cells);
    EXPECT_EQ(g->Height(), c.Height);
    EXPECT_EQ(g->Left(), 10);
    EXPECT_EQ(g->Top(), 5);
    EXPECT_TRUE(g->Options() ==
                (TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine}));
    EXPECT_EQ(g->DefaultRowHeight(), 24);
    EXPECT_EQ(g->DefaultColWidth(), 64); // each column has a width of its own instead
    EXPECT_EQ(g->GridLineWidth(), 1);
    EXPECT_EQ(g->FixedColor(), clBtnFace);
    EXPECT_EQ(g->ScrollBars(), ssBoth);
    // The row count is derived from the expected height, for example 52 / 26 = 2, and 0 for a
    // table with no rows.
    ExpectSizedToItsTexts(*g, c.Height / 26);
    // The rows are cells of the grid, never word labels.
    EXPECT_TRUE(Labels().empty());
}

// The closing line most cases end with.
const std::string Stop = "{STOPTABLE}";

// From these cases, a count that is missing, not a number or negative gives one column whose cells
// stay empty, unlike a count of 1. A count of 65538 gives 2, "$3" gives 3, and only the second bar
// item of the value is read as the option. The option named fixedrow clears the fixed row,
// fixedcolumn clears the fixed column and nofixed clears both. A single row or column never gets a
// fixed one, and a table with no rows keeps one empty row at height 0.
INSTANTIATE_TEST_SUITE_P(
    Markup, TableContents,
    ::testing::Values(TableCase{.Name = "two by two",
                                .Lines = {"{STARTTABLE=2}", "a|b", "c|d", Stop},
                                .Cols = 2,
                                .Rows = 2,
                                .FixedCols = 1,
                                .FixedRows = 1,
                                .Cells = "a|b/c|d",
                                .Height = 52},
                      TableCase{.Name = "fixedrow",
                                .Lines = {"{STARTTABLE=2|fixedrow}", "a|b", "c|d", Stop},
                                .Cols = 2,
                                .Rows = 2,
                                .FixedCols = 1,
                                .FixedRows = 0,
                                .Cells = "a|b/c|d",
                                .Height = 52},
                      TableCase{.Name = "fixedcolumn",
                                .Lines = {"{STARTTABLE=2|fixedcolumn}", "a|b", "c|d", Stop},
                                .Cols = 2,
                                .Rows = 2,
                                .FixedCols = 0,
                                .FixedRows = 1,
                                .Cells = "a|b/c|d",
                                .Height = 52},
                      TableCase{.Name = "nofixed",
                                .Lines = {"{STARTTABLE=2|nofixed}", "a|b", "c|d", Stop},
                                .Cols = 2,
                                .Rows = 2,
                                .FixedCols = 0,
                                .FixedRows = 0,
                                .Cells = "a|b/c|d",
                                .Height = 52},
                      TableCase{.Name = "spaces and case in the value",
                                .Lines = {"{STARTTABLE= 2 | Fixed Row }", "a|b", "c|d", Stop},
                                .Cols = 2,
                                .Rows = 2,
                                .FixedCols = 1,
                                .FixedRows = 0,
                                .Cells = "a|b/c|d",
                                .Height = 52},
                      TableCase{.Name = "tag name in any case",
                                .Lines = {"{ start Table=2|NoFixed}", "a|b", "c|d", "{stoptable}"},
                                .Cols = 2,
                                .Rows = 2,
                                .FixedCols = 0,
                                .FixedRows = 0,
                                .Cells = "a|b/c|d",
                                .Height = 52},
                      TableCase{.Name = "unknown option keeps both",
                                .Lines = {"{STARTTABLE=2|fixedcolumns}", "a|b", "c|d", Stop},
                                .Cols = 2,
                                .Rows = 2,
                                .FixedCols = 1,
                                .FixedRows = 1,
                                .Cells = "a|b/c|d",
                                .Height = 52},
                      TableCase{.Name = "a third cell in the value is ignored",
                                .Lines = {"{STARTTABLE=2|nofixed|fixedrow}", "a|b", "c|d", Stop},
                                .Cols = 2,
                                .Rows = 2,
                                .FixedCols = 0,
                                .FixedRows = 0,
                                .Cells = "a|b/c|d",
                                .Height = 52},
                      TableCase{.Name = "count in words: one empty column",
                                .Lines = {"{STARTTABLE=two}", "a|b", "c", Stop},
                                .Cols = 1,
                                .Rows = 2,
                                .FixedCols = 0,
                                .FixedRows = 1,
                                .Cells = "/",
                                .Height = 52},
                      TableCase{.Name = "no count at all",
                                .Lines = {"{STARTTABLE}", "a", Stop},
                                .Cols = 1,
                                .Rows = 1,
                                .FixedCols = 0,
                                .FixedRows = 0,
                                .Cells = "",
                                .Height = 26},
                      TableCase{.Name = "negative count",
                                .Lines = {"{STARTTABLE=-3}", "a", "b", Stop},
                                .Cols = 1,
                                .Rows = 2,
                                .FixedCols = 0,
                                .FixedRows = 1,
                                .Cells = "/",
                                .Height = 52},
                      TableCase{.Name = "count keeps its low 16 bits",
                                .Lines = {"{STARTTABLE=65538}", "a|b|c", "d", Stop},
                                .Cols = 2,
                                .Rows = 2,
                                .FixedCols = 1,
                                .FixedRows = 1,
                                .Cells = "a|b/d|",
                                .Height = 52},
                      TableCase{.Name = "hexadecimal count",
                                .Lines = {"{STARTTABLE=$3}", "a|b|c", "d", Stop},
                                .Cols = 3,
                                .Rows = 2,
                                .FixedCols = 1,
                                .FixedRows = 1,
                                .Cells = "a|b|c/d||",
                                .Height = 52},
                      TableCase{.Name = "one column has no fixed column",
                                .Lines = {"{STARTTABLE=1}", "a", "b", Stop},
                                .Cols = 1,
                                .Rows = 2,
                                .FixedCols = 0,
                                .FixedRows = 1,
                                .Cells = "a/b",
                                .Height = 52},
                      TableCase{.Name = "one row has no fixed row",
                                .Lines = {"{STARTTABLE=2}", "a|b", Stop},
                                .Cols = 2,
                                .Rows = 1,
                                .FixedCols = 1,
                                .FixedRows = 0,
                                .Cells = "a|b",
                                .Height = 26},
                      TableCase{.Name = "one cell, whatever the option",
                                .Lines = {"{STARTTABLE=1|fixedcolumn}", "a", Stop},
                                .Cols = 1,
                                .Rows = 1,
                                .FixedCols = 0,
                                .FixedRows = 0,
                                .Cells = "a",
                                .Height = 26},
                      TableCase{.Name = "cells beyond the count are dropped",
                                .Lines = {"{STARTTABLE=2}", "a|b|c", "d", Stop},
                                .Cols = 2,
                                .Rows = 2,
                                .FixedCols = 1,
                                .FixedRows = 1,
                                .Cells = "a|b/d|",
                                .Height = 52},
                      TableCase{.Name = "empty cells",
                                .Lines = {"{STARTTABLE=3}", "a||b", "|a", "a|b|", "||", Stop},
                                .Cols = 3,
                                .Rows = 4,
                                .FixedCols = 1,
                                .FixedRows = 1,
                                .Cells = "a||b/|a|/a|b|/||",
                                .Height = 104},
                      TableCase{.Name = "cells are trimmed",
                                .Lines = {"{STARTTABLE=2}", " a b | c ", "  d|e", Stop},
                                .Cols = 2,
                                .Rows = 2,
                                .FixedCols = 1,
                                .FixedRows = 1,
                                .Cells = "a b|c/d|e",
                                .Height = 52},
                      TableCase{.Name = "a blank line is a row",
                                .Lines = {"{STARTTABLE=2}", "", "a|b", "   ", Stop},
                                .Cols = 2,
                                .Rows = 3,
                                .FixedCols = 1,
                                .FixedRows = 1,
                                .Cells = "|/a|b/|",
                                .Height = 78},
                      TableCase{.Name = "a tag inside a row is text",
                                .Lines = {"{STARTTABLE=2}", "x|{fontcolor=red}", Stop},
                                .Cols = 2,
                                .Rows = 1,
                                .FixedCols = 1,
                                .FixedRows = 0,
                                .Cells = "x|{fontcolor=red}",
                                .Height = 26},
                      TableCase{.Name = "no rows",
                                .Lines = {"{STARTTABLE=3}", Stop},
                                .Cols = 3,
                                .Rows = 1,
                                .FixedCols = 1,
                                .FixedRows = 0,
                                .Cells = "||",
                                .Height = 0},
                      TableCase{.Name = "no rows, closed on the opening line",
                                .Lines = {"{STARTTABLE=3}{STOPTABLE}"},
                                .Cols = 3,
                                .Rows = 1,
                                .FixedCols = 1,
                                .FixedRows = 0,
                                .Cells = "||",
                                .Height = 0}));

// A second opening drops the rows captured so far and starts the grid where it stands.
TEST_F(Tables, ASecondOpeningStartsTheTableAnew) {
    // The first table's row "x|y|z" is dropped when the second opening comes. The grid then stands
    // on the second opening's row, the third line, which is two rows below 5.
    Build({"{STARTTABLE=3}", "x|y|z", "{STARTTABLE=2|nofixed}", "a|b", Stop});
    TStringGrid* g = OnlyGrid();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(CellText(*g), "a|b");
    EXPECT_EQ(g->FixedCols(), 0);
    EXPECT_EQ(g->Top(), 5 + 16 + 16);
}

// The cells of a row are its bar-separated cells as the text utilities count and fetch them.
TEST_F(Tables, CellsAgreeWithTheTextUtilities) {
    // These rows cover empty leading and trailing cells, spaces around bars, a row of bars only
    // and more cells than the count of five.
    const std::vector<std::string> rows = {"a||b",  "|a", "a|b|",          "|",   "||",
                                           "a | b", "x",  "  p|q|r|s|t  ", "|||z"};
    std::vector<std::string> lines = {"{STARTTABLE=5|nofixed}"};
    lines.insert(lines.end(), rows.begin(), rows.end());
    lines.push_back(Stop);
    Build(lines);
    TStringGrid* g = OnlyGrid();
    ASSERT_NE(g, nullptr);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        // A space is appended to each row before it is compared, and the expected cell comes from
        // the text utilities given that same text. Columns at or beyond their item count must stay
        // empty.
        const std::string text = rows[r] + " "; // as the pass offers it
        for (int c = 0; c < 5; ++c) {
            const std::string expected =
                c < textutil::CountItems(text, 2)
                    ? textutil::CleanText(textutil::ItemAt(text, 2, c + 1), 2)
                    : "";
            EXPECT_EQ(g->Cells(c, r), expected) << "row '" << rows[r] << "' column " << c;
        }
    }
}

// ---------------------------------------------------------------- sizes

TEST_F(Tables, GridNeedingTheFullWidthKeepsItAndGrowsBy15) {
    // A sixty-letter cell makes the columns wider than the room, so the grid is clamped to it.
    const std::string wide(60, 'W');
    Build({"{STARTTABLE=2}", "a|" + wide, "c|d", Stop});
    TStringGrid* g = OnlyGrid();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Width(), 369 - 20);
    // Two rows of 26 plus the 15 pixels for the sideways scroll bar give 67.
    EXPECT_EQ(g->Height(), 67);
    ExpectSizedToItsTexts(*g, 2);
}

// Where the columns need exactly the room between the margins, they count as not fitting.
TEST_F(Tables, ColumnsThatNeedExactlyTheRoomScroll) {
    const std::vector<std::string> lines = {"{STARTTABLE=2}", "Name|Colour", "Apple|red", Stop};
    Build(lines);
    TStringGrid* g = OnlyGrid();
    ASSERT_NE(g, nullptr);
    // The two column widths plus the starting 1 and one line per column, as in
    // ExpectSizedToItsTexts.
    const int total = g->ColWidths(0) + g->ColWidths(1) + 2 + 1;
    ASSERT_LT(total, 369 - 20);

    // With a box of total + 20 the room equals total exactly. That is not more than total, so the
    // scroll bar height is added and the height is 52 + 15.
    Box->SetWidth(total + 20);
    Build(lines);
    g = OnlyGrid();
    EXPECT_EQ(g->Width(), total);
    EXPECT_EQ(g->Height(), 52 + 15);

    // One pixel more makes the room exceed total, so the columns fit and the height is just 52.
    Box->SetWidth(total + 21);
    Build(lines);
    g = OnlyGrid();
    EXPECT_EQ(g->Width(), total);
    EXPECT_EQ(g->Height(), 52);
}

TEST_F(Tables, AStyleLineInsideTheTableStylesTheGrid) {
    // The third line starts with a tag after its spaces, so it is read as markup, not captured as
    // a row. Its font size then applies to the grid made at the closing line and to the text after
    // the table.
    Build({"{STARTTABLE=2}", "Name|Size", "  {fontsize=14}", "Apple|small", Stop, "after"});
    TStringGrid* g = OnlyGrid();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Font().Size(), 14);
    EXPECT_EQ(CellText(*g), "Name|Size/Apple|small");
    TFont big = DemoFont();
    big.SetSize(14);
    EXPECT_EQ(g->ColWidths(1), std::max(W("Size", big), W("small", big)) + 10);
    // This guards that the larger font really changes the measured width, so the column width
    // check above shows the grid was measured in it.
    EXPECT_NE(W("small", big), W("small"));
    // Rows stay 26 pixels high in a larger font.
    EXPECT_EQ(g->Height(), 52);
    ExpectSizedToItsTexts(*g, 2);
    ASSERT_NE(LabelByCaption("after"), nullptr);
    EXPECT_EQ(LabelByCaption("after")->Font().Size(), 14);
}

TEST_F(Tables, ATagInsideARowChangesNoStyle) {
    // A tag inside a captured row stays cell text, so neither the grid nor the later word "after"
    // takes its colour.
    Build({"{STARTTABLE=2}", "x|{fontcolor=red}", Stop, "after"});
    ASSERT_NE(LabelByCaption("after"), nullptr);
    EXPECT_EQ(LabelByCaption("after")->Font().Color(), DemoFont().Color());
    ASSERT_NE(OnlyGrid(), nullptr);
    EXPECT_EQ(OnlyGrid()->Font().Color(), DemoFont().Color());
}

TEST_F(Tables, ALineStartingWithATagIsLaidOutNotCaptured) {
    Build({"{STARTTABLE=2}", "a|b", "  {fontcolor=red} word", "c|d", Stop});
    TStringGrid* g = OnlyGrid();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(CellText(*g), "a|b/c|d");
    TLayoutLabel* word = LabelByCaption("word");
    ASSERT_NE(word, nullptr);
    // On the third line's row, after the two leading spaces; the space after the tag skipped.
    EXPECT_EQ(word->Left(), 10 + 2 * Sp());
    EXPECT_EQ(word->Top(), 5 + 2 * 16);
    EXPECT_EQ(word->Font().Color(), clRed);
    // The colour tag came before the closing line made the grid, so the grid takes the red as
    // well.
    EXPECT_EQ(g->Font().Color(), clRed);
}

TEST_F(Tables, AThirtyThousandColumnTableCostsItsCells) {
    // Only the three given cells are stored. Every other column gets the width of an empty text
    // plus 10.
    Build({"{STARTTABLE=32767}", "a|b|c", Stop});
    TStringGrid* g = OnlyGrid();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->ColCount(), 32767);
    EXPECT_EQ(g->StoredCellCount(), 3);
    EXPECT_EQ(g->ColWidths(2), W("c") + 10);
    EXPECT_EQ(g->ColWidths(32766), 10);
    // So many columns cannot fit, so the width is clamped to the room and the single row gets 26 +
    // 15.
    EXPECT_EQ(g->Width(), 369 - 20);
    EXPECT_EQ(g->Height(), 26 + 15);
}

// ---------------------------------------------------------------- the page around the grid

TEST_F(Tables, WordsOnTheOpeningAndClosingLines) {
    // Words after the opening tag are laid out on the opening line's row. Words after the closing
    // tag start the row just below the grid.
    Build({"{STARTTABLE=2} before", "a|b", "c|d", "{STOPTABLE} after", "next"});
    TStringGrid* g = OnlyGrid();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(Labels().size(), 3u);
    // 'before' lies on the opening row, under the grid placed there later.
    EXPECT_EQ(At("before"), At(10, 5));
    EXPECT_EQ(g->Top(), 5);
    // 'after' starts the row just below the grid; the next line one row further.
    EXPECT_EQ(At("after"), At(10, 5 + 52));
    EXPECT_EQ(At("next"), At(10, 5 + 52 + 16));
}

// Inside an open box the rows carry the two-space prefix: the grid still starts at the
// margin, and the prefix is trimmed off the first cell.
TEST_F(Tables, ATableInsideAnOpenBox) {
    // The box frame opens on row 5, so the table's opening line and the grid are one row lower.
    // The "  c|d" row loses its two leading spaces to trimming.
    Build({"{startbox}", "{STARTTABLE=2}", "a|b", "  c|d", "{STOPTABLE}", "{stopbox}"});
    TStringGrid* g = OnlyGrid();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Left(), 10);
    EXPECT_EQ(g->Top(), 5 + 16);
    EXPECT_EQ(CellText(*g), "a|b/c|d");
    auto frames = Children<TBevel>();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]->Top(), 5);
    // The frame reaches the bottom of the closing line's row, one row below the grid.
    EXPECT_EQ(frames[0]->Top() + frames[0]->Height(), 5 + 16 + 52 + 16 + 16);
}

// While a table is open a line is read for tags only when it starts with one.
TEST_F(Tables, AClosingTagAfterAWordIsPartOfARow) {
    // "x {STOPTABLE}y" does not start with a tag, so it is captured as a row and the table stays
    // open. A table still open at the end makes neither grid nor labels.
    Build({"{STARTTABLE=2}", "a|b", "x {STOPTABLE}y"});
    EXPECT_TRUE(Grids().empty());
    EXPECT_TRUE(Labels().empty());
    Build({"{STARTTABLE=2}", "a|b", "x {STOPTABLE}y", Stop});
    ASSERT_NE(OnlyGrid(), nullptr);
    // The captured row splits at its only bar, which is none, so the whole text lands in the first
    // cell and the second stays empty.
    EXPECT_EQ(CellText(*OnlyGrid()), "a|b/x {STOPTABLE}y|");
}

TEST_F(Tables, AnEmptyTableLeavesTheCursorWhereItOpened) {
    // "top" takes row 5 and the empty table opens on row 21. The grid's height of 0 leaves "same"
    // on that row and "next" one row below, at 37.
    Build({"top", "{STARTTABLE=3}{STOPTABLE} same", "next"});
    TStringGrid* g = OnlyGrid();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Top(), 21);
    EXPECT_EQ(g->Height(), 0);
    EXPECT_EQ(At("same"), At(10, 21));
    EXPECT_EQ(At("next"), At(10, 21 + 16));
}

TEST_F(Tables, TwoTablesInOnePass) {
    Build({"{STARTTABLE=2}", "a|b", Stop, "{STARTTABLE=2|nofixed}", "c|d", "e|f", Stop, "end"});
    auto grids = Grids();
    ASSERT_EQ(grids.size(), 2u);
    EXPECT_EQ(CellText(*grids[0]), "a|b");
    // The first grid is one row high at 5. Its closing line's row is 5 + 26, and the second
    // opening sits one row below that.
    EXPECT_EQ(grids[0]->Top(), 5);
    EXPECT_EQ(CellText(*grids[1]), "c|d/e|f");
    EXPECT_EQ(grids[1]->Top(), 5 + 26 + 16);
    EXPECT_EQ(grids[1]->FixedRows(), 0);
    // The second grid is 52 high. Its closing line adds one row and "end" goes on the row after
    // that.
    EXPECT_EQ(At("end"), At(10, 5 + 26 + 16 + 52 + 16));
}

TEST_F(Tables, ATableStillOpenAtTheEndMakesNoGrid) {
    int capturedAtEnd = -1;
    // The handler records the captured row count at each line end, so after the last line it holds
    // the two rows that were never turned into a grid.
    Box->OnLayoutStep = [&](const layout::TLayoutStepInfo& Info) {
        if (Info.Step == layout::TLayoutStep::lsLineEnd)
            capturedAtEnd = Info.TableRows;
    };
    Build({"{STARTTABLE=2}", "a|b", "c|d"});
    EXPECT_EQ(capturedAtEnd, 2);
    EXPECT_TRUE(Grids().empty());
    EXPECT_TRUE(Labels().empty());
    // The next pass starts with no table open.
    Box->OnLayoutStep = nullptr;
    // If the open table carried over from the last pass, "a|b" would be captured. Instead the
    // stray closing line only takes row 5, and "a" is laid out as a word on row 21.
    Build({"{STOPTABLE}", "a|b"});
    EXPECT_TRUE(Grids().empty());
    EXPECT_EQ(At("a"), At(10, 21));
}

TEST_F(Tables, AClosingTagWithoutATableDoesNothing) {
    // The stray closing tag on the first line leaves "x" and "y" laid out as words with one space
    // between them.
    Build({"x {STOPTABLE} y", "{STARTTABLE=2}", "a|b", Stop, "{STOPTABLE}", "z"});
    EXPECT_EQ(Grids().size(), 1u);
    EXPECT_EQ(At("x"), At(10, 5));
    EXPECT_EQ(At("y"), At(10 + W("x") + Sp(), 5));
    // The second closing line only advances the row.
    EXPECT_EQ(At("z"), At(10, 21 + 26 + 16 + 16));
}

// A box's two-space prefix shows up as two leading spaces on a row: the rows are trimmed and
// the grid stays at the margin. (Boxes themselves are opened by "STARTBOX".)
TEST_F(Tables, RowsIndentedByTwoSpacesAreTrimmedAndTheGridStaysAtTheMargin) {
    // Even the closing line is indented. It still starts with a tag after its spaces, so it closes
    // the table.
    Build({"{STARTTABLE=2}", "  a|b", "  c |d", "  {STOPTABLE}"});
    TStringGrid* g = OnlyGrid();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(CellText(*g), "a|b/c|d");
    EXPECT_EQ(g->Left(), 10);
}

// The box both owns and parents the grid, so the next pass frees it like the word labels.
TEST_F(Tables, TheGridIsOwnedAndClearedByTheBox) {
    Build({"{STARTTABLE=2}", "a|b", Stop});
    TStringGrid* g = OnlyGrid();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Owner(), Box.get());
    EXPECT_EQ(g->Parent(), Box.get());
    Build({"plain"});
    EXPECT_TRUE(Grids().empty());
}

// Freeing a page of grids clears what Qt queued for the grids' widgets from the event queue;
// what it queued for any other widget must still arrive, and nothing of it early.
TEST_F(Tables, FreeingGridsKeepsTheRequestsQueuedForOtherWidgets) {
    // The widget counts each event type it receives before passing the event on, so early or lost
    // deliveries show up in Seen.
    struct TCountingWidget : QWidget {
        std::map<QEvent::Type, int> Seen;
        bool event(QEvent* E) override {
            ++Seen[E->type()];
            return QWidget::event(E);
        }
    };
    // Pending events are drained before the host exists and again after it is shown, so only the
    // requests posted below are counted.
    QApplication::processEvents();
    TCountingWidget host;
    host.show();
    QApplication::processEvents();
    std::vector<std::string> page;
    for (int i = 0; i < 20; ++i)
        page.insert(page.end(), {"{STARTTABLE=1}", "cell", Stop});
    Build(page);
    ASSERT_EQ(Grids().size(), 20u);
    host.Seen.clear();
    // One polish request and one layout request are posted to a widget that is not part of the
    // page.
    for (QEvent::Type type : {QEvent::PolishRequest, QEvent::LayoutRequest})
        QCoreApplication::postEvent(&host, new QEvent(type));

    // This pass frees the twenty grids. The two posted requests must neither arrive during it nor
    // be dropped by it.
    Build({"plain"});
    EXPECT_TRUE(Grids().empty());
    EXPECT_EQ(host.Seen[QEvent::PolishRequest], 0) << "delivered while the page was freed";
    EXPECT_EQ(host.Seen[QEvent::LayoutRequest], 0) << "delivered while the page was freed";
    // Delivered only here, each exactly once.
    QApplication::processEvents();
    EXPECT_EQ(host.Seen[QEvent::PolishRequest], 1);
    EXPECT_EQ(host.Seen[QEvent::LayoutRequest], 1);
}

// ---------------------------------------------------------------- painting

bool Near(QRgb Pixel, TColor Color, int Tolerance = 0) {
    // System colours such as clBtnFace are turned into RGB before each channel is compared. The
    // default tolerance of 0 demands an exact match.
    const TColor rgb = ColorToRGB(Color);
    return std::abs(qRed(Pixel) - GetRValue(rgb)) <= Tolerance &&
           std::abs(qGreen(Pixel) - GetGValue(rgb)) <= Tolerance &&
           std::abs(qBlue(Pixel) - GetBValue(rgb)) <= Tolerance;
}

QImage GrabGrid(TStringGrid& G) {
    // Events are processed before and after the scroll range update, so the grid's geometry and
    // scroll bars have settled when the client widget is grabbed.
    QApplication::processEvents();
    G.UpdateScrollRange();
    QApplication::processEvents();
    return G.ClientWidget()->grab().toImage();
}

using testsupport::SaveOnFailure;

// Counts the pixels in R, right and bottom exclusive, that differ from the background by more than
// 40 in any channel. Drawn text shows up as such pixels.
int Ink(const QImage& Img, const TRect& R, TColor Background) {
    int ink = 0;
    for (int y = R.Top; y < R.Bottom; ++y)
        for (int x = R.Left; x < R.Right; ++x)
            ink += Near(Img.pixel(x, y), Background, 40) ? 0 : 1;
    return ink;
}

TEST_F(Tables, FixedCellsArePaintedInFixedColor) {
    Build({"{STARTTABLE=2}", "a|b", "c|d", Stop});
    TStringGrid* g = OnlyGrid();
    ASSERT_NE(g, nullptr);
    const QImage img = GrabGrid(*g);
    const TColor fixed = ColorToRGB(clBtnFace);
    // If the fixed colour equalled the window colour, the corner checks could not tell fixed cells
    // from the others.
    ASSERT_NE(fixed, ColorToRGB(clWindow));
    struct {
        int Col, Row;
        TColor Color;
    } cells[] = {{0, 0, clBtnFace}, {1, 0, clBtnFace}, {0, 1, clBtnFace}, {1, 1, clWindow}};
    for (const auto& c : cells) {
        const TRect r = g->CellRect(c.Col, c.Row);
        ASSERT_GT(r.Width(), 0);
        // A corner far from the text shows the cell's colour; the text is drawn inside.
        EXPECT_TRUE(Near(img.pixel(r.Right - 1, r.Bottom - 1), c.Color))
            << "cell " << c.Col << "," << c.Row;
        // More than three off-background pixels are taken as the cell's text having been drawn.
        EXPECT_GT(Ink(img, r, c.Color), 3) << "no text in cell " << c.Col << "," << c.Row;
    }
    SaveOnFailure(img, "table-fixed");
}

TEST_F(Tables, AWideGridScrollsSidewaysWhileItsFixedColumnStays) {
    // Four columns of thirteen letters need more than the room, so the grid gets the sideways
    // scroll bar. The height of 52 + 15 confirms it.
    const std::string wide(12, 'm');
    Build({"{STARTTABLE=6}", "k|" + wide + "1|" + wide + "2|" + wide + "3|" + wide + "4|e",
           "r|x|y|z|w|v", Stop});
    TStringGrid* g = OnlyGrid();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->Height(), 52 + 15);
    const QImage before = GrabGrid(*g);
    auto* area = static_cast<QAbstractScrollArea*>(g->Handle());
    ASSERT_TRUE(area->horizontalScrollBar()->isVisible());
    // Before scrolling, the first column shown after the fixed column is column 1.
    ASSERT_EQ(g->LeftCol(), 1);

    // One wheel notch sideways is sent straight to the grid's client widget at mid width, which
    // must move LeftCol past 1.
    const QPoint at(g->ClientWidget()->width() / 2, 10);
    QWheelEvent wheel(at, g->ClientWidget()->mapToGlobal(at), QPoint(), QPoint(-120, 0),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(g->ClientWidget(), &wheel);
    const QImage after = GrabGrid(*g);
    EXPECT_GT(g->LeftCol(), 1);

    // Every pixel up to the right edge of the fixed column must be unchanged after the scroll, and
    // some pixel beyond it must have moved.
    const TRect fixed = g->CellRect(0, 1);
    int movedInFixed = 0, movedElsewhere = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x) {
            const bool moved = before.pixel(x, y) != after.pixel(x, y);
            (x <= fixed.Right ? movedInFixed : movedElsewhere) += moved ? 1 : 0;
        }
    EXPECT_EQ(movedInFixed, 0);
    EXPECT_GT(movedElsewhere, 0);
    EXPECT_TRUE(Near(after.pixel(fixed.Right - 1, fixed.Bottom - 1), clBtnFace));
    SaveOnFailure(before, "table-scroll-before");
    SaveOnFailure(after, "table-scroll-after");
}

// The example page lays out as its text says.
TEST_F(Tables, TheExamplePageMakesItsFourGrids) {
    // The example file is read line by line, as the box's lines would hold it.
    std::ifstream file(ExampleFile("tables.txt"));
    ASSERT_TRUE(file.good()) << ExampleFile("tables.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    // The box is made wider than the fixture's before the page is built.
    Box->SetBounds(0, 0, 500, 400);
    Build(lines);
    auto grids = Grids();
    ASSERT_EQ(grids.size(), 4u);
    EXPECT_EQ(grids[0]->FixedRows(), 1);
    EXPECT_EQ(grids[0]->FixedCols(), 0);
    EXPECT_EQ(grids[1]->FixedRows(), 0);
    EXPECT_EQ(grids[1]->FixedCols(), 1);
    EXPECT_EQ(grids[2]->FixedRows() + grids[2]->FixedCols(), 0);
    EXPECT_EQ(grids[2]->Font().Size(), 12);
    // A tag inside a row stays literal cell text.
    EXPECT_EQ(grids[2]->Cells(1, 1), "{fontcolor=red} stays text");
    // The wide one scrolls; the others fit.
    EXPECT_EQ(grids[3]->Height(), 3 * 26 + 15);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(grids[i]->Height() % 26, 0) << "grid " << i;
    // Nothing overlaps: each grid starts below the one before.
    for (int i = 1; i < 4; ++i)
        EXPECT_GT(grids[i]->Top(), grids[i - 1]->Top() + grids[i - 1]->Height());
    // The heading word takes the bold style from the page's markup.
    ASSERT_NE(LabelByCaption("Tables"), nullptr);
    EXPECT_EQ(LabelByCaption("Tables")->Font().Style(), TFontStyles{fsBold});
}

} // namespace
} // namespace layouttest
