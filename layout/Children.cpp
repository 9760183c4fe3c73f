// A child joining and leaving the box, and what the box keeps about its children: the
// hidden-text groups (word labels by Tag, every Tag but 0, so that showing or hiding a group
// touches only its labels, not every word of the page), the reading order (dropped when
// children change, made again on first use), screen readers told of children shown and
// hidden, and the file names of pictures.

#include <LayoutBox/Layout.h>

#include "LayoutBoxState.h"
#include "ReadingOrder.h"

#include <LayoutBox/Conversions.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <vector>

namespace layout {

using namespace tk;

namespace {
// Groups are whole 32-bit numbers, as the labels' Tags are. A text that names no number is
// group 0, which every plain word belongs to.
int GroupNumber(const std::string& GroupText) {
    try {
        return StrToInt(GroupText);
    } catch (const EConvertError&) {
        return 0;
    }
}
} // namespace

bool TLayoutBox::GroupShown(const std::string& GroupText) const {
    const int group = GroupNumber(GroupText);
    auto it = FState->FGroups.find(group);
    if (group == 0 || it == FState->FGroups.end())
        return false;
    return std::any_of(it->second.begin(), it->second.end(),
                       [](const TControl* c) { return c->Visible(); });
}

void TLayoutBox::ToggleHiddenGroup(const std::string& GroupText) {
    ChangeShownText(GroupNumber(GroupText), [&] { FlipHiddenGroup(GroupText); });
}

void TLayoutBox::ChangeShownText(int Group, const std::function<void()>& Change) {
    if (!AccessibilityActive()) {
        Change();
        return;
    }
    // A client that read the page's text hears what came or went.
    if (FState->FText) {
        const std::u16string before = FState->FText->Text();
        TComponentRef<TLayoutBox> self(this);
        Change();
        if (!self)
            return;
        const std::u16string& after = PageText().Text();
        std::size_t head = 0;
        while (head < before.size() && head < after.size() && before[head] == after[head])
            ++head;
        std::size_t tail = 0;
        while (tail < before.size() - head && tail < after.size() - head &&
               before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
            ++tail;
        NotifyAccessibleText(*this, static_cast<int>(head),
                             before.substr(head, before.size() - head - tail),
                             after.substr(head, after.size() - head - tail));
    } else {
        Change();
    }
    // The group's icon now reads "Show" or "Hide".
    if (TLayoutIcon* icon = Group != 0 ? GroupIcon(Group) : nullptr)
        NotifyAccessible(*this, icon, aeNameChanged);
}

void TLayoutBox::FlipHiddenGroup(const std::string& GroupText) {
    const int group = GroupNumber(GroupText);
    // Each label flips on its own: one that the reader hid by pressing it shows again.
    auto flip = [](TControl* c) {
        if (auto* label = dynamic_cast<TLayoutLabel*>(c))
            label->SetVisible(!label->Visible());
    };
    if (group == 0) {
        for (int i = 0; i < ControlCount(); ++i)
            if (Controls(i)->Tag() == 0)
                flip(Controls(i));
        return;
    }
    auto it = FState->FGroups.find(group);
    if (it == FState->FGroups.end())
        return;
    for (TControl* c : std::vector<TControl*>(it->second))
        flip(c);
}

TLayoutIcon* TLayoutBox::GroupIcon(int Group) {
    for (int i = 0; i < ControlCount(); ++i)
        if (auto* icon = dynamic_cast<TLayoutIcon*>(Controls(i));
            icon && icon->Kind() == Icon_Hidden && GroupNumber(icon->FileName()) == Group)
            return icon;
    return nullptr;
}

TReadingOrder& TLayoutBox::Order() {
    if (!FState->FOrder)
        FState->FOrder =
            std::make_unique<TReadingOrder>(*this, FState->FAnyReordered, FState->FLogicalPlaces);
    return *FState->FOrder;
}

void TLayoutBox::ChildrenChanged() {
    // The text is made from the order, so it exists only beside one: a pass that nobody
    // reads tests one pointer per child, and the freeing stays out of line.
    if (FState->FOrder) [[unlikely]]
        DropOrder();
}

void TLayoutBox::DropOrder() {
    FState->FOrder.reset();
    FState->FText.reset();
}

void TLayoutBox::ChildBoundsChanged(TControl* Child, const TRect* Old) {
    TScrollBox::ChildBoundsChanged(Child, Old);
    ChildrenChanged();
}

void TLayoutBox::ChildVisibleChanged(TControl* Child) {
    if (FState->FOrder)
        FState->FOrder->VisibilityChanged(Child);
    if (FState->FText)
        FState->FText.reset();
    if (AccessibilityActive())
        NotifyAccessible(*this, Child, Child->Visible() ? aeShown : aeHidden);
}

void TLayoutBox::ChildInserted(TControl* Child) {
    TScrollBox::ChildInserted(Child);
    ChildrenChanged();
    if (Child->Tag() != 0 && dynamic_cast<TLayoutLabel*>(Child))
        FState->FGroups[Child->Tag()].push_back(Child);
}

void TLayoutBox::LeaveGroup(TControl* Child, int Group) {
    auto it = FState->FGroups.find(Group);
    if (it == FState->FGroups.end())
        return;
    auto& list = it->second;
    auto pos = std::find(list.rbegin(), list.rend(), Child);
    if (pos != list.rend())
        list.erase(std::next(pos).base());
    if (list.empty())
        FState->FGroups.erase(it);
}

void TLayoutBox::ChildRemoved(TControl* Child) {
    // A child being freed is no longer a label by now: it is found by pointer alone.
    if (Child->Tag() != 0)
        LeaveGroup(Child, Child->Tag());
    ChildrenChanged();
    ForgetAccessible(*this, Child);
    if (!FState->FPictureNames.empty())
        FState->FPictureNames.erase(Child);
    if (!FState->FLogicalPlaces.empty())
        FState->FLogicalPlaces.erase(Child);
    TScrollBox::ChildRemoved(Child);
}

void TLayoutBox::ChildrenRemoved(std::span<TControl* const> Children) {
    // Groups and picture names are kept for windowless children only: when none is left,
    // they go at once, and each child is looked at only for its screen-reader object.
    bool windowlessLeft = false;
    for (int i = 0; i < ControlCount() && !windowlessLeft; ++i)
        windowlessLeft = !Controls(i)->IsWindowed();
    if (!windowlessLeft) {
        FState->FGroups.clear();
        FState->FPictureNames.clear();
        FState->FLogicalPlaces.clear();
        FState->FAnyReordered = false;
    }
    const bool perChild = windowlessLeft || AccessibleObjectCount(*this) > 0;
    // Newest first, as each is found at the end of its group's list.
    for (auto it = Children.rbegin(); perChild && it != Children.rend(); ++it) {
        TControl* c = *it;
        if (c->Tag() != 0)
            LeaveGroup(c, c->Tag());
        ForgetAccessible(*this, c);
        if (!FState->FPictureNames.empty())
            FState->FPictureNames.erase(c);
        if (!FState->FLogicalPlaces.empty())
            FState->FLogicalPlaces.erase(c);
    }
    ChildrenChanged();
    TScrollBox::ChildrenRemoved(Children);
}

void TLayoutBox::ChildTagChanged(TControl* Child, int OldTag) {
    if (!dynamic_cast<TLayoutLabel*>(Child))
        return;
    if (OldTag != 0)
        LeaveGroup(Child, OldTag);
    if (Child->Tag() != 0)
        FState->FGroups[Child->Tag()].push_back(Child);
}

} // namespace layout
