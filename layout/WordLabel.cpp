// The word label and its builder.

#include <LayoutBox/Layout.h>

#include "LabelPool.h"
#include "LayoutBoxState.h"
#include "RowContext.h"
#include "Saturate.h"

#include <LayoutBox/TextUtil.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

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

using TColourPair = std::pair<TColor, TColor>;

// The numbered colour pairs; number 0, the defaults, is never looked up here. Never destroyed:
// labels freed while the program ends still read theirs.
std::vector<TColourPair>& NumberedColours() {
    static auto* pairs = new std::vector<TColourPair>(1);
    return *pairs;
}

// The pairs of the labels that found no number left (TLayoutLabel::OwnColours).
std::unordered_map<const TLayoutLabel*, TColourPair>& OwnColourPairs() {
    static auto* pairs = new std::unordered_map<const TLayoutLabel*, TColourPair>;
    return *pairs;
}
} // namespace

std::pair<TColor, TColor> TLayoutLabel::Colours() const {
    const unsigned n = ColourNumber();
    if (n == 0)
        return {DefaultSelColor, DefaultNonSelColor};
    if (n == OwnColours)
        return OwnColourPairs().at(this);
    return NumberedColours()[n];
}

void TLayoutLabel::SetColours(TColor ASelColor, TColor ANonSelColor) {
    unsigned n = 0;
    if (ASelColor != DefaultSelColor || ANonSelColor != DefaultNonSelColor) {
        // A page's labels mostly take the pair of the label before.
        static unsigned last = 0;
        auto& pairs = NumberedColours();
        const TColourPair pair{ASelColor, ANonSelColor};
        if (last != 0 && pairs[last] == pair) {
            n = last;
        } else {
            const auto it = std::find(pairs.begin() + 1, pairs.end(), pair);
            if (it != pairs.end()) {
                n = static_cast<unsigned>(it - pairs.begin());
            } else if (pairs.size() < OwnColours) {
                n = static_cast<unsigned>(pairs.size());
                pairs.push_back(pair);
            } else {
                n = OwnColours;
            }
            if (n != OwnColours)
                last = n;
        }
        if (n == OwnColours) {
            OwnColourPairs()[this] = pair;
        }
    }
    if (ColourNumber() == OwnColours && n != OwnColours)
        ForgetColours();
    FClassFlags =
        static_cast<std::uint16_t>((FClassFlags & ((1u << ColourShift) - 1)) | (n << ColourShift));
}

void TLayoutLabel::ForgetColours() noexcept {
    OwnColourPairs().erase(this);
}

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
TLayoutLabel::TLayoutLabel(TComponent* AOwner) : TLabel(AOwner) {}

TLayoutLabel::TLayoutLabel(TLayoutBox& Box, const TFont& Font)
    : TLabel(&Box, TMeasureLater{}, Font) {
    if (Box.FSelectEnable)
        FClassFlags |= flSelectEnable;
    if (Box.FSelColor != DefaultSelColor || Box.FNonSelColor != DefaultNonSelColor) [[unlikely]]
        SetColours(Box.FSelColor, Box.FNonSelColor);
}

void TLayoutLabel::SetupLabel(TWinControl* AParent, const std::string& Text, TColor ASelColor,
                              TColor ANonSelColor, bool ASelectEnable) {
    if (AParent)
        SetParent(AParent);
    SetColours(ASelColor, ANonSelColor);
    WithCaption(Text, [this](std::string_view Caption) { SetCaption(Caption); });
    SetFlag(flSelectEnable, ASelectEnable);
    SetColor(ANonSelColor);
    SetTransparent(true);
}

bool TLayoutLabel::Selected() const {
    return !Transparent() && Color() == SelColor();
}

void TLayoutLabel::SetSelected(bool Value) {
    if (!SelectEnable() || Value == Selected())
        return;
    if (Value) {
        SetTransparent(false);
        SetColor(SelColor());
    } else {
        SetTransparent(true);
        SetColor(NonSelColor());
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
    if (!Transparent() && Color() == SelColor())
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
    handler(this, Button, Shift, X, Y, textutil::CleanText(std::string(Caption()), 2));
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
