// The published properties of the toolkit's classes, one block per class, base classes
// first. A stored form lists a component's properties in this order.

#include "Published.h"

#include "Controls.h"
#include "Label.h"
#include "ScrollBox.h"

namespace tk {

void RegisterToolkitClasses() {
    // Set before the first declaration, which comes back here through NewClassInfo.
    static bool started = false;
    if (started)
        return;
    started = true;

    // The second template argument names the base class; bases are declared before the classes
    // built on them.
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
}

} // namespace tk
