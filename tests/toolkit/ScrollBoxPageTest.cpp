// A scroll box's whole page as one picture: painted band by band without resizing or showing
// the box, it must show what the box shows when scrolled to each part of the page.

#include <LayoutBox/Bevel.h>
#include <LayoutBox/Label.h>
#include <LayoutBox/ScrollBox.h>
#include <LayoutBox/StringGrid.h>

#include "QtBridge.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace tk;

TEST(ScrollBoxPage, ShowsWhatTheBoxShowsScrolledToEachPart) {
    TScrollBox box(nullptr);
    box.SetBounds(0, 0, 220, 160);
    box.SetColor(clWhite);
    box.Handle()->show();
    // Words down a page of 3,000 pixels, some across the edges of the bands the page is
    // painted in; a rule from top to bottom; a grid across a band's edge.
    for (int y : {2, 300, 505, 1015, 1700, 2040, 2950}) {
        auto* label = new TLabel(&box);
        label->SetParent(&box);
        label->SetCaption("word at " + std::to_string(y));
        label->SetLeft(y % 97);
        label->SetTop(y);
    }
    auto* rule = new TBevel(&box);
    rule->SetParent(&box);
    rule->SetShape(bsLeftLine);
    rule->SetBounds(150, 0, 4, 3000);
    auto* grid = new TStringGrid(&box);
    grid->SetParent(&box);
    grid->SetBounds(30, 980, 160, 90);
    grid->SetColCount(2);
    grid->SetRowCount(4);
    grid->SetCells(1, 1, "in the grid");
    box.UpdateScrollRange();
    QApplication::processEvents();

    for (int i = 0; i < 1; ++i)
        QApplication::processEvents();
    const TRect page = box.PageRect();
    const QRect inside = box.Handle()->contentsRect();
    EXPECT_EQ(page.Left, 0);
    EXPECT_EQ(page.Top, 0);
    EXPECT_EQ(page.Right, inside.width()); // nothing reaches past the box's inside
    EXPECT_EQ(page.Bottom, 3000);

    const TBitmap picture = box.PaintPage();
    ASSERT_EQ(picture.Width(), page.Width());
    ASSERT_EQ(picture.Height(), page.Height());
    EXPECT_EQ(box.Width(), 220);
    EXPECT_EQ(box.Height(), 160);
    const QImage whole = picture.Image()->convertToFormat(QImage::Format_RGB32);
    for (int y : {0, 480, 960, 1000, 2000, 3000 - box.ClientHeight()}) {
        SCOPED_TRACE(y);
        box.ScrollTo(0, y);
        QApplication::processEvents();
        const QImage view =
            box.ClientWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage part =
            whole.copy(box.ScrollOffsetX(), box.ScrollOffsetY(), view.width(), view.height());
        EXPECT_EQ(box.ScrollOffsetY(), y);
        EXPECT_TRUE(part == view);
        if (part != view) {
            view.save(QString("page-view-%1-FAILED.png").arg(y));
            whole.save("page-whole-FAILED.png");
        }
    }
}

} // namespace
