// Writing a painted page as PNG, made for size: a page of text can be tens of thousands of
// pixels tall, and most of render's time would otherwise go into the compressor.
#pragma once

#include <LayoutBox/Graphics.h>

#include <string>

// Writes Page (a picture of 32-bit pixels, as TScrollBox::PaintPage makes) to FileName as an
// 8-bit RGB PNG: rows unfiltered and zlib's fastest level, which on pages of text gives files
// no larger than the adaptive filters at a fraction of the time. Raises tk::Exception when the
// file cannot be written whole, its closing included.
void WritePagePng(const tk::TBitmap& Page, const std::string& FileName);
