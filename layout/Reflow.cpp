// Word wrap and reflow: a wrapped page follows the box's client width, and laying it out again
// gives the reader back what they had: selected words, shown hidden texts, the focus mark and
// the first item in view.

#include "Layout.h"

#include "Image.h"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

namespace layout {

using namespace tk;

namespace {

// A child as the next page is compared with: its class and a hash of what it shows (a copy
// of every word would cost a page of words more than the hash).
struct TKeptChild {
    const std::type_info* Class;
    std::size_t Text;
    bool Selected;
    bool Visible;
};

std::size_t HashOf(const std::string& Text) {
    return std::hash<std::string_view>()(Text);
}

// The classes are told apart by their type_info, which one definition gives every class the
// pass makes; a dynamic_cast per child would cost a page of words more than the rest.
bool SameClass(const std::type_info* A, const std::type_info* B) {
    return A == B || *A == *B;
}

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
    const std::type_info* const labelClass = &typeid(TLayoutLabel);
    auto textOf = [this](TControl* c, const std::type_info* Class) -> const std::string& {
        static const std::string none;
        if (Class == &typeid(TLayoutIcon))
            return static_cast<TLayoutIcon*>(c)->FileName();
        if (Class == &typeid(TImage)) {
            auto it = FPictureNames.find(c);
            return it != FPictureNames.end() ? it->second : none;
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
        const std::type_info* cls = &typeid(*c);
        const bool selected = cls == labelClass && static_cast<TLayoutLabel*>(c)->Selected();
        kept.push_back({cls, HashOf(textOf(c, cls)), selected, c->Visible()});
        if (c == mark)
            markIndex = i;
        if (c == first)
            firstIndex = i;
    }
    const int scrollX = ScrollOffsetX();

    // Giving the selection back is no change of it. A handler that the pass's own handlers
    // put in place stays.
    const auto handler = std::exchange(OnSelectionChange, nullptr);
    auto handBack = [this, &handler] {
        if (!OnSelectionChange)
            OnSelectionChange = handler;
    };
    FReflowing = true;
    try {
        BuildLayout();
    } catch (...) {
        FReflowing = false;
        handBack();
        throw;
    }
    FReflowing = false;

    bool same = ControlCount() == static_cast<int>(kept.size());
    for (int i = 0; same && i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        const std::type_info* cls = &typeid(*c);
        same = SameClass(cls, kept[i].Class) && HashOf(textOf(c, cls)) == kept[i].Text;
    }
    if (!same) {
        handBack();
        // The handler may free the box: it runs from a copy, and nothing is touched after it.
        if (handler)
            handler(nullptr);
        return false;
    }
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        if (kept[i].Selected)
            static_cast<TLayoutLabel*>(c)->SetSelected(true);
        if (c->Visible() != kept[i].Visible)
            c->SetVisible(kept[i].Visible);
    }
    handBack();
    if (markIndex >= 0)
        MoveMark(Controls(markIndex));
    if (firstIndex >= 0) {
        const int y = std::max(0, Controls(firstIndex)->Top() - firstOffset);
        if (y != ScrollOffsetY() || scrollX != ScrollOffsetX())
            ScrollTo(scrollX, y);
    }
    return true;
}

} // namespace layout
