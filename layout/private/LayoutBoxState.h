// What a layout box keeps beside its published properties: the page's bookkeeping, private to
// the component's sources.
#pragma once

#include <LayoutBox/Graphics.h>
#include <LayoutBox/Layout.h>

#include "PageText.h"
#include "ReadingOrder.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace layout {

struct TLayoutBoxState {
    // Whether a page is laid out (BuildLayout ran, ClearLayout has not since), and the full
    // client size it was wrapped for (width -1: not wrapped) and whether it fit in it without
    // a vertical scroll bar.
    bool FLaidOut = false;
    int FWrappedWidth = -1;
    int FWrappedHeight = -1;
    bool FWrappedFits = false;
    // Reflow is laying the same lines out again.
    bool FReflowing = false;
    // The pictures of the pass or the form read under way, or null.
    std::unique_ptr<tk::TPictureSet> FPictures;
    int FPassDepth = 0;
    // The file each picture was loaded from; screen readers hear its name.
    std::unordered_map<const tk::TControl*, std::string> FPictureNames;
    std::unique_ptr<TReadingOrder> FOrder;
    // Some rows were put in visual order (BiDi.cpp); their items that are not word labels.
    bool FAnyReordered = false;
    TLogicalPlaces FLogicalPlaces;
    std::unique_ptr<TPageText> FText;
    tk::TComponentRef<tk::TControl> FMark;
    // The cell the mark stands on when it is on a table.
    int FMarkRow = 0, FMarkCol = 0;
    // The table that draws a cell mark, if one does.
    tk::TComponentRef<tk::TControl> FCellMarked;
    // The mark is drawn once the keyboard is in use: after a Tab into the box or a key in it,
    // until the next mouse press.
    bool FShowMark = false;

    // Word labels among the children by Tag, for every Tag but 0 (plain words).
    std::unordered_map<int, std::vector<tk::TControl*>> FGroups;
};

} // namespace layout
