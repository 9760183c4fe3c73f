/*
 * Maps colour values to their "cl" identifiers and back by a linear search of one table, comparing
 * names through textutil::SameTextUpper. Each lookup writes its out parameter only on success and
 * returns whether it found an entry.
 */
#include <LayoutBox/ColorNames.h>

#include <LayoutBox/TextUtil.h>

namespace tk {

namespace {

struct TColorName {
    TColor Color;
    std::string_view Ident;
};

// The sixteen standard colours first.
constexpr int StandardColorCount = 16;
// The order matters: StandardColorByName reads only the first StandardColorCount entries, and
// ColorToIdent returns the first entry with a matching value.
constexpr TColorName ColorNames[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clBtnHighlight, "clBtnHighlight"},
};

} // namespace

bool ColorToIdent(TColor Color, std::string& Ident) {
    for (const auto& c : ColorNames)
        if (c.Color == Color) {
            Ident = c.Ident;
            return true;
        }
    return false;
}

bool IdentToColor(std::string_view Ident, TColor& Color) {
    for (const auto& c : ColorNames)
        if (textutil::SameTextUpper(c.Ident, Ident)) {
            Color = c.Color;
            return true;
        }
    return false;
}

bool StandardColorByName(std::string_view Name, TColor& Color) {
    for (int i = 0; i < StandardColorCount; ++i)
        if (textutil::SameTextUpper(ColorNames[i].Ident.substr(2), Name)) {
            Color = ColorNames[i].Color;
            return true;
        }
    return false;
}

} // namespace tk
