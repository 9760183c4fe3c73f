// The tag dispatch and the text-style and flow tags.

#include "LayoutState.h"

#include "SysUtils.h"
#include "TextUtil.h"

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

struct TNamedColor {
    std::string_view Name;
    TColor Color;
};

constexpr TNamedColor FontColors[] = {
    {"BLACK", clBlack},   {"MAROON", clMaroon},   {"GREEN", clGreen}, {"OLIVE", clOlive},
    {"NAVY", clNavy},     {"PURPLE", clPurple},   {"TEAL", clTeal},   {"GRAY", clGray},
    {"SILVER", clSilver}, {"RED", clRed},         {"LIME", clLime},   {"YELLOW", clYellow},
    {"BLUE", clBlue},     {"FUCHSIA", clFuchsia}, {"AQUA", clAqua},   {"WHITE", clWhite},
};

void TagFontColor(TLayoutState& S) {
    // The key keeps its spaces: '{fontcolor= red}' names no colour.
    const std::string key = textutil::UpperText(S.TagValue);
    for (const auto& named : FontColors)
        if (key == named.Name) {
            S.TextCanvas->Font().SetColor(named.Color);
            return;
        }
    if (key == "NORMAL" || key == "N")
        S.TextCanvas->Font().SetColor(S.BaseCanvas->Font().Color());
}

void TagFontName(TLayoutState& S) {
    if (IsNormal(S.TagValue)) {
        S.TextCanvas->Font().SetName(S.BaseCanvas->Font().Name());
        return;
    }
    try {
        // Inner spaces and case stay: '{fontname=Times New Roman}'. An empty name is ignored.
        S.TextCanvas->Font().SetName(textutil::CleanText(S.TagValue, 2));
    } catch (...) {
    }
}

void TagFontSize(TLayoutState& S) {
    if (IsNormal(S.TagValue)) {
        S.TextCanvas->Font().SetSize(S.BaseCanvas->Font().Size());
        return;
    }
    try {
        S.TextCanvas->Font().SetSize(Low16(StrToInt(textutil::CleanText(S.TagValue, 1))));
    } catch (...) {
    }
}

void TagFontStyle(TLayoutState& S) {
    const std::string key = textutil::UpperText(S.TagValue);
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

void TagLineHeight(TLayoutState& S) {
    if (IsNormal(S.TagValue)) {
        S.CurLineHeight = S.Box->LineHeight();
        return;
    }
    try {
        // No range applies: 0 and negative heights are taken.
        S.CurLineHeight = Low16(StrToInt(textutil::CleanText(S.TagValue, 1)));
    } catch (...) {
    }
}

void TagTab(TLayoutState& S) {
    // Five widths of the vertical-tab character (code 11), whatever the font draws for it.
    S.CursorX = Advance(S.CursorX, 5LL * S.TextCanvas->TextWidth(std::string(1, '\x0B')));
}

void TagNoNewLine(TLayoutState& S) {
    S.AdvanceLine = false;
}

struct TTagEntry {
    std::string_view Name;
    void (*Run)(TLayoutState&);
};

// The fixed order of dispatch.
constexpr TTagEntry Tags[] = {
    {"FONTCOLOR", TagFontColor}, {"FONTNAME", TagFontName},     {"FONTSIZE", TagFontSize},
    {"FONTSTYLE", TagFontStyle}, {"LINEHEIGHT", TagLineHeight}, {"TAB", TagTab},
    {"NONEWLINE", TagNoNewLine}, {"DRAWLINE", TagDrawLine},     {"STARTBOX", TagStartBox},
    {"STOPBOX", TagStopBox},     {"SOUND", TagSound},           {"HIDDEN", TagHidden},
    {"PICTURE", TagPicture},     {"STARTTABLE", TagStartTable}, {"STOPTABLE", TagStopTable},
};

} // namespace

void DispatchTag(TLayoutState& State) {
    const std::string name = textutil::UpperText(State.TagName);
    for (const auto& tag : Tags)
        if (name == tag.Name) {
            tag.Run(State);
            return;
        }
}

} // namespace layout
