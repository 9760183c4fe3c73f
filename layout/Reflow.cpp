// Word wrap and reflow: a wrapped page follows the box's client width, and laying it out again
// gives the reader back what they had: selected words, shown hidden texts, the focus mark and
// the first item in view.

#include "Layout.h"

#include "Image.h"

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
    // What a child shows, as the next page is compared with. A class is told by its
    // type_info: most children are words, and a dynamic_cast for each would cost more than
    // the rest of the comparison.
    auto digest = [this](TPageDigest& Digest, TControl* c, const std::type_info& Class) {
        if (Is<TLayoutLabel>(Class)) {
            Digest.Add(Class, c->Caption());
        } else if (Is<TLayoutIcon>(Class)) {
            Digest.Add(Class, static_cast<TLayoutIcon*>(c)->FileName());
        } else if (Is<TImage>(Class)) {
            auto it = FPictureNames.find(c);
            Digest.Add(Class, it != FPictureNames.end() ? it->second : std::string_view());
        } else {
            Digest.Add(Class, c->Caption());
        }
    };

    // The page as the reader has it. A new page shows every child but hidden texts (Tag above
    // 0) and selects nothing: only the children that differ from that are kept.
    TPageDigest before;
    std::vector<TKeptState> kept;
    TControl* mark = FMark.Get();
    TControl* first = FirstInView();
    int markIndex = -1, firstIndex = -1;
    const int firstOffset = first ? first->Top() - ScrollOffsetY() : 0;
    const int count = ControlCount();
    for (int i = 0; i < count; ++i) {
        TControl* c = Controls(i);
        const std::type_info& cls = typeid(*c);
        digest(before, c, cls);
        const bool selected = Is<TLayoutLabel>(cls) && static_cast<TLayoutLabel*>(c)->Selected();
        if (selected || c->Visible() != (c->Tag() == 0))
            kept.push_back({i, selected, c->Visible()});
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

    bool same = ControlCount() == count;
    if (same) {
        TPageDigest after;
        for (int i = 0; i < count; ++i) {
            TControl* c = Controls(i);
            digest(after, c, typeid(*c));
        }
        same = after.Value() == before.Value();
    }
    if (!same) {
        handBack();
        // The handler may free the box: it runs from a copy, and nothing is touched after it.
        if (handler)
            handler(nullptr);
        return false;
    }
    // A handler that the pass's own handlers put in place is called as words are selected
    // again, and may free the box or lay the page out anew: the box and each word are reached
    // through references, and once a child the loop touched is gone, this page is no longer
    // the one laid out here and nothing more is given back.
    TComponentRef<TLayoutBox> self(this);
    for (const TKeptState& k : kept) {
        if (k.Index >= ControlCount())
            break;
        TControl* c = Controls(k.Index);
        if (k.Selected) {
            TComponentRef<TControl> ref(c);
            static_cast<TLayoutLabel*>(c)->SetSelected(true);
            if (!self)
                return false;
            if (!ref) {
                handBack();
                return true;
            }
        }
        if (c->Visible() != k.Visible)
            c->SetVisible(k.Visible);
    }
    handBack();
    if (markIndex >= 0 && markIndex < ControlCount())
        MoveMark(Controls(markIndex));
    if (firstIndex >= 0 && firstIndex < ControlCount()) {
        const int y = std::max(0, Controls(firstIndex)->Top() - firstOffset);
        if (y != ScrollOffsetY() || scrollX != ScrollOffsetX())
            ScrollTo(scrollX, y);
    }
    return true;
}

} // namespace layout
