// A layout box set up the way the tool's options say, and the picture of its page.
#pragma once

#include "Options.h"

#include "DemoFont.h"
#include <LayoutBox/Layout.h>
#include <LayoutBox/LayoutBoxWidget.h>

#include <memory>
#include <string>

namespace layoutboxtool {

// The demo's font: System, height -13, in the window text colour.
using tk::DemoFont;

// Writes one published property of the box through its setter, so its write rule applies.
// Raises TUsageError for an unknown name or a value that does not read as the property's
// type.
void SetBoxProperty(layout::TLayoutBox& Box, const std::string& Name, const std::string& Value);
// Reads every --set of the options as SetBoxProperty would, without a box, so that a bad one
// is refused before any work starts. Raises TUsageError.
void CheckProperties(const TToolOptions& Options);

// The name under which a bitmap is looked for: the widget's rule (ResolvePictureName) in Base.
inline std::string ResolveBitmapName(const std::string& Base, const std::string& FileName) {
    return layout::ResolvePictureName(Base, FileName);
}

// A box of the options' size in the demo's font, with the options' properties and bitmap
// folder, laid out from Lines. It is shown on the (offscreen) screen, as a page needs to be
// for its widgets to take their sizes.
std::unique_ptr<layout::TLayoutBox> LayOutPage(const TToolOptions& Options,
                                               const tk::TStringList& Lines);

// Pictures larger than this many pixels are refused rather than allocated.
constexpr long long MaxPagePixels = 100'000'000;
// The most pixels on either side of a picture that the PNG writer takes (libpng's limit on
// width and height).
constexpr int MaxPngSide = 1'000'000;

// A picture of the whole page: the box's client area as it is without scroll bars, grown to
// the right and bottom edges of everything the layout placed. The box keeps its size. A page
// beyond MaxPagePixels or MaxPngSide raises TUsageError, naming Input, before anything is
// drawn.
tk::TBitmap RenderPage(layout::TLayoutBox& Box, const std::string& Input);

} // namespace layoutboxtool
