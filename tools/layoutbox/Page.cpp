/*
 * Builds a layout box from the tool's options, applies each --set through the box's published
 * property table, lays out the given lines, and paints the whole page once its size passes the
 * picture limits. CheckProperties and SetBoxProperty share one parser, so a value refused up front
 * is refused the same way later.
 */
#include "Page.h"

#include "Files.h"
#include <LayoutBox/Exceptions.h>
#include <LayoutBox/FileSystem.h>
#include <LayoutBox/PublishedProperties.h>

#include <QApplication>
#include <QWidget>

#include <filesystem>

namespace layoutboxtool {

using namespace tk;
using layout::TLayoutBox;

namespace {

// The property's write, with its value read; Box may be null to only read the value. Names,
// kinds and write rules come from the box's published properties, its events left out.
void WriteProperty(TLayoutBox* Box, const std::string& Name, const std::string& Value) {
    layout::RegisterLayoutClasses();
    const TClassInfo* info = FindClassInfo(typeid(TLayoutBox));
    const TPropInfo* prop = nullptr;
    std::string known;
    // The loop runs over every property even after a match, because known lists all non-event
    // names for the error message.
    for (const TPropInfo& p : info->OwnProperties()) {
        if (p.Kind == TPropKind::pkEvent)
            continue;
        known += (known.empty() ? "" : ", ") + p.Name;
        if (SameIdentText(p.Name, Name))
            prop = &p;
    }
    if (!prop)
        throw TUsageError("--set: the box has no property '" + Name + "' (" + known + ")");
    TFormValue value;
    try {
        value = PropValueFromText(prop->Kind, prop->Names, Value);
    } catch (const EConvertError& e) {
        throw TUsageError("--set " + prop->Name + " needs " + e.what() + ", not '" + Value + "'");
    }
    // A null Box means the value is only read and checked, never written.
    if (Box)
        prop->Set(*Box, value);
}

} // namespace

void SetBoxProperty(TLayoutBox& Box, const std::string& Name, const std::string& Value) {
    WriteProperty(&Box, Name, Value);
}

void CheckProperties(const TToolOptions& Options) {
    for (const auto& [name, value] : Options.Sets)
        WriteProperty(nullptr, name, value);
}

std::unique_ptr<TLayoutBox> LayOutPage(const TToolOptions& Options, const TStringList& Lines) {
    auto box = std::make_unique<TLayoutBox>(nullptr);
    box->SetFont(DemoFont());
    box->SetBounds(0, 0, Options.Width, Options.Height);
    for (const auto& [name, value] : Options.Sets)
        SetBoxProperty(*box, name, value);
    // Base is copied into the lambda because the box outlives Options.
    const std::string base = Options.Base;
    box->FullBMPPathPrompt = [base](TObject*, std::string& FileName) {
        FileName = ResolveBitmapName(base, FileName);
    };
    // The box is shown and pending events handled before the lines arrive, so BuildLayout runs on
    // a visible box.
    box->Handle()->show();
    QApplication::processEvents();
    box->Lines().Assign(Lines);
    box->BuildLayout();
    box->UpdateScrollRange();
    return box;
}

TBitmap RenderPage(TLayoutBox& Box, const std::string& Input) {
    const TRect page = Box.PageRect();
    // These are long long so width * height cannot overflow: 50000 x 50000 is 2.5e9.
    const long long width = page.Width(), height = page.Height();
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    // The side check comes first: a 2,000,000 x 10 page has only 20,000,000 pixels, yet it is too
    // wide for a PNG.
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
