// Word wrap and reflow: a wrapped page follows the box's client width, and laying it out again
// gives the reader back what they had: selected words, shown hidden texts, the focus mark and
// the first item in view.

#include "Layout.h"

#include "Image.h"

#include <algorithm>
#include <functional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace layout {

using namespace tk;

namespace {

// A child as the next page is compared with: its class and what it shows.
struct TKeptChild {
    std::type_index Class;
    std::string Text;
    bool Selected;
    bool Visible;
};

} // namespace

void TLayoutBox::ClientResized() {
    TScrollBox::ClientResized();
    if (FWordWrap && FLaidOut)
        PostClientSizeSettled();
}

void TLayoutBox::ClientSizeSettled() {
    if (!FWordWrap || !FLaidOut)
        return;
    const int width = FullClientWidth();
    const int height = FullClientHeight();
    if (width == FWrappedWidth && height == FWrappedHeight)
        return;
    bool again = width != FWrappedWidth;
    if (!again) {
        // Only the height changed: the page is laid out again when that brings or takes away
        // the vertical scroll bar.
        const int bottom = VertScrollBar().Range();
        again = FWrappedFits ? bottom > height : bottom <= height;
    }
    if (again) {
        Reflow();
    } else {
        FWrappedHeight = height;
    }
}

bool TLayoutBox::Reflow() {
    if (!FLaidOut)
        return true;
    auto textOf = [this](TControl* c) -> std::string {
        if (auto* icon = dynamic_cast<TLayoutIcon*>(c))
            return icon->FileName();
        if (dynamic_cast<TImage*>(c)) {
            auto it = FPictureNames.find(c);
            return it != FPictureNames.end() ? it->second : std::string();
        }
        return c->Caption();
    };

    // The page as the reader has it, child by child.
    std::vector<TKeptChild> kept;
    kept.reserve(static_cast<std::size_t>(ControlCount()));
    TControl* mark = FMark.Get();
    TControl* first = FirstInView();
    int markIndex = -1, firstIndex = -1;
    const int firstOffset = first ? first->Top() - ScrollOffsetY() : 0;
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        auto* label = dynamic_cast<TLayoutLabel*>(c);
        kept.push_back({typeid(*c), textOf(c), label && label->Selected(), c->Visible()});
        if (c == mark)
            markIndex = i;
        if (c == first)
            firstIndex = i;
    }
    const int scrollX = ScrollOffsetX();

    // Giving the selection back is no change of it.
    const auto handler = std::exchange(OnSelectionChange, nullptr);
    struct TRestore {
        TLayoutBox& Box;
        std::function<void(TLayoutLabel*)> Handler;
        ~TRestore() {
            if (!Box.OnSelectionChange)
                Box.OnSelectionChange = Handler;
        }
    } restore{*this, handler};

    BuildLayout();

    bool same = ControlCount() == static_cast<int>(kept.size());
    for (int i = 0; same && i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        same = std::type_index(typeid(*c)) == kept[i].Class && textOf(c) == kept[i].Text;
    }
    if (!same) {
        OnSelectionChange = handler;
        if (handler)
            handler(nullptr);
        return false;
    }
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        if (kept[i].Selected)
            if (auto* label = dynamic_cast<TLayoutLabel*>(c))
                label->SetSelected(true);
        if (c->Visible() != kept[i].Visible)
            c->SetVisible(kept[i].Visible);
    }
    if (markIndex >= 0)
        MoveMark(Controls(markIndex));
    if (firstIndex >= 0)
        ScrollTo(scrollX, std::max(0, Controls(firstIndex)->Top() - firstOffset));
    return true;
}

} // namespace layout
