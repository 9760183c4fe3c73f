// Word wrap and reflow: a wrapped page follows the box's client width, and laying it out again
// gives the reader back what they had: selected words, shown hidden texts, the focus mark and
// the first item in view.

#include <LayoutBox/Layout.h>

#include "LayoutBoxState.h"

#include <LayoutBox/Image.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

namespace layout {

using namespace tk;

namespace {

// The page's children in order, folded into one number (FNV-1a): each one's class and what it
// shows. Two pages with the same number are taken as the same page.
class TPageDigest {
public:
    void Add(const std::type_info& Class, std::string_view Text) {
        // Runs of one class are the rule (a page of words): its name is read once a run.
        if (&Class != FClass) {
            FClass = &Class;
            FClassHash = Hash(Class.name());
        }
        Mix(FClassHash);
        Mix(Hash(Text));
    }
    std::uint64_t Value() const { return FValue; }

private:
    static std::uint64_t Hash(std::string_view Text) {
        std::uint64_t h = Basis;
        for (const unsigned char c : Text)
            h = (h ^ c) * Prime;
        return h ^ Text.size();
    }
    void Mix(std::uint64_t Word) { FValue = (FValue ^ Word) * Prime; }

    static constexpr std::uint64_t Basis = 14695981039346656037ull;
    static constexpr std::uint64_t Prime = 1099511628211ull;
    std::uint64_t FValue = Basis;
    const std::type_info* FClass = nullptr;
    std::uint64_t FClassHash = 0;
};

// Whether a child of class Class is a T (not a class derived from it). The address decides
// at once for the classes of the program's own.
template <typename T> bool Is(const std::type_info& Class) {
    return &Class == &typeid(T) || Class == typeid(T);
}

// A child whose state is not what a new page gives it: a selected word, a shown hidden text,
// a plain word hidden.
struct TKeptState {
    int Index;
    bool Selected;
    bool Visible;
};

// What a child shows, as the next page is compared with. A class is told by its type_info:
// most children are words, and a dynamic_cast for each would cost more than the rest of the
// comparison.
void DigestChild(TPageDigest& Digest, const TLayoutBoxState& State, TControl* C,
                 const std::type_info& Class) {
    if (Is<TLayoutLabel>(Class)) {
        Digest.Add(Class, C->Caption());
    } else if (Is<TLayoutIcon>(Class)) {
        Digest.Add(Class, static_cast<TLayoutIcon*>(C)->FileName());
    } else if (Is<TImage>(Class)) {
        auto it = State.FPictureNames.find(C);
        Digest.Add(Class, it != State.FPictureNames.end() ? it->second : std::string_view());
    } else {
        Digest.Add(Class, C->Caption());
    }
}

// The page as the reader has it. A new page shows every child but hidden texts (Tag above 0)
// and selects nothing: only the children that differ from that are kept.
struct TReaderPage {
    int Count = 0;
    std::uint64_t Digest = 0;
    std::vector<TKeptState> Kept;
    int MarkIndex = -1;
    int FirstIndex = -1;
    int FirstOffset = 0; // the first item in view, from the top of the view
    int ScrollX = 0;
};

TReaderPage ReadPage(TLayoutBox& Box, const TLayoutBoxState& State, const TControl* Mark,
                     const TControl* First) {
    TReaderPage page;
    TPageDigest digest;
    page.FirstOffset = First ? First->Top() - Box.ScrollOffsetY() : 0;
    page.Count = Box.ControlCount();
    for (int i = 0; i < page.Count; ++i) {
        TControl* c = Box.Controls(i);
        const std::type_info& cls = typeid(*c);
        DigestChild(digest, State, c, cls);
        const bool selected = Is<TLayoutLabel>(cls) && static_cast<TLayoutLabel*>(c)->Selected();
        if (selected || c->Visible() != (c->Tag() == 0))
            page.Kept.push_back({i, selected, c->Visible()});
        if (c == Mark)
            page.MarkIndex = i;
        if (c == First)
            page.FirstIndex = i;
    }
    page.Digest = digest.Value();
    page.ScrollX = Box.ScrollOffsetX();
    return page;
}

// Whether the box now holds the children that Page was read from.
bool SamePage(TLayoutBox& Box, const TLayoutBoxState& State, const TReaderPage& Page) {
    if (Box.ControlCount() != Page.Count)
        return false;
    TPageDigest digest;
    for (int i = 0; i < Page.Count; ++i) {
        TControl* c = Box.Controls(i);
        DigestChild(digest, State, c, typeid(*c));
    }
    return digest.Value() == Page.Digest;
}

// What giving the kept states back came to.
enum class TGiveBack { Done, PageReplaced, BoxFreed };

// A handler that the pass's own handlers put in place is called as words are selected again,
// and may free the box or lay the page out anew: the box and each word are reached through
// references, and once a child the loop touched is gone, this page is no longer the one laid
// out here and nothing more is given back.
TGiveBack GiveBackStates(TLayoutBox& Box, const std::vector<TKeptState>& Kept) {
    const TComponentRef<TLayoutBox> self(&Box);
    for (const TKeptState& k : Kept) {
        if (k.Index >= Box.ControlCount())
            return TGiveBack::PageReplaced;
        TControl* c = Box.Controls(k.Index);
        if (k.Selected) {
            const TComponentRef<TControl> ref(c);
            static_cast<TLayoutLabel*>(c)->SetSelected(true);
            if (!self)
                return TGiveBack::BoxFreed;
            if (!ref)
                return TGiveBack::PageReplaced;
        }
        if (c->Visible() != k.Visible)
            c->SetVisible(k.Visible);
    }
    return TGiveBack::Done;
}

} // namespace

void TLayoutBox::ClientResized() {
    TScrollBox::ClientResized();
    if (FWordWrap && FState->FLaidOut)
        PostClientSizeSettled();
}

void TLayoutBox::ClientSizeSettled() {
    if (!FWordWrap || !FState->FLaidOut)
        return;
    const int width = FullClientWidth();
    const int height = FullClientHeight();
    if (width == FState->FWrappedWidth && height == FState->FWrappedHeight)
        return;
    bool again = width != FState->FWrappedWidth;
    if (!again) {
        // Only the height changed: the page is laid out again when that brings or takes away
        // the vertical scroll bar.
        const int bottom = VertScrollBar().Range();
        again = FState->FWrappedFits ? bottom > height : bottom <= height;
    }
    if (again) {
        Reflow();
    } else {
        FState->FWrappedHeight = height;
    }
}

// Reflow in four steps: read the reader's page, lay the lines out again, check that the new
// page has the same children, and give the reader's states, mark and place back.
bool TLayoutBox::Reflow() {
    if (!FState->FLaidOut)
        return true;
    const TControl* mark = FState->FMark.Get();
    const TControl* first = FirstInView();
    const TReaderPage page = ReadPage(*this, *FState, mark, first);

    // Giving the selection back is no change of it. A handler that the pass's own handlers
    // put in place stays.
    const TSelectionChangeEvent handler = OnSelectionChange;
    OnSelectionChange = nullptr;
    auto handBack = [this, &handler] {
        if (!OnSelectionChange)
            OnSelectionChange = handler;
    };
    FState->FReflowing = true;
    try {
        BuildLayout();
    } catch (...) {
        FState->FReflowing = false;
        handBack();
        throw;
    }
    FState->FReflowing = false;

    if (!SamePage(*this, *FState, page)) {
        handBack();
        // The handler may free the box: it runs from a copy, and nothing is touched after it.
        if (handler)
            handler(nullptr);
        return false;
    }
    switch (GiveBackStates(*this, page.Kept)) {
    case TGiveBack::BoxFreed:
        return false;
    case TGiveBack::PageReplaced:
        handBack();
        return true;
    case TGiveBack::Done:
        break;
    }
    handBack();
    if (page.MarkIndex >= 0 && page.MarkIndex < ControlCount())
        MoveMark(Controls(page.MarkIndex));
    if (page.FirstIndex >= 0 && page.FirstIndex < ControlCount()) {
        const int y = std::max(0, Controls(page.FirstIndex)->Top() - page.FirstOffset);
        if (y != ScrollOffsetY() || page.ScrollX != ScrollOffsetX())
            ScrollTo(page.ScrollX, y);
    }
    return true;
}

} // namespace layout
