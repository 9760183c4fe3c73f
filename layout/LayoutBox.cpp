// The layout box and its pass.
//
//   BuildLayout
//     ClearLayout                     free every child control, newest first
//     set up TLayoutState             canvases, cursor at the margins, row advance
//     for each line of Lines          LayOutLine:
//       a, b  the line text           line + " ", "  " in front while a box is open
//       c     CaptureTableRow         (Table.cpp) while a table is open; a taken line skips d
//       d     character loop         (inside the line's exception scope)
//               "{"                   cut out the tag -> DispatchTag (Tags.cpp)
//                                       -> style tags, or a builder: AddRule, AddBoxFrame,
//                                          AddPicture (DrawnElements.cpp), AddSoundIcon,
//                                          AddHiddenText (Icons.cpp), AddTable (Table.cpp)
//               " " or "|"            end the word -> AddWordLabel (WordLabel.cpp)
//               anything else         collect into the word
//       e     end of line             next row, cursor back to the left margin
//     the state goes                  canvases and an open table's rows with it

#include "Layout.h"
#include "LayoutState.h"

#include "TextUtil.h"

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
        : FBox(Box),
          FOuter(std::exchange(Box.FPictures, std::make_unique<TPictureSet>(Box.FPixelBudget))) {
        ++FBox.FPassDepth;
    }
    ~TPassPictures() {
        --FBox.FPassDepth;
        FBox.FPictures = std::move(FOuter);
    }
    TPassPictures(const TPassPictures&) = delete;
    TPassPictures& operator=(const TPassPictures&) = delete;

private:
    TLayoutBox& FBox;
    std::unique_ptr<TPictureSet> FOuter;
};

TBitmap TLayoutBox::LoadPicture(const std::string& FileName) {
    if (FPassDepth == 0 && !Loading())
        FPictures.reset(); // what a form read that failed before its end left behind
    if (FPictures)
        return FPictures->Load(FileName);
    if (Loading()) {
        FPictures = std::make_unique<TPictureSet>(FPixelBudget);
        return FPictures->Load(FileName);
    }
    return TPictureSet(FPixelBudget).Load(FileName);
}

void TLayoutBox::Loaded() {
    TScrollBox::Loaded();
    if (FPassDepth == 0)
        FPictures.reset();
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
}

void TLayoutBox::BuildLayout() {
    ClearLayout();
    // Every picture and glyph file of the pass is decoded once, shared, and let go at its end.
    TPassPictures pictures(*this);

    TLayoutState state;
    state.Box = this;
    state.TextCanvas = std::make_unique<TControlCanvas>(this);
    state.BaseCanvas = std::make_unique<TControlCanvas>(this);
    state.BaseCanvas->Font().Assign(Font());
    state.TextCanvas->Font().Assign(Font());
    state.AdvanceLine = true;
    state.CursorY = Advance(FTopMargin, 0);
    state.CursorX = Advance(FLeftMargin, 0);
    state.CurLineHeight = FLineHeight;

    const int count = FLines->Count();
    for (int i = 0; i < count; ++i)
        LayOutLine(state, FLines->Strings(i));
    // The state's canvases and an unclosed table's rows go with it, on every way out.
}

void TLayoutBox::LayOutLine(TLayoutState& S, const std::string& Source) {
    // a, b. Texts have no length cap, so the appended space always ends the last word.
    S.LineText = S.BoxTop != 0 ? "  " + Source + " " : Source + " ";
    S.CharPos = 1;
    S.WordText.clear();

    // c.
    const bool captured = S.InTable && CaptureTableRow(S);

    // d.
    if (!captured) {
        try {
            const int length = static_cast<int>(S.LineText.size());
            while (S.CharPos <= length) {
                const char c = S.LineText[S.CharPos - 1];
                if (c == '{') {
                    std::string tag;
                    ++S.CharPos;
                    while (S.CharPos <= length && S.LineText[S.CharPos - 1] != '}') {
                        tag += S.LineText[S.CharPos - 1];
                        ++S.CharPos;
                    }
                    S.TagName = textutil::CleanText(textutil::ItemAt(tag, 3, 1), 1);
                    S.TagValue = textutil::ItemAt(tag, 3, 2);
                    DispatchTag(S);
                    if (OnLayoutStep)
                        OnLayoutStep(S, TLayoutStep::lsTag);
                    // One space after a tag is skipped and adds no width.
                    if (S.CharPos + 1 <= length && S.LineText[S.CharPos] == ' ')
                        ++S.CharPos;
                } else if (c == '|' || (c == ' ' && !S.WordText.empty())) {
                    if (!S.WordText.empty())
                        S.CursorX =
                            Advance(S.CursorX, AddWordLabel(S.WordText, S.CursorX, S.CursorY,
                                                            S.TextCanvas->Font(), 0));
                    if (c == ' ')
                        S.CursorX = Advance(S.CursorX, S.TextCanvas->TextWidth(" "));
                    S.WordText.clear();
                } else if (c == ' ') {
                    S.CursorX = Advance(S.CursorX, S.TextCanvas->TextWidth(" "));
                } else {
                    S.WordText += c;
                }
                ++S.CharPos;
            }
            // A word still being collected when the line runs out (the appended space was the
            // one skipped after a tag, as in 'abc{nonewline}') is laid out, not lost.
            if (!S.WordText.empty()) {
                S.CursorX = Advance(S.CursorX, AddWordLabel(S.WordText, S.CursorX, S.CursorY,
                                                            S.TextCanvas->Font(), 0));
                S.WordText.clear();
            }
        } catch (...) {
            // The rest of the line is abandoned; what was placed stays, and the state keeps
            // the values it had. The word being collected is lost.
        }
    }

    // e.
    if (S.AdvanceLine)
        S.CursorY = Advance(S.CursorY, S.CurLineHeight);
    S.AdvanceLine = true;
    S.CursorX = Advance(FLeftMargin, 0);
    if (OnLayoutStep)
        OnLayoutStep(S, TLayoutStep::lsLineEnd);
}

} // namespace layout
