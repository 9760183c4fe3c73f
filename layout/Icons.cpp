// Action icons and hidden text: the icon and the builders of the SOUND and HIDDEN tags.

#include <LayoutBox/Layout.h>

#include "LayoutBoxState.h"
#include "RowContext.h"
#include "Saturate.h"

#include <LayoutBox/Conversions.h>
#include <LayoutBox/FileSystem.h>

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
    return PlaceSoundIcon(FileName, X, Y, nullptr);
}

int TLayoutBox::AddSoundIcon(const std::string& FileName, TRowContext& Row) {
    return PlaceSoundIcon(FileName, Row.X, Row.Top, &Row);
}

int TLayoutBox::AddHiddenText(const std::string& Text, int X, int Y, int Group, const TFont& Font) {
    return PlaceHiddenText(Text, X, Y, nullptr, Group, Font);
}

int TLayoutBox::AddHiddenText(const std::string& Text, TRowContext& Row, int Group,
                              const TFont& Font) {
    return PlaceHiddenText(Text, Row.X, Row.Top, &Row, Group, Font);
}

// An icon joins the box before it takes its place: its picture is looked for through the box
// (whose handler sees it there and may free it with the page), and an icon whose picture
// fails stays where its constructor put it.
int TLayoutBox::PlaceSoundIcon(const std::string& FileName, int X, int Y, TRowContext* Row) {
    auto* icon = new TLayoutIcon(this);
    icon->SetupIcon(this, Icon_Sound, FileName);
    if (Row) {
        Row->Place(icon->Width(), 1);
        X = Row->X;
        Y = Row->Top;
    }
    icon->SetBounds(X, Y, icon->Width(), icon->Height());
    return icon->Width();
}

int TLayoutBox::PlaceHiddenText(const std::string& Text, int X, int Y, TRowContext* Row, int Group,
                                const TFont& Font) {
    auto* icon = new TLayoutIcon(this);
    icon->SetupIcon(this, Icon_Hidden, IntToStr(Group));

    // Never selectable, whatever the box says: a press on it only hides it again.
    TLayoutLabel* label = PrepareLabel(Text, X, Y, Font, Group);
    label->SetFlag(TLayoutLabel::flSelectEnable, false);
    label->SetVisible(false);
    // The row keeps room for the text while it is hidden, so nothing moves when it shows; the
    // icon and its text go to the next row together.
    const int width = Advance(label->Width(), icon->Width() + 5LL);
    if (Row) {
        Row->Place(width, 1);
        X = Row->X;
        Y = Row->Top;
    }
    icon->SetBounds(X, Y, icon->Width(), icon->Height());
    label->PresetBounds(Advance(X, icon->Width() + 5LL), Y, label->Width(), label->Height());
    label->SetParent(this);
    return width;
}

} // namespace layout
