// The layout box: its properties, and BuildLayout, which hands the lines to a pass
// (LayoutPass.cpp).

#include "Layout.h"
#include "LayoutPass.h"
#include "ReadingOrder.h"

#include "Classes.h"

namespace layout {

using namespace tk;

TLayoutBox::TLayoutBox(TComponent* AOwner) : TScrollBox(AOwner) {
    SetTopMargin(5);
    SetLeftMargin(10);
    SetLineHeight(16);
    SetSelectEnable(true);
    FNonSelColor = clBtnFace;
    FSelColor = clWhite;
    FLines = std::make_unique<TStringList>();
    RegisterAccessibleItems();
}

TLayoutBox::~TLayoutBox() {
    FLines.reset();
    ClearLayout();
}

void TLayoutBox::SetLeftMargin(int Value) {
    if (Value >= 0)
        FLeftMargin = Value;
}

void TLayoutBox::SetTopMargin(int Value) {
    if (Value >= 0)
        FTopMargin = Value;
}

void TLayoutBox::SetLineHeight(int Value) {
    // A font given in points has a negative Height, so every value from it upwards passes.
    if (Value >= Font().Height())
        FLineHeight = Value;
}

void TLayoutBox::SetSelectEnable(bool Value) {
    FSelectEnable = Value;
    if (Value)
        FClickEnable = true;
}

void TLayoutBox::ClearLayout() {
    // Newest first: each child leaves the end of the box's lists, so this is linear.
    while (ControlCount() > 0)
        delete Controls(ControlCount() - 1);
    UpdateTabStop();
}

void TLayoutBox::BuildLayout() {
    ClearLayout();
    // The pass's canvases and an unclosed table's rows go with it, on every way out.
    TLayoutPass(*this).Run(*FLines);
    UpdateTabStop();
    // The mark's item is gone: it goes to the first item in view, shown at once when the box
    // has the focus.
    if (Focused())
        MoveMark(FirstInView());
}

} // namespace layout
