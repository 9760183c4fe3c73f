// The word label and its builder.

#include <LayoutBox/Layout.h>

#include "LabelPool.h"
#include "LayoutBoxState.h"
#include "RowContext.h"
#include "Saturate.h"

#include <LayoutBox/TextUtil.h>

#include <algorithm>

namespace layout {

using namespace tk;

namespace {
// The one place where a word's "_" becomes a space: calls Use with the caption the word shows,
// copying the word only when it holds a "_".
template <typename F>
[[gnu::always_inline]] inline void WithCaption(std::string_view Word, F&& Use) {
    if (!textutil::HasChar(Word, '_'))
        Use(Word);
    else
        Use(std::string_view(textutil::ReplaceChar(std::string(Word), '_', ' ')));
}
} // namespace

// Here rather than beside the pool, so that the page's builders take a slot in line.
void* TLayoutLabel::operator new(std::size_t Size) {
    // A class derived from the label may be larger: it goes to the heap.
    if (Size != sizeof(TLayoutLabel))
        return ::operator new(Size);
    return TheLabelPool().Allocate();
}

// The colours start at their declared defaults: a stored form leaves a colour out when it
// equals them, so a label read from a form must start there to get them back. The builders
// set them again through SetupLabel.
TLayoutLabel::TLayoutLabel(TComponent* AOwner)
    : TLabel(AOwner), FSelColor(DefaultSelColor), FNonSelColor(DefaultNonSelColor) {}

TLayoutLabel::TLayoutLabel(TLayoutBox& Box, const TFont& Font)
    : TLabel(&Box, TMeasureLater{}, Font), FFlags(Box.FSelectEnable ? flSelectEnable : 0),
      FSelColor(Box.FSelColor), FNonSelColor(Box.FNonSelColor) {}

void TLayoutLabel::SetupLabel(TWinControl* AParent, const std::string& Text, TColor ASelColor,
                              TColor ANonSelColor, bool ASelectEnable) {
    if (AParent)
        SetParent(AParent);
    FSelColor = ASelColor;
    FNonSelColor = ANonSelColor;
    WithCaption(Text, [this](std::string_view Caption) { SetCaption(std::string(Caption)); });
    SetFlag(flSelectEnable, ASelectEnable);
    SetColor(FNonSelColor);
    SetTransparent(true);
}

bool TLayoutLabel::Selected() const {
    return !Transparent() && Color() == FSelColor;
}

void TLayoutLabel::SetSelected(bool Value) {
    if (!SelectEnable() || Value == Selected())
        return;
    if (Value) {
        SetTransparent(false);
        SetColor(FSelColor);
    } else {
        SetTransparent(true);
        SetColor(FNonSelColor);
    }
    if (AccessibilityActive())
        if (auto* box = dynamic_cast<TLayoutBox*>(Parent()))
            NotifyAccessible(*box, this, aeSelection);
    // From a copy: the handler may free the label or the box.
    if (auto* box = dynamic_cast<TLayoutBox*>(Parent()))
        if (const TSelectionChangeEvent handler = box->OnSelectionChange)
            handler(this);
}

void TLayoutLabel::Paint(TCanvas& Canvas) {
    if (!Transparent() && Color() == FSelColor)
        if (auto* box = dynamic_cast<TLayoutBox*>(Parent()); box && box->FSelTextColor) {
            Canvas.FillRect(0, 0, Width(), Height(), Color());
            TFont font = Font();
            font.SetColor(*box->FSelTextColor);
            Canvas.TextOut(0, 0, Caption(), font, ShowAccelChar());
            return;
        }
    TLabel::Paint(Canvas);
}

void TLayoutBox::SetSelTextColor(std::optional<TColor> Value) {
    if (Value == FSelTextColor)
        return;
    FSelTextColor = Value;
    Invalidate();
}

void TLayoutLabel::HandleClick() {
    // The base step, which raises OnClick, is not run.
    if (SelectEnable())
        SetSelected(!Selected());
}

void TLayoutLabel::HandlePress(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // The base step, which raises OnMouseDown, is not run. A selection handler may free the
    // label.
    TComponentRef<TLayoutLabel> self(this);
    HandleClick();
    if (!self)
        return;
    auto* box = dynamic_cast<TLayoutBox*>(Parent());
    if (!box)
        return;
    if (Tag() > 0) {
        box->ChangeShownText(Tag(), [this] { SetVisible(!Visible()); });
        return;
    }
    if (!box->ClickEnable() || (Button != mbLeft && Button != mbRight) || !box->OnWordClick)
        return;
    // The handler may free this label or the box itself (say, by laying the page out
    // again): it runs from a copy, and nothing here is touched after it returns.
    const TWordClickEvent handler = box->OnWordClick;
    handler(this, Button, Shift, X, Y, textutil::CleanText(Caption(), 2));
}

// Hidden from symbol interposition, so that AddWordLabel can fold it in under -fPIC.
[[gnu::visibility("hidden")]] TLayoutLabel*
TLayoutBox::PrepareLabel(std::string_view Word, int Left, int Top, const TFont& Font, int Group) {
    auto* label = new TLayoutLabel(*this, Font);
    // The label is made whole before it joins the box, so that the box indexes and repaints
    // it once, where it ends up; the result is the same as setting it up on the box.
    WithCaption(Word, [&](std::string_view Caption) { label->Prepare(Font, Caption, Left, Top); });
    label->PresetLook(FNonSelColor, true);
    label->SetTag(Group);
    return label;
}

void TLayoutBox::AdoptWord(TLayoutLabel* Label) {
    AppendWindowless(Label);
    WindowlessChildAdded(Label->BoundsRect());
    if (FState->FOrder) [[unlikely]] // ChildrenChanged, in line
        DropOrder();
}

int TLayoutBox::AddWordLabel(const std::string& Word, int Left, int Top, const TFont& Font,
                             int Group) {
    TLayoutLabel* label = PrepareLabel(Word, Left, Top, Font, Group);
    label->SetParent(this);
    return label->Width();
}

// A word of the page is the pass's hottest path: PrepareLabel and the label's constructor are
// folded in here rather than called (docs/performance.md).
[[gnu::flatten]] int TLayoutBox::AddWordLabel(std::string_view Word, TRowContext& Row,
                                              const TFont& Font) {
    TLayoutLabel* label = PrepareLabel(Word, Row.X, Row.Top, Font, 0);
    // Measured and not yet on the box: a wrapping row may still send it to the next row.
    if (Row.Wraps()) {
        const int x = Row.X, y = Row.Top;
        Row.Place(label->Width());
        if (x != Row.X || y != Row.Top)
            label->PresetBounds(Row.X, Row.Top, label->Width(), label->Height());
    }
    AdoptWord(label);
    return label->Width();
}

int TLayoutBox::AddRightToLeftWord(const std::string& Word, TRowContext& Row, const TFont& Font) {
    TLayoutLabel* label = PrepareLabel(Word, Row.X, Row.Top, Font, 0);
    Row.Place(label->Width());
    // Mirrored, the row's items stand where a right-to-left row that fits shows them, and the
    // row's end moves none of them.
    const int x = Row.MirrorWidth > 0
                      ? Advance(Row.MirrorWidth, -static_cast<long long>(Row.X) - label->Width())
                      : Row.X;
    label->PresetBounds(x, Row.Top, label->Width(), label->Height());
    AdoptWord(label);
    return label->Width();
}

void TLayoutBox::JoinLastWord() {
    // AddWordLabel appends the label to the children: the word just added is the last one.
    static_cast<TLayoutLabel*>(Controls(ControlCount() - 1))
        ->SetFlag(TLayoutLabel::flJoinsPrevious, true);
}

} // namespace layout
