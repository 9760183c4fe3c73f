// The published properties of the component's classes, in declaration order, which is also
// the order in which a stored form lists and loads them.

#include <LayoutBox/Layout.h>

#include <LayoutBox/PublishedProperties.h>

namespace layout {

using namespace tk;

void RegisterLayoutClasses() {
    static bool done = false;
    if (done)
        return;
    done = true;

    // Two declared defaults differ from what the constructor sets: a box whose LineHeight
    // is 15 is stored without it and reads back as 16, and one whose ClickEnable is False
    // reads back True.
    DeclareClass<TLayoutBox, TScrollBox>("TLayoutBox")
        .Creatable()
        .Integer("LeftMargin", &TLayoutBox::LeftMargin, &TLayoutBox::SetLeftMargin,
                 TLayoutBox::DefaultLeftMargin)
        .Integer("TopMargin", &TLayoutBox::TopMargin, &TLayoutBox::SetTopMargin,
                 TLayoutBox::DefaultTopMargin)
        .Integer("LineHeight", &TLayoutBox::LineHeight, &TLayoutBox::SetLineHeight,
                 TLayoutBox::DefaultLineHeight)
        .Event("OnWordClick", &TLayoutBox::OnWordClick)
        .Event("OnIconClick", &TLayoutBox::OnIconClick)
        .Event("FullBMPPathPrompt", &TLayoutBox::FullBMPPathPrompt)
        .Color("SelColor", &TLayoutBox::SelColor, &TLayoutBox::SetSelColor,
               TLayoutBox::DefaultSelColor)
        .Color("NonSelColor", &TLayoutBox::NonSelColor, &TLayoutBox::SetNonSelColor,
               TLayoutBox::DefaultNonSelColor)
        .Boolean("SelectEnable", &TLayoutBox::SelectEnable, &TLayoutBox::SetSelectEnable,
                 TLayoutBox::DefaultSelectEnable)
        .Boolean("ClickEnable", &TLayoutBox::ClickEnable, &TLayoutBox::SetClickEnable,
                 TLayoutBox::DefaultClickEnable)
        .Boolean("WordWrap", &TLayoutBox::WordWrap, &TLayoutBox::SetWordWrap,
                 TLayoutBox::DefaultWordWrap)
        .Enum<TWordBreaks>("WordBreaks", &TLayoutBox::WordBreaks, &TLayoutBox::SetWordBreaks,
                           {"wbSpaces", "wbDictionary"}, TLayoutBox::DefaultWordBreaks)
        .Enum<TBiDiMode>("BiDiMode", &TLayoutBox::BiDiMode, &TLayoutBox::SetBiDiMode,
                         {"bdLeftToRight", "bdRightToLeft", "bdAuto"}, TLayoutBox::DefaultBiDiMode);

    // Selected loads before the colours and SelectEnable, so on its own it changes nothing
    // on a new label; the stored Color and Transparent carry the selection instead.
    DeclareClass<TLayoutLabel, TLabel>("TLayoutLabel")
        .Creatable()
        .Boolean("Selected", &TLayoutLabel::Selected, &TLayoutLabel::SetSelected,
                 TLayoutLabel::DefaultSelected)
        .Color("SelColor", &TLayoutLabel::SelColor, &TLayoutLabel::SetSelColor,
               TLayoutLabel::DefaultSelColor)
        .Color("NonSelColor", &TLayoutLabel::NonSelColor, &TLayoutLabel::SetNonSelColor,
               TLayoutLabel::DefaultNonSelColor)
        .Boolean("SelectEnable", &TLayoutLabel::SelectEnable, &TLayoutLabel::SetSelectEnable,
                 TLayoutLabel::DefaultSelectEnable);

    // Kind has no declared default, so every icon stores it; reading it runs SetKind, which
    // loads the kind's picture (through the box's FullBMPPathPrompt when the icon sits on a
    // box) just as laying the icon out does. NumGlyphs keeps the speed button's declared
    // default 1, so an icon's 2 is written out.
    DeclareClass<TLayoutIcon, TSpeedButton>("TLayoutIcon")
        .Creatable()
        .Enum<TLayoutIconType>("Kind", &TLayoutIcon::Kind, &TLayoutIcon::SetKind,
                               {"Icon_Sound", "Icon_Hidden"})
        .Text("FileName", &TLayoutIcon::FileName, &TLayoutIcon::SetFileName, "");
}

} // namespace layout
