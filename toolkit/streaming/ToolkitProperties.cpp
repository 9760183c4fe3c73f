// The published properties of the toolkit's classes, one block per class, base classes
// first. A stored form lists a component's properties in this order.

#include <LayoutBox/PublishedProperties.h>

#include <LayoutBox/Bevel.h>
#include <LayoutBox/Button.h>
#include <LayoutBox/Controls.h>
#include <LayoutBox/Form.h>
#include <LayoutBox/Image.h>
#include <LayoutBox/Label.h>
#include <LayoutBox/Memo.h>
#include <LayoutBox/ScrollBox.h>
#include <LayoutBox/SpeedButton.h>
#include <LayoutBox/StringGrid.h>

namespace tk {

void RegisterToolkitClasses() {
    // Set before the first declaration, which comes back here through NewClassInfo.
    static bool started = false;
    if (started)
        return;
    started = true;

    DeclareClass<TComponent, void>("TComponent") //
        .Integer("Tag", &TComponent::Tag, &TComponent::SetTag, 0);

    DeclareClass<TControl, TComponent>("TControl")
        .Integer("Left", &TControl::Left, &TControl::SetLeft)
        .Integer("Top", &TControl::Top, &TControl::SetTop)
        .Integer("Width", &TControl::Width, &TControl::SetWidth)
        .Integer("Height", &TControl::Height, &TControl::SetHeight)
        .Color("Color", &TControl::Color, &TControl::SetColor, clBtnFace)
        .Boolean("Enabled", &TControl::Enabled, &TControl::SetEnabled, true)
        .Font("Font", &TControl::Font, &TControl::SetFont)
        .StoredWhen([](const TControl& c) { return !c.ParentFont(); })
        .Boolean("ParentFont", &TControl::ParentFont, &TControl::SetParentFont, true)
        .Boolean("Visible", &TControl::Visible, &TControl::SetVisible, true)
        .Event("OnClick", &TControl::OnClick)
        .Event("OnMouseDown", &TControl::OnMouseDown)
        .Event("OnMouseUp", &TControl::OnMouseUp);

    DeclareClass<TGraphicControl, TControl>("TGraphicControl");

    DeclareClass<TWinControl, TControl>("TWinControl") //
        .Integer("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder, -1);

    DeclareClass<TScrollBox, TWinControl>("TScrollBox") //
        .Creatable();

    DeclareClass<TLabel, TGraphicControl>("TLabel")
        .Creatable()
        .Text("Caption", &TLabel::Caption, &TLabel::SetCaption, "")
        .Boolean("AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize, true)
        .Boolean("ShowAccelChar", &TLabel::ShowAccelChar, &TLabel::SetShowAccelChar, true)
        .Boolean("Transparent", &TLabel::Transparent, &TLabel::SetTransparent, false);

    // A form has no parent to take a font from, so it always stores its own; it starts
    // hidden and is shown by the program, not by its stored form. PixelsPerInch and
    // TextHeight have no default: a form says what it was designed with.
    DeclareClass<TForm, TWinControl>("TForm")
        .Creatable()
        .Default("ParentFont", TFormValue::Bool(false))
        .Default("Visible", TFormValue::Bool(false))
        .Text("Caption", &TForm::Caption, &TForm::SetCaption, "")
        .Integer("PixelsPerInch", &TForm::PixelsPerInch, &TForm::SetPixelsPerInch)
        .Integer("TextHeight", &TForm::TextHeight, &TForm::SetTextHeight);

    DeclareClass<TMemo, TWinControl>("TMemo")
        .Creatable()
        .Default("Color", ColorValue(clWindow))
        .Strings(
            "Lines", [](auto& Memo) -> auto& { return Memo.Lines(); });

    DeclareClass<TButton, TWinControl>("TButton").Creatable().Text("Caption", &TButton::Caption,
                                                                   &TButton::SetCaption, "");

    // The glyph is a picture the program loads (a layout icon loads its own from its kind),
    // so it is not stored.
    DeclareClass<TSpeedButton, TGraphicControl>("TSpeedButton")
        .Creatable()
        .Integer("NumGlyphs", &TSpeedButton::NumGlyphs, &TSpeedButton::SetNumGlyphs, 1);

    DeclareClass<TBevel, TGraphicControl>("TBevel")
        .Creatable()
        .Enum<TBevelShape>("Shape", &TBevel::Shape, &TBevel::SetShape,
                           {"bsBox", "bsFrame", "bsTopLine", "bsBottomLine", "bsLeftLine",
                            "bsRightLine", "bsSpacer"},
                           TBevel::DefaultShape)
        .Enum<TBevelStyle>("Style", &TBevel::Style, &TBevel::SetStyle, {"bsLowered", "bsRaised"},
                           TBevel::DefaultStyle);

    // The picture is not stored either; AutoSize is, for the pictures loaded later.
    DeclareClass<TImage, TGraphicControl>("TImage").Creatable().Boolean(
        "AutoSize", &TImage::AutoSize, &TImage::SetAutoSize, TImage::DefaultAutoSize);

    // The counts come before the fixed counts, which must stay below them as the form
    // loads. Cell texts and sizes set per column or row are the program's data, not stored.
    DeclareClass<TStringGrid, TWinControl>("TStringGrid")
        .Creatable()
        .Default("Color", ColorValue(clWindow))
        .Integer("ColCount", &TStringGrid::ColCount, &TStringGrid::SetColCount, 5)
        .Integer("RowCount", &TStringGrid::RowCount, &TStringGrid::SetRowCount, 5)
        .Integer("FixedCols", &TStringGrid::FixedCols, &TStringGrid::SetFixedCols, 1)
        .Integer("FixedRows", &TStringGrid::FixedRows, &TStringGrid::SetFixedRows, 1)
        .Integer("DefaultColWidth", &TStringGrid::DefaultColWidth, &TStringGrid::SetDefaultColWidth,
                 64)
        .Integer("DefaultRowHeight", &TStringGrid::DefaultRowHeight,
                 &TStringGrid::SetDefaultRowHeight, 24)
        .Integer("GridLineWidth", &TStringGrid::GridLineWidth, &TStringGrid::SetGridLineWidth, 1)
        .Set<TGridOption>(
            "Options", &TStringGrid::Options, &TStringGrid::SetOptions,
            {"goFixedVertLine", "goFixedHorzLine", "goVertLine", "goHorzLine", "goRangeSelect",
             "goDrawFocusSelected", "goRowSizing", "goColSizing", "goRowMoving", "goColMoving",
             "goEditing", "goTabs", "goRowSelect", "goAlwaysShowEditor", "goThumbTracking"},
            TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect})
        .Color("FixedColor", &TStringGrid::FixedColor, &TStringGrid::SetFixedColor, clBtnFace)
        .Enum<TScrollStyle>("ScrollBars", &TStringGrid::ScrollBars, &TStringGrid::SetScrollBars,
                            {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"}, ssBoth);
}

} // namespace tk
