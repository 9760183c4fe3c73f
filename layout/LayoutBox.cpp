// The layout box: its properties, and BuildLayout, which hands the lines to a pass
// (LayoutPass.cpp).

#include <LayoutBox/Layout.h>

#include "LayoutBoxState.h"
#include "LayoutPass.h"
#include "ReadingOrder.h"

#include <LayoutBox/Component.h>
#include <LayoutBox/StringList.h>

#include <algorithm>
#include <utility>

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
    FState = std::make_unique<TLayoutBoxState>();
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

void TLayoutBox::SetPixelBudget(long long Value) {
    FPixelBudget = std::max(0LL, Value);
}

// Gives the box a picture set of its own for one pass; a pass started from inside another (by
// a handler) gets its own, and the outer one has its set back when the inner one ends.
class TPassPictures {
public:
    explicit TPassPictures(TLayoutBox& Box)
        : FBox(Box), FOuter(std::exchange(Box.FState->FPictures,
                                          std::make_unique<TPictureSet>(Box.FPixelBudget))) {
        ++FBox.FState->FPassDepth;
    }
    ~TPassPictures() {
        --FBox.FState->FPassDepth;
        FBox.FState->FPictures = std::move(FOuter);
    }
    TPassPictures(const TPassPictures&) = delete;
    TPassPictures& operator=(const TPassPictures&) = delete;

private:
    TLayoutBox& FBox;
    std::unique_ptr<TPictureSet> FOuter;
};

TBitmap TLayoutBox::LoadPicture(const std::string& FileName) {
    if (FState->FPassDepth == 0 && !Loading())
        FState->FPictures.reset(); // what a form read that failed before its end left behind
    if (FState->FPictures)
        return FState->FPictures->Load(FileName);
    if (Loading()) {
        FState->FPictures = std::make_unique<TPictureSet>(FPixelBudget);
        return FState->FPictures->Load(FileName);
    }
    return TPictureSet(FPixelBudget).Load(FileName);
}

void TLayoutBox::Loaded() {
    TScrollBox::Loaded();
    if (FState->FPassDepth == 0)
        FState->FPictures.reset();
}

void TLayoutBox::SetSelectEnable(bool Value) {
    FSelectEnable = Value;
    if (Value)
        FClickEnable = true;
}

void TLayoutBox::ClearLayout() {
    FState->FLaidOut = false;
    FState->FWrappedWidth = -1;
    FreeControls();
    UpdateTabStop();
}

void TLayoutBox::BuildLayout() {
    // A page too tall for the box is as tall or taller at a width and height no larger: rows
    // that break earlier are never fewer. Reflow then goes beside the bar at once.
    const bool tallBefore = FState->FReflowing && FState->FWrappedWidth >= 0 &&
                            !FState->FWrappedFits && FullClientWidth() <= FState->FWrappedWidth &&
                            FullClientHeight() <= FState->FWrappedHeight;
    // The page is repainted once, when it is whole.
    HoldPaint();
    struct TRelease {
        TLayoutBox& Box;
        ~TRelease() { Box.ReleasePaint(); }
    } release{*this};
    ClearLayout();
    // Every picture and glyph file of the pass is decoded once, shared, and let go at its end.
    TPassPictures pictures(*this);
    // The pass's canvases and an unclosed table's rows go with it, on every way out.
    if (!FWordWrap) {
        TLayoutPass(*this).Run(*FLines);
    } else {
        // The whole client width first; a page that turns out taller than the box stops there
        // and is laid out again beside the vertical scroll bar it needs.
        const int width = FullClientWidth();
        const int height = FullClientHeight();
        bool fits = false;
        if (!tallBefore) {
            TLayoutPass pass(*this);
            pass.WrapAt(width, height, HorzScrollBarHeight());
            fits = pass.Run(*FLines);
        }
        if (!fits) {
            ClearLayout();
            TLayoutPass pass(*this);
            pass.WrapAt(width - VertScrollBarWidth());
            pass.Run(*FLines);
        }
        FState->FWrappedWidth = width;
        FState->FWrappedHeight = height;
        FState->FWrappedFits = fits;
    }
    FState->FLaidOut = true;
    UpdateTabStop();
    // The mark's item is gone: it goes to the first item in view, shown at once when the box
    // has the focus.
    if (Focused())
        MoveMark(FirstInView());
}

} // namespace layout
