#include "Page.h"

#include "Files.h"
#include "SysUtils.h"

#include <QApplication>
#include <QWidget>

#include <filesystem>
#include <string_view>

namespace layoutboxtool {

using namespace tk;
using layout::TLayoutBox;

TFont DemoFont() {
    TFont f;
    f.SetName("System");
    f.SetHeight(-13);
    f.SetColor(clWindowText);
    return f;
}

namespace {

std::string Upper(std::string S) {
    for (char& c : S)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return S;
}

struct TNamedColor {
    std::string_view Name;
    TColor Color;
};

constexpr TNamedColor ColorNames[] = {
    {"CLBLACK", clBlack},
    {"CLMAROON", clMaroon},
    {"CLGREEN", clGreen},
    {"CLOLIVE", clOlive},
    {"CLNAVY", clNavy},
    {"CLPURPLE", clPurple},
    {"CLTEAL", clTeal},
    {"CLGRAY", clGray},
    {"CLSILVER", clSilver},
    {"CLRED", clRed},
    {"CLLIME", clLime},
    {"CLYELLOW", clYellow},
    {"CLBLUE", clBlue},
    {"CLFUCHSIA", clFuchsia},
    {"CLAQUA", clAqua},
    {"CLWHITE", clWhite},
    {"CLSCROLLBAR", clScrollBar},
    {"CLBACKGROUND", clBackground},
    {"CLWINDOW", clWindow},
    {"CLWINDOWFRAME", clWindowFrame},
    {"CLMENUTEXT", clMenuText},
    {"CLWINDOWTEXT", clWindowText},
    {"CLHIGHLIGHT", clHighlight},
    {"CLHIGHLIGHTTEXT", clHighlightText},
    {"CLBTNFACE", clBtnFace},
    {"CLBTNSHADOW", clBtnShadow},
    {"CLGRAYTEXT", clGrayText},
    {"CLBTNTEXT", clBtnText},
    {"CLBTNHIGHLIGHT", clBtnHighlight},
};

int ReadInteger(const std::string& Name, const std::string& Value) {
    try {
        return StrToInt(Value);
    } catch (const EConvertError&) {
        throw TUsageError("--set " + Name + " needs an integer, not '" + Value + "'");
    }
}

TColor ReadColor(const std::string& Name, const std::string& Value) {
    const std::string key = Upper(Value);
    for (const auto& named : ColorNames)
        if (key == named.Name)
            return named.Color;
    try {
        return StrToInt(Value);
    } catch (const EConvertError&) {
        throw TUsageError("--set " + Name +
                          " needs a colour (a number or a name such as clRed), not '" + Value +
                          "'");
    }
}

bool ReadBoolean(const std::string& Name, const std::string& Value) {
    const std::string key = Upper(Value);
    if (key == "TRUE" || key == "1")
        return true;
    if (key == "FALSE" || key == "0")
        return false;
    throw TUsageError("--set " + Name + " needs True or False, not '" + Value + "'");
}

} // namespace

namespace {

// The property's write, with its value read; Box may be null to only read the value.
void WriteProperty(TLayoutBox* Box, const std::string& Name, const std::string& Value) {
    const std::string key = Upper(Name);
    if (key == "LEFTMARGIN") {
        const int v = ReadInteger(Name, Value);
        if (Box)
            Box->SetLeftMargin(v);
    } else if (key == "TOPMARGIN") {
        const int v = ReadInteger(Name, Value);
        if (Box)
            Box->SetTopMargin(v);
    } else if (key == "LINEHEIGHT") {
        const int v = ReadInteger(Name, Value);
        if (Box)
            Box->SetLineHeight(v);
    } else if (key == "SELCOLOR") {
        const TColor v = ReadColor(Name, Value);
        if (Box)
            Box->SetSelColor(v);
    } else if (key == "NONSELCOLOR") {
        const TColor v = ReadColor(Name, Value);
        if (Box)
            Box->SetNonSelColor(v);
    } else if (key == "SELECTENABLE") {
        const bool v = ReadBoolean(Name, Value);
        if (Box)
            Box->SetSelectEnable(v);
    } else if (key == "CLICKENABLE") {
        const bool v = ReadBoolean(Name, Value);
        if (Box)
            Box->SetClickEnable(v);
    } else {
        throw TUsageError("--set: the box has no property '" + Name +
                          "' (LeftMargin, TopMargin, LineHeight, SelColor, NonSelColor, "
                          "SelectEnable, ClickEnable)");
    }
}

} // namespace

void SetBoxProperty(TLayoutBox& Box, const std::string& Name, const std::string& Value) {
    WriteProperty(&Box, Name, Value);
}

void CheckProperties(const TToolOptions& Options) {
    for (const auto& [name, value] : Options.Sets)
        WriteProperty(nullptr, name, value);
}

std::string ResolveBitmapName(const std::string& Base, const std::string& FileName) {
    if (FileName.empty())
        return FileName;
    std::filesystem::path path(FileName);
    if (path.is_relative())
        path = std::filesystem::path(Base) / path;
    if (!path.has_extension()) {
        std::filesystem::path bmp = path;
        bmp += ".bmp";
        if (FileExists(bmp.string()))
            path = bmp;
    }
    return path.string();
}

std::unique_ptr<TLayoutBox> LayOutPage(const TToolOptions& Options, const TStringList& Lines) {
    auto box = std::make_unique<TLayoutBox>(nullptr);
    box->SetFont(DemoFont());
    box->SetBounds(0, 0, Options.Width, Options.Height);
    for (const auto& [name, value] : Options.Sets)
        SetBoxProperty(*box, name, value);
    const std::string base = Options.Base;
    box->FullBMPPathPrompt = [base](TObject*, std::string& FileName) {
        FileName = ResolveBitmapName(base, FileName);
    };
    box->Handle()->show();
    QApplication::processEvents();
    box->Lines().Assign(Lines);
    box->BuildLayout();
    box->UpdateScrollRange();
    return box;
}

TBitmap RenderPage(TLayoutBox& Box, const std::string& Input) {
    const TRect page = Box.PageRect();
    const long long width = page.Width(), height = page.Height();
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (width > MaxPngSide || height > MaxPngSide)
        throw TUsageError(InputName(Input) + " lays out a page of " + size +
                          " pixels: a PNG picture is at most " + std::to_string(MaxPngSide) +
                          " pixels on a side");
    if (width * height > MaxPagePixels)
        throw TUsageError(InputName(Input) + " lays out a page of " + size +
                          " pixels: a picture is at most " + std::to_string(MaxPagePixels) +
                          " pixels");
    return Box.PaintPage();
}

} // namespace layoutboxtool
