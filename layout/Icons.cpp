// Action icons and hidden text: the icon, its two tags, their builders and the group toggle.

#include "LayoutState.h"

#include "SysUtils.h"

#include <algorithm>
#include <vector>

namespace layout {

using namespace tk;

// ---------------------------------------------------------------- TLayoutIcon

TLayoutIcon::TLayoutIcon(TComponent* AOwner) : TSpeedButton(AOwner) {
    SetHeight(16);
    SetWidth(16);
    SetNumGlyphs(2);
}

void TLayoutIcon::SetupIcon(TWinControl* AParent, TLayoutIconType AKind,
                            const std::string& AFileName) {
    if (AParent)
        SetParent(AParent);
    SetKind(AKind);
    FFileName = AFileName;
}

void TLayoutIcon::SetKind(TLayoutIconType Value) {
    FKind = Value;
    std::string name = Value == Icon_Sound ? "sound" : "help";
    auto* box = dynamic_cast<TLayoutBox*>(Parent());
    if (!box)
        return;
    if (box->FullBMPPathPrompt) {
        TComponentRef<TLayoutIcon> self(this);
        const TFullBMPPathEvent prompt = box->FullBMPPathPrompt;
        prompt(this, name);
        // Whoever set this icon up goes on with it after this returns: stop them here.
        if (!self)
            throw EInvalidOperation("the icon was freed while its picture was looked for");
    }
    // A missing file is no error: the icon keeps the picture it has.
    if (!FileExists(name))
        return;
    // The icons of a page share the glyph decoded from the file, within the page's budget.
    SetGlyph(box->LoadPicture(name));
}

void TLayoutIcon::HandleClick() {
    // The base step, which raises OnClick, is not run.
    auto* box = dynamic_cast<TLayoutBox*>(Parent());
    if (!box)
        return;
    switch (FKind) {
    case Icon_Sound:
        if (box->OnIconClick) {
            // The handler may lay the page out again, freeing this icon and whatever it owns:
            // it runs from copies, and nothing here is touched after it returns.
            const TIconClickEvent handler = box->OnIconClick;
            const std::string fileName = FFileName;
            handler(this, FKind, fileName);
        }
        break;
    case Icon_Hidden:
        box->ToggleHiddenGroup(FFileName);
        break;
    }
}

// ---------------------------------------------------------------- builders

int TLayoutBox::AddSoundIcon(const std::string& FileName, int X, int Y) {
    auto* icon = new TLayoutIcon(this);
    icon->SetupIcon(this, Icon_Sound, FileName);
    icon->SetLeft(X);
    icon->SetTop(Y);
    return icon->Width();
}

int TLayoutBox::AddHiddenText(const std::string& Text, int X, int Y, int Group, const TFont& Font) {
    auto* icon = new TLayoutIcon(this);
    icon->SetupIcon(this, Icon_Hidden, IntToStr(Group));
    icon->SetLeft(X);
    icon->SetTop(Y);
    const int textLeft = Advance(X, icon->Width() + 5LL);

    // Never selectable, whatever the box says: a press on it only hides it again.
    auto* label = new TLayoutLabel(this);
    label->SetupLabel(this, Text, FSelColor, FNonSelColor, false);
    label->SetFont(Font);
    label->SetLeft(textLeft);
    label->SetTop(Y);
    label->SetTag(Group);
    label->SetVisible(false);
    // The row keeps room for the text while it is hidden, so nothing moves when it shows.
    return Advance(label->Width(), icon->Width() + 5LL);
}

void TLayoutBox::ToggleHiddenGroup(const std::string& GroupText) {
    // Groups are whole 32-bit numbers, as the labels' Tags are. A text that names no number
    // is group 0, which every plain word belongs to.
    int group = 0;
    try {
        group = StrToInt(GroupText);
    } catch (const EConvertError&) {
    }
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
    auto it = FGroups.find(group);
    if (it == FGroups.end())
        return;
    for (TControl* c : std::vector<TControl*>(it->second))
        flip(c);
}

void TLayoutBox::ChildInserted(TControl* Child) {
    TScrollBox::ChildInserted(Child);
    if (Child->Tag() != 0 && dynamic_cast<TLayoutLabel*>(Child))
        FGroups[Child->Tag()].push_back(Child);
}

void TLayoutBox::LeaveGroup(TControl* Child, int Group) {
    auto it = FGroups.find(Group);
    if (it == FGroups.end())
        return;
    auto& list = it->second;
    auto pos = std::find(list.rbegin(), list.rend(), Child);
    if (pos != list.rend())
        list.erase(std::next(pos).base());
    if (list.empty())
        FGroups.erase(it);
}

void TLayoutBox::ChildRemoved(TControl* Child) {
    // A child being freed is no longer a label by now: it is found by pointer alone.
    if (Child->Tag() != 0)
        LeaveGroup(Child, Child->Tag());
    TScrollBox::ChildRemoved(Child);
}

void TLayoutBox::ChildTagChanged(TControl* Child, int OldTag) {
    if (!dynamic_cast<TLayoutLabel*>(Child))
        return;
    if (OldTag != 0)
        LeaveGroup(Child, OldTag);
    if (Child->Tag() != 0)
        FGroups[Child->Tag()].push_back(Child);
}

// ---------------------------------------------------------------- tags

void TagSound(TLayoutState& S) {
    S.CursorX = Advance(S.CursorX, S.Box->AddSoundIcon(S.TagValue, S.CursorX, S.CursorY));
}

void TagHidden(TLayoutState& S) {
    // Numbered before the builder runs: a hidden text that fails still uses up its number.
    ++S.HiddenGroup;
    S.CursorX = Advance(S.CursorX, S.Box->AddHiddenText(S.TagValue, S.CursorX, S.CursorY,
                                                        S.HiddenGroup, S.TextCanvas->Font()));
}

} // namespace layout
