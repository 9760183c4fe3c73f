// Selection and what a copy takes: Ctrl+A selects every word through its label's own rule;
// Ctrl+C (Keyboard.cpp) copies SelectedText.

#include <LayoutBox/Layout.h>

#include "LayoutBoxState.h"
#include "PageText.h"
#include "ReadingOrder.h"

#include <LayoutBox/StringGrid.h>

#include <string>

namespace layout {

using namespace tk;

void TLayoutBox::SelectAll() {
    // Each word calls the selection handler, which may free the box or lay the page out again:
    // the walk ends with the box, and goes on through whatever page the box then holds.
    TComponentRef<TLayoutBox> self(this);
    for (int i = 0; self && i < ControlCount(); ++i)
        if (auto* label = dynamic_cast<TLayoutLabel*>(Controls(i)))
            label->SetSelected(true);
}

std::string TLayoutBox::SelectedText() {
    TReadingOrder& order = Order();
    // A selection that holds every shown word that may be selected is the whole page: after
    // Ctrl+A a copy takes what it takes with nothing selected, the shown hidden texts (which
    // are never selected) and the tables included.
    bool anySelected = false, allSelected = true;
    for (int p = 0; p < order.Count(); ++p)
        if (auto* label = dynamic_cast<TLayoutLabel*>(order.At(p)); label && label->Visible()) {
            if (label->Selected())
                anySelected = true;
            else if (label->SelectEnable())
                allSelected = false;
        }
    if (allSelected)
        anySelected = false;
    std::string text;
    bool rowStarted = false, first = true;
    int rowTop = 0;
    const TControl* last = nullptr;
    auto put = [&](TControl* item, const std::string& piece, bool ownLines, bool joins = false) {
        if (!first && (ownLines || !rowStarted || item->Top() != rowTop))
            text += '\n';
        else if (!first && !joins)
            text += ' ';
        text += piece;
        first = false;
        rowStarted = !ownLines;
        rowTop = item->Top();
        last = item;
    };
    for (int p = 0; p < order.Count(); ++p) {
        TControl* item = order.At(p);
        if (!item->Visible())
            continue;
        if (auto* label = dynamic_cast<TLayoutLabel*>(item)) {
            // The words cut from one token join again, when both are copied.
            if (!anySelected || label->Selected())
                put(item, label->ShownText(), false,
                    label->HasFlag(TLayoutLabel::flJoinsPrevious) && p > 0 &&
                        last == order.At(p - 1));
        } else if (auto* grid = dynamic_cast<TStringGrid*>(item); grid && !anySelected) {
            put(item, GridText(*grid), true);
        }
    }
    return text;
}

} // namespace layout
