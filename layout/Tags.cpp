// The tags: one table of names in their fixed order, and what each tag does. Style and flow
// tags change the pass's state; element tags call a builder of the box and move the cursor by
// what it returns.

#include "LayoutPass.h"

#include <LayoutBox/ColorNames.h>
#include <LayoutBox/Conversions.h>
#include <LayoutBox/StringList.h>
#include <LayoutBox/TextUtil.h>

#include <cstdint>
#include <string_view>

namespace layout {

using namespace tk;

namespace {

// Tags convert their numbers to 16 bits: the low 16 bits of the converted value.
int Low16(int Value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(Value));
}

bool IsNormal(const std::string& Value) {
    return textutil::UpperText(textutil::CleanText(Value, 1)) == "NORMAL";
}

} // namespace

// ---------------------------------------------------------------- the table

struct TLayoutPass::TTagEntry {
    std::string_view Name;
    void (TLayoutPass::*Run)(const std::string& Value);
};

// The fixed order of dispatch.
const TLayoutPass::TTagEntry TLayoutPass::Tags[] = {
    {"FONTCOLOR", &TLayoutPass::TagFontColor},   {"FONTNAME", &TLayoutPass::TagFontName},
    {"FONTSIZE", &TLayoutPass::TagFontSize},     {"FONTSTYLE", &TLayoutPass::TagFontStyle},
    {"LINEHEIGHT", &TLayoutPass::TagLineHeight}, {"TAB", &TLayoutPass::TagTab},
    {"NONEWLINE", &TLayoutPass::TagNoNewLine},   {"DRAWLINE", &TLayoutPass::TagDrawLine},
    {"STARTBOX", &TLayoutPass::TagStartBox},     {"STOPBOX", &TLayoutPass::TagStopBox},
    {"SOUND", &TLayoutPass::TagSound},           {"HIDDEN", &TLayoutPass::TagHidden},
    {"PICTURE", &TLayoutPass::TagPicture},       {"STARTTABLE", &TLayoutPass::TagStartTable},
    {"STOPTABLE", &TLayoutPass::TagStopTable},
};

// Runs the first tag whose name equals the upper-cased Name; a name that matches none does
// nothing.
void TLayoutPass::DispatchTag(const std::string& Name, const std::string& Value) {
    const std::string name = textutil::UpperText(Name);
    for (const auto& tag : Tags)
        if (name == tag.Name) {
            (this->*tag.Run)(Value);
            return;
        }
}

// ---------------------------------------------------------------- text style and flow

void TLayoutPass::TagFontColor(const std::string& Value) {
    // The key keeps its spaces: '{fontcolor= red}' names no colour.
    TColor color;
    if (StandardColorByName(Value, color)) {
        S.TextCanvas->Font().SetColor(color);
        return;
    }
    const std::string key = textutil::UpperText(Value);
    if (key == "NORMAL" || key == "N")
        S.TextCanvas->Font().SetColor(S.BaseCanvas->Font().Color());
}

void TLayoutPass::TagFontName(const std::string& Value) {
    if (IsNormal(Value)) {
        S.TextCanvas->Font().SetName(S.BaseCanvas->Font().Name());
        return;
    }
    try {
        // Inner spaces and case stay: '{fontname=Times New Roman}'. An empty name is ignored.
        S.TextCanvas->Font().SetName(textutil::CleanText(Value, 2));
    } catch (...) {
    }
}

void TLayoutPass::TagFontSize(const std::string& Value) {
    if (IsNormal(Value)) {
        S.TextCanvas->Font().SetSize(S.BaseCanvas->Font().Size());
        return;
    }
    try {
        S.TextCanvas->Font().SetSize(Low16(StrToInt(textutil::CleanText(Value, 1))));
    } catch (...) {
    }
}

void TLayoutPass::TagFontStyle(const std::string& Value) {
    const std::string key = textutil::UpperText(Value);
    TFont& font = S.TextCanvas->Font();
    if (key == "NORMAL" || key == "N") {
        font.SetStyle(S.BaseCanvas->Font().Style());
        return;
    }
    // Exactly the members whose letters occur, nothing of the style before.
    TFontStyles style;
    if (textutil::HasChar(key, 'B'))
        style.Include(fsBold);
    if (textutil::HasChar(key, 'I'))
        style.Include(fsItalic);
    if (textutil::HasChar(key, 'U'))
        style.Include(fsUnderline);
    if (textutil::HasChar(key, 'S'))
        style.Include(fsStrikeOut);
    font.SetStyle(style);
}

void TLayoutPass::TagLineHeight(const std::string& Value) {
    if (IsNormal(Value)) {
        FRow.LineAdvance = FBox.LineHeight();
        return;
    }
    try {
        // No range applies: 0 and negative heights are taken.
        FRow.LineAdvance = Low16(StrToInt(textutil::CleanText(Value, 1)));
    } catch (...) {
    }
}

void TLayoutPass::TagTab(const std::string&) {
    // Five widths of the vertical-tab character (code 11), whatever the font draws for it.
    FRow.X = Advance(FRow.X, 5LL * S.TextCanvas->TextWidth(std::string(1, '\x0B')));
}

void TLayoutPass::TagNoNewLine(const std::string&) {
    S.AdvanceLine = false;
}

// ---------------------------------------------------------------- rules, boxes, pictures

void TLayoutPass::TagDrawLine(const std::string&) {
    // The same margin on both sides of the rule. The cursor stays: words after the tag share
    // the row, under the rule's top 4 pixels.
    FBox.AddRule(Advance(FBox.LeftMargin(), 0), Advance(FRow.PageWidth(), -FBox.LeftMargin()),
                 FRow.Top);
}

void TLayoutPass::TagStartBox(const std::string&) {
    // A box opened on a row whose top is 0 counts as not open (0 is the "no box" mark): its
    // lines get no indent, and a STOPBOX still frames from 0.
    S.BoxTop = FRow.Top;
    FRow.InBox = S.BoxTop != 0;
}

void TLayoutPass::TagStopBox(const std::string&) {
    // The frame closes at the bottom of the current row; the end of the line then adds the
    // usual row advance, so what follows starts one row below the frame.
    FRow.Top = Advance(FRow.Top, FRow.LineAdvance);
    FBox.AddBoxFrame(S.BoxTop, FRow.Top, FRow.PageWidth());
    S.BoxTop = 0;
    FRow.InBox = false;
}

void TLayoutPass::TagPicture(const std::string& Value) {
    // The value is the file name exactly as written, spaces included. The picture pushes the
    // rest of the line down to its bottom edge, at the same CursorX.
    // A wrapping pass may move the cursor to the next row while the picture is placed.
    int placeholder = 0;
    const int child = FBox.ControlCount();
    const int height = FBox.AddPicture(Value, FRow, &placeholder);
    // A picture takes no room along the row: it stands above what follows it.
    RecordTagItem(child, FRow.X, placeholder);
    FRow.Top = Advance(FRow.Top, height);
    // A missing file's "[Picture]" is passed as a word is, by its width and a space, so that
    // the next word is not drawn over it.
    if (placeholder > 0)
        FRow.X = Advance(Advance(FRow.X, placeholder), S.TextCanvas->Font().SpaceWidth());
}

// ---------------------------------------------------------------- icons and hidden text

void TLayoutPass::TagSound(const std::string& Value) {
    const int child = FBox.ControlCount();
    const int width = FBox.AddSoundIcon(Value, FRow);
    RecordTagItem(child, FRow.X, width);
    FRow.X = Advance(FRow.X, width);
}

void TLayoutPass::TagHidden(const std::string& Value) {
    // Numbered before the builder runs: a hidden text that fails still uses up its number.
    ++S.HiddenGroup;
    const int child = FBox.ControlCount();
    const int width = FBox.AddHiddenText(Value, FRow, S.HiddenGroup, S.TextCanvas->Font());
    RecordTagItem(child, FRow.X, width);
    FRow.X = Advance(FRow.X, width);
}

// ---------------------------------------------------------------- tables

void TLayoutPass::TagStartTable(const std::string& Value) {
    S.TableTop = FRow.Top;
    // A second opening drops the rows captured so far.
    S.TableRows = std::make_unique<TStringList>();
    S.InTable = true;
    try {
        S.TableCols = Low16(StrToInt(textutil::CleanText(textutil::ItemAt(Value, 2, 1), 1)));
    } catch (...) {
        S.TableCols = 0;
    }
    S.TableFixed = textutil::CleanText(textutil::ItemAt(Value, 2, 2), 1);
}

void TLayoutPass::TagStopTable(const std::string&) {
    // Without an open table there is nothing to close.
    if (!S.InTable || !S.TableRows)
        return;
    const int height = FBox.AddTable(*S.TableRows, S.TableCols, S.TableTop, S.TextCanvas->Font(),
                                     S.TableFixed, *S.TextCanvas, FRow.PageWidth());
    FRow.Top = Advance(S.TableTop, height);
    S.InTable = false;
    S.TableRows.reset();
}

} // namespace layout
