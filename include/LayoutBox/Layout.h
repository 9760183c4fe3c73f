// The layout box: a scroll box that lays out lines of markup as a page of child controls.
//
//     auto* box = new layout::TLayoutBox(form);
//     box->SetParent(form);
//     box->Lines().Add("Put your {fontcolor=red}text {fontcolor=n}here.");
//     box->OnWordClick = [](tk::TObject*, tk::TMouseButton, tk::TShiftState, int, int,
//                           const std::string& word) { /* ... */ };
//     box->BuildLayout();
#pragma once

#include "Accessible.h"
#include "Label.h"
#include "ScrollBox.h"
#include "SpeedButton.h"
#include "StringList.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tk {
class TControlCanvas;
class TPictureSet;
} // namespace tk

namespace layout {

enum TLayoutIconType { Icon_Sound = 0, Icon_Hidden = 1 };

using TWordClickEvent =
    std::function<void(tk::TObject* Sender, tk::TMouseButton Button, tk::TShiftState Shift, int X,
                       int Y, const std::string& TheWord)>;
using TIconClickEvent =
    std::function<void(tk::TObject* Sender, TLayoutIconType Kind, const std::string& FileName)>;
// The handler may replace FileName, typically by the bitmap's full path.
using TFullBMPPathEvent = std::function<void(tk::TObject* Sender, std::string& FileName)>;

// Where words end inside the text between two spaces. wbSpaces: nowhere, a word is all of it.
// wbDictionary: a token in a script written without spaces between words (Han, Hiragana,
// Katakana, Thai, Lao, Khmer, Myanmar) is cut into its words.
enum TWordBreaks { wbSpaces, wbDictionary };

// A host's own cut points for a token that wbDictionary cuts: the byte offsets inside Token at
// which one word ends and the next begins, in increasing order; std::nullopt leaves the token
// to ICU. Each piece becomes a word label as it stands. Offsets outside the token, out of
// order or inside a character keep the token whole.
//
//     box->OnWordCuts = [&dict](const std::string& token) -> std::optional<std::vector<int>> {
//         if (!dict.Knows(token))
//             return std::nullopt;               // ICU decides
//         return dict.LongestMatches(token);     // for "我们今天" perhaps {6}: 我们 | 今天
//     };
// The direction of each markup line, as a paragraph of the Unicode bidirectional algorithm.
// bdLeftToRight: every line is left to right and its words stand in the order written.
// bdRightToLeft: every line is a right-to-left paragraph. bdAuto: a line takes its direction
// from its first strong character, tags left out (a line with none is left to right). In a
// line that the algorithm runs on, the words of a row stand in its visual order, and a
// right-to-left row stands at the right.
enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdAuto };

using TWordCutEvent = std::function<std::optional<std::vector<int>>(const std::string& Token)>;

class TLayoutLabel;
class TLayoutPass;
class TReadingOrder;
class TRowContext;
class TPageText;
class TLayoutIcon;
struct TLayoutBoxState;

// Declares the published properties of TLayoutBox, TLayoutLabel and TLayoutIcon for the form reader
// and writer (tk::ReadComponentBinary and the like); call it once before reading a form that holds
// them. Safe to call more than once.
void RegisterLayoutClasses();

// Points in the pass at which OnLayoutStep is called, for tools and diagnostics.
enum class TLayoutStep {
    lsTag,     // a tag was dispatched (inside the line's exception scope)
    lsLineEnd, // a line's end-of-line step ran (outside it)
};

// What the pass has reached at a step. Pixels are box client coordinates.
struct TLayoutStepInfo {
    TLayoutStep Step = TLayoutStep::lsLineEnd;
    int Line = 0;          // index in Lines of the line being laid out
    std::string Tag;       // at lsTag: the tag's name as written, trimmed of spaces
    int CursorX = 0;       // left edge of the next item on the row
    int CursorY = 0;       // top of the current row
    int CurLineHeight = 0; // the row advance in force
    int TableRows = -1;    // rows captured by the open table, -1 while none is open
};
using TLayoutStepEvent = std::function<void(const TLayoutStepInfo& Info)>;
using TSelectionChangeEvent = std::function<void(TLayoutLabel* Label)>;

/// The layout box: a scroll box that lays Lines() of markup out as a page of child controls,
/// a label per word, rules, frames, pictures, icons and tables (see the README's Markup).
class TLayoutBox : public tk::TScrollBox, public tk::TAccessibleItems {
public:
    /// A box owned by AOwner (freed with it); with no owner the box is a widget of its own,
    /// Handle(), that a Qt layout or parent takes.
    explicit TLayoutBox(tk::TComponent* AOwner);
    /// Frees the page, the lines and the box's widget.
    ~TLayoutBox() override;
    /// "TLayoutBox", the name a stored form gives the class.
    const char* ClassName() const override { return "TLayoutBox"; }

    /// The source lines; owned by the box for its whole life.
    ///@{
    tk::TStringList& Lines() { return *FLines; }
    const tk::TStringList& Lines() const { return *FLines; }
    ///@}

    /// Frees every child control and lays Lines out anew.
    void BuildLayout();
    /// Frees every child control, the host's own included, newest first.
    void ClearLayout();

    /// Published properties, in declaration order, each a getter and a setter; a stored form holds
    /// them. Pixels are box client coordinates. LeftMargin and TopMargin: where rows start, from
    /// the left and the top; LineHeight: the row advance; OnWordClick, OnIconClick,
    /// FullBMPPathPrompt: the events (see TWordClickEvent, TIconClickEvent, TFullBMPPathEvent);
    /// SelColor and NonSelColor: a word label's background when selected and when not;
    /// SelectEnable: a press on a word toggles its selection; ClickEnable: a press raises
    /// OnWordClick.
    ///@{
    int LeftMargin() const { return FLeftMargin; }
    void SetLeftMargin(int Value); // ignored below 0
    int TopMargin() const { return FTopMargin; }
    void SetTopMargin(int Value); // ignored below 0
    int LineHeight() const { return FLineHeight; }
    void SetLineHeight(int Value); // ignored below the Height of the box's font
    tk::TEventSlot<TWordClickEvent> OnWordClick;
    tk::TEventSlot<TIconClickEvent> OnIconClick;
    tk::TEventSlot<TFullBMPPathEvent> FullBMPPathPrompt;
    tk::TColor SelColor() const { return FSelColor; }
    void SetSelColor(tk::TColor Value) { FSelColor = Value; }
    tk::TColor NonSelColor() const { return FNonSelColor; }
    void SetNonSelColor(tk::TColor Value) { FNonSelColor = Value; }
    bool SelectEnable() const { return FSelectEnable; }
    void SetSelectEnable(bool Value); // True also sets ClickEnable
    bool ClickEnable() const { return FClickEnable; }
    void SetClickEnable(bool Value) { FClickEnable = Value; }
    ///@}
    /// With WordWrap, rows break at the client width (beside the vertical scroll bar when the
    /// page needs one), and a new client width lays the page out again through Reflow once the
    /// resize settles. Takes effect at the next BuildLayout or Reflow.
    ///@{
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value) { FWordWrap = Value; }
    ///@}
    /// Takes effect at the next BuildLayout or Reflow.
    ///@{
    TWordBreaks WordBreaks() const { return FWordBreaks; }
    void SetWordBreaks(TWordBreaks Value) { FWordBreaks = Value; }
    ///@}
    /// Takes effect at the next BuildLayout or Reflow.
    ///@{
    TBiDiMode BiDiMode() const { return FBiDiMode; }
    void SetBiDiMode(TBiDiMode Value) { FBiDiMode = Value; }
    ///@}

    /// Declared defaults: a stored form leaves a property out when its value equals these.
    ///@{
    static constexpr int DefaultLeftMargin = 10;
    static constexpr int DefaultTopMargin = 5;
    static constexpr int DefaultLineHeight = 15;
    static constexpr tk::TColor DefaultSelColor = tk::clWhite;
    static constexpr tk::TColor DefaultNonSelColor = tk::clBtnFace;
    static constexpr bool DefaultSelectEnable = true;
    static constexpr bool DefaultClickEnable = false;
    static constexpr bool DefaultWordWrap = false;
    static constexpr TWordBreaks DefaultWordBreaks = wbSpaces;
    static constexpr TBiDiMode DefaultBiDiMode = bdLeftToRight;
    ///@}

    /// Lays Lines out again, as BuildLayout does, and gives the reader back the page as it was:
    /// which words are selected, which hidden texts are shown, the keyboard focus mark and the
    /// first item in view, at the same distance from the top of the view. Returns false when the
    /// new page's children are not the old page's (say, Lines changed since): nothing is given
    /// back then, and OnSelectionChange is called with null. Without a page laid out it does
    /// nothing and returns true.
    bool Reflow();

    /// Not published: called between the pass's steps when assigned.
    tk::TEventSlot<TLayoutStepEvent> OnLayoutStep;

    /// Not published: how many decoded pixels the pictures and icon glyphs of one page may
    /// hold. Each file is decoded once per pass (or per form read) and shared by every picture
    /// and icon that names it; a picture that would take the page past the budget reads as an
    /// unreadable file. Values below 0 are taken as 0, which allows no picture at all.
    ///@{
    long long PixelBudget() const { return FPixelBudget; }
    void SetPixelBudget(long long Value);
    ///@}
    /// 64 megapixels: 256 MiB at four bytes a pixel.
    static constexpr long long DefaultPixelBudget = 64LL * 1024 * 1024;
    /// Not published: under bdAuto, whether a line with no strong character is right to left
    /// (false: left to right). Takes effect at the next BuildLayout or Reflow.
    ///@{
    bool NeutralLinesRightToLeft() const { return FNeutralLinesRightToLeft; }
    void SetNeutralLinesRightToLeft(bool Value) { FNeutralLinesRightToLeft = Value; }
    ///@}
    /// Not published: called under wbDictionary for each token to be cut, when assigned.
    tk::TEventSlot<TWordCutEvent> OnWordCuts;
    /// Not published: called after a word label on this box was selected or deselected, by a
    /// press or by SetSelected, when assigned.
    tk::TEventSlot<TSelectionChangeEvent> OnSelectionChange;
    /// Not published: the colour a selected word's text is drawn in, over its SelColor; none
    /// (the default) draws it in its own colour, as the markup gave it.
    ///@{
    std::optional<tk::TColor> SelTextColor() const { return FSelTextColor; }
    void SetSelTextColor(std::optional<tk::TColor> Value);
    ///@}

    /// Element builders. Each creates its control(s) with the box as owner and parent, places
    /// them once at the given place and returns what a cursor moves by. (The pass builds its
    /// page through private twins of these that place along its rows.)
    ///@{
    int AddWordLabel(const std::string& Word, int Left, int Top, const tk::TFont& Font, int Group);
    void AddRule(int Left, int Right, int Top);
    void AddBoxFrame(int Top, int Bottom);
    ///@}
    /// Returns the rows the picture takes; a missing file's placeholder word takes none, and
    /// its width goes to *PlaceholderWidth (0 for an image), which the pass moves past.
    ///@{
    int AddPicture(const std::string& FileName, int X, int Y, int* PlaceholderWidth = nullptr);
    int AddTable(const tk::TStringList& Rows, int Cols, int Top, const tk::TFont& Font,
                 const std::string& Fixed, tk::TControlCanvas& Canvas);
    int AddSoundIcon(const std::string& FileName, int X, int Y);
    int AddHiddenText(const std::string& Text, int X, int Y, int Group, const tk::TFont& Font);
    ///@}
    /// Shows or hides every word label whose Tag is the group named by GroupText.
    void ToggleHiddenGroup(const std::string& GroupText);

    /// Ends the sharing of the glyphs that the form's icons loaded.
    void Loaded() override;

    /// What Ctrl+C copies: the selected words in reading order, one space between the words of
    /// a row and a line break between rows; with no word selected, the whole shown text of the
    /// page (a table's rows as lines, their cells separated by tabs).
    std::string SelectedText();
    /// Selects every word that may be selected, as Ctrl+A does, through each label's Selected
    /// rule; OnWordClick is not called.
    void SelectAll();
    /// The item that carries the keyboard focus mark: the one it last stood on while that is
    /// still shown, otherwise the first item in view; null when the box holds none.
    tk::TControl* FocusedItem();
    /// The colours of the focus mark's two rings around Item (the outer one also the focus
    /// frame's): black or white, whichever contrasts more with the page (outer) or with the
    /// item's own fill (inner).
    tk::TColor MarkOutlineColor(bool Inner, const tk::TControl* Item) const;
    /// One notch of the wheel scrolls three rows, at most INT_MAX pixels.
    ///@{
    int WheelScrollPixels() const override {
        return static_cast<int>(std::min<long long>(3LL * FLineHeight, INT_MAX));
    }
    ///@}

protected:
    /// A child joining, leaving, moving, shown or hidden (Children.cpp): the box keeps its
    /// hidden-text groups, reading order and picture names up to date and tells screen readers.
    /// The page's words join by a path of their own that does the work of ChildInserted and
    /// ChildBoundsChanged, which are final for that reason.
    ///@{
    void ChildInserted(tk::TControl* Child) final;
    void ChildRemoved(tk::TControl* Child) override;
    void ChildrenRemoved(std::span<tk::TControl* const> Children) override;
    void ChildTagChanged(tk::TControl* Child, int OldTag) override;
    void ChildBoundsChanged(tk::TControl* Child, const tk::TRect* Old) final;
    void ChildVisibleChanged(tk::TControl* Child) override;
    ///@}
    /// Keyboard and focus mark (Keyboard.cpp): a press moves the mark, which is drawn over the
    /// page once the keyboard is in use.
    ///@{
    void ChildPressing(tk::TControl* Child) override;
    void PaintOverlay(tk::TCanvas& Canvas, const tk::TRect& ContentRect) override;
    bool KeyDown(int Key, tk::TShiftState Shift) override;
    void FocusChanged(bool Focused, bool ByKeyboard) override;
    ///@}
    /// Word wrap (Reflow.cpp): a new client size lays the page out again once it settles.
    ///@{
    void ClientResized() override;
    void ClientSizeSettled() override;
    ///@}
    /// Screen readers (Accessibility.cpp): the shown items in reading order.
    ///@{
    int AccessibleCount() override;
    tk::TControl* AccessibleItemAt(int Index) override;
    int AccessibleIndexOf(tk::TControl* Item) override;
    tk::TAccessibleItem AccessibleDescribe(tk::TControl* Item) override;
    void AccessiblePress(tk::TControl* Item) override;
    tk::TControl* AccessibleFocus() override;
    bool AccessibleHasText() override { return true; }
    const std::u16string& AccessibleText() override;
    std::pair<int, int> AccessibleTextRange(tk::TControl* Item) override;
    tk::TControl* AccessibleItemAtOffset(int Offset) override;
    void AccessibleFocusItem(tk::TControl* Item) override;
    bool AccessibleFocusedCell(tk::TControl* Grid, int& Row, int& Col) override;
    ///@}

private:
    // The component's own classes reach the box's bookkeeping.
    // Marks the word label just added as cut from the same token as the one before it, so
    // that a copy joins the two without a space; only the pass's cut words pay for it.
    void JoinLastWord();
    friend class TLayoutIcon;
    friend class TLayoutLabel;
    friend class TLayoutPass;
    friend class TPassPictures;
    friend class TBiDiLine;
    // A word of a right-to-left line: placed as AddWordLabel does, but mirrored in the row's
    // page width, where a right-to-left row most likely shows it.
    int AddRightToLeftWord(const std::string& Word, TRowContext& Row, const tk::TFont& Font);
    // The pass's builders: each places its item where the pass's row says (the row may start
    // the next one first) and returns what the row's cursor moves by; rules, frames and tables
    // span the row's PageWidth.
    int AddWordLabel(std::string_view Word, TRowContext& Row, const tk::TFont& Font);
    void AddBoxFrame(int Top, int Bottom, int PageWidth);
    int AddPicture(const std::string& FileName, TRowContext& Row, int* PlaceholderWidth);
    int AddTable(const tk::TStringList& Rows, int Cols, int Top, const tk::TFont& Font,
                 const std::string& Fixed, tk::TControlCanvas& Canvas, int PageWidth);
    int AddSoundIcon(const std::string& FileName, TRowContext& Row);
    int AddHiddenText(const std::string& Text, TRowContext& Row, int Group, const tk::TFont& Font);
    // The builders' one body each, with or without a row.
    int PlacePicture(const std::string& FileName, int X, int Y, TRowContext* Row,
                     int* PlaceholderWidth);
    int PlaceSoundIcon(const std::string& FileName, int X, int Y, TRowContext* Row);
    int PlaceHiddenText(const std::string& Text, int X, int Y, TRowContext* Row, int Group,
                        const tk::TFont& Font);
    // A word label of the group, measured and placed at (Left, Top) in Font but not yet on
    // the box: every label of a page is made this way, whole before it joins.
    TLayoutLabel* PrepareLabel(std::string_view Word, int Left, int Top, const tk::TFont& Font,
                               int Group);
    // Makes a label of group 0 from PrepareLabel the newest child: what SetParent does, with
    // the work of the box's ChildInserted and ChildBoundsChanged, in one path.
    void AdoptWord(TLayoutLabel* Label);
    // Group bookkeeping (Children.cpp).
    void LeaveGroup(tk::TControl* Child, int Group);
    bool GroupShown(const std::string& GroupText) const;
    void FlipHiddenGroup(const std::string& GroupText);
    // Runs Change, which shows or hides words of Group, and tells screen readers what text
    // came or went and that the group's icon has a new name.
    void ChangeShownText(int Group, const std::function<void()>& Change);
    // The hidden-text icon of a group, or null.
    TLayoutIcon* GroupIcon(int Group);
    // A picture or glyph file, decoded once per pass or form read within the pixel budget;
    // raises EInvalidGraphic when the file reads as unreadable.
    tk::TBitmap LoadPicture(const std::string& FileName);
    // The items in reading order, made on first use and dropped when children change.
    TReadingOrder& Order();
    void ChildrenChanged();
    [[gnu::noinline]] void DropOrder();
    // The page's text for screen readers, made on first use, dropped with the order and
    // whenever an item shows or hides (Accessibility.cpp).
    TPageText& PageText();
    // Keyboard steps (Keyboard.cpp): words and icons take keys; the mark, the view, a press.
    static bool TakesKeys(const tk::TControl* Item);
    tk::TControl* FirstInView();
    // The mark to Item; on a table, to its cell (Row, Col), clamped to the table.
    void MoveMark(tk::TControl* Item, int Row = 0, int Col = 0);
    // The table's cell mark drawn while the mark is on it and in use, taken off otherwise.
    void UpdateCellMark();
    // Where a key moves a mark that stands on a cell of a table: true when it stays in it.
    bool MoveInTable(int Key);
    void ScrollIntoView(const tk::TControl* Item);
    void PressItem(tk::TControl* Item, tk::TShiftState Shift);
    void UpdateTabStop();
    // Whether the item stands in a right-to-left row, where Left and Right swap.
    bool RightToLeftRow(const tk::TControl* Item) const;

    // Everything but the published properties (private/LayoutBoxState.h).
    std::unique_ptr<TLayoutBoxState> FState;
    // The properties.
    std::unique_ptr<tk::TStringList> FLines;
    int FLeftMargin = 0;
    int FTopMargin = 0;
    int FLineHeight = 0;
    tk::TColor FSelColor = 0;
    tk::TColor FNonSelColor = 0;
    bool FSelectEnable = false;
    bool FClickEnable = false;
    bool FWordWrap = false;
    long long FPixelBudget = DefaultPixelBudget;
    TWordBreaks FWordBreaks = DefaultWordBreaks;
    std::optional<tk::TColor> FSelTextColor;
    TBiDiMode FBiDiMode = DefaultBiDiMode;
    bool FNeutralLinesRightToLeft = false;
};

// A word of the page: shows the word ("_" as spaces) in the style it was laid out in, toggles
// its selection on a press and reports the press through the box's OnWordClick.
class TLayoutLabel : public tk::TLabel {
public:
    explicit TLayoutLabel(tk::TComponent* AOwner);
    const char* ClassName() const override { return "TLayoutLabel"; }

    ~TLayoutLabel() override {
        if (ColourNumber() == OwnColours) [[unlikely]]
            ForgetColours();
    }

    void SetupLabel(tk::TWinControl* AParent, const std::string& Text, tk::TColor ASelColor,
                    tk::TColor ANonSelColor, bool ASelectEnable);

    // Published properties.
    // Selected is derived: opaque and showing SelColor.
    bool Selected() const;
    void SetSelected(bool Value);
    tk::TColor SelColor() const { return ColourNumber() == 0 ? DefaultSelColor : Colours().first; }
    void SetSelColor(tk::TColor Value) { SetColours(Value, NonSelColor()); }
    tk::TColor NonSelColor() const {
        return ColourNumber() == 0 ? DefaultNonSelColor : Colours().second;
    }
    void SetNonSelColor(tk::TColor Value) { SetColours(SelColor(), Value); }
    bool SelectEnable() const { return HasFlag(flSelectEnable); }
    void SetSelectEnable(bool Value) { SetFlag(flSelectEnable, Value); }

    static constexpr bool DefaultSelected = false;
    static constexpr tk::TColor DefaultSelColor = tk::clWhite;
    static constexpr tk::TColor DefaultNonSelColor = tk::clBtnFace;
    static constexpr bool DefaultSelectEnable = false;

    void HandleClick() override;
    void HandlePress(tk::TMouseButton Button, tk::TShiftState Shift, int X, int Y) override;
    // A selected word on a box with a SelTextColor is drawn in that colour.
    void Paint(tk::TCanvas& Canvas) override;

    // A page holds a label per word: they come from a pool of blocks rather than one heap
    // allocation each. Any label may still be freed on its own, at any time.
    static void* operator new(std::size_t Size);
    static void operator delete(void* Pointer, std::size_t Size) noexcept;

private:
    friend class TLayoutBox;
    friend class TPageText;
    // A word of Box's page in Font, set up by the box's builder.
    TLayoutLabel(TLayoutBox& Box, const tk::TFont& Font);
    friend class TBiDiLine;
    friend class TReadingOrder;
    // The label's flags and colours live in the control's class flags, above the label's own,
    // so that a word takes no byte of its own for them.
    // flJoinsPrevious: cut from the same token as the label before it, which it touches, so
    // copied text joins the two without a space. flReordered: its row was put in visual order,
    // and it reads in the order made; flRightToLeftRow: that row is right to left.
    enum : std::uint16_t {
        flSelectEnable = FirstFreeFlag,
        flJoinsPrevious = FirstFreeFlag << 1,
        flReordered = FirstFreeFlag << 2,
        flRightToLeftRow = FirstFreeFlag << 3,
    };
    bool HasFlag(std::uint16_t Flag) const { return FClassFlags & Flag; }
    void SetFlag(std::uint16_t Flag, bool On) { SetClassFlag(Flag, On); }
    // The colours, SelColor and NonSelColor, by number in the bits above the flags: 0 is the
    // declared defaults, which nearly every box keeps; other pairs are numbered in a table
    // shared by every label as they come up, and a label whose pair finds no number left
    // keeps it in a table by its address (OwnColours).
    static constexpr int ColourShift = 7;
    static constexpr unsigned OwnColours = 0x1FF;
    static_assert((FirstFreeFlag << 4) <= (1u << ColourShift) &&
                  (OwnColours << ColourShift) <= 0xFFFF);
    unsigned ColourNumber() const { return FClassFlags >> ColourShift; }
    std::pair<tk::TColor, tk::TColor> Colours() const;
    void SetColours(tk::TColor ASelColor, tk::TColor ANonSelColor);
    void ForgetColours() noexcept;
};

// A small button in a row of text. A sound icon reports its file name through the box's
// OnIconClick; a hidden-text icon shows and hides the labels of its group. Its picture is the
// bitmap "sound" or "help", looked for through the box's FullBMPPathPrompt.
class TLayoutIcon : public tk::TSpeedButton {
public:
    explicit TLayoutIcon(tk::TComponent* AOwner);
    const char* ClassName() const override { return "TLayoutIcon"; }

    // Parent first (the picture is looked for only on a layout box), then the kind, then the
    // file name.
    void SetupIcon(tk::TWinControl* AParent, TLayoutIconType AKind, const std::string& AFileName);

    // Published properties. Kind has no declared default, so a stored form always holds it.
    TLayoutIconType Kind() const { return FKind; }
    // Looks for the kind's picture and loads it, on every write, the same kind included.
    // Raises what loading the picture or the host's handler raises.
    void SetKind(TLayoutIconType Value);
    // A sound icon's file name, or a hidden-text icon's group number as decimal text.
    const std::string& FileName() const { return FFileName; }
    void SetFileName(const std::string& Value) { FFileName = Value; }

    void HandleClick() override;

private:
    std::string FFileName;
    TLayoutIconType FKind = Icon_Sound;
};

} // namespace layout
