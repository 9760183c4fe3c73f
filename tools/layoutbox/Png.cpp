#include "Png.h"

#include <LayoutBox/Exceptions.h>

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The library reports errors by a long jump back here, so nothing between the jump buffer
// and the calls that may jump owns anything: the caller frees what this was handed.
bool WriteRows(png_structp Png, png_infop Info, std::FILE* File, const tk::TBitmap& Page,
               std::vector<png_bytep>& Rows) {
    if (setjmp(png_jmpbuf(Png)))
        return false;
    png_init_io(Png, File);
    png_set_IHDR(Png, Info, static_cast<png_uint_32>(Page.Width()),
                 static_cast<png_uint_32>(Page.Height()), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(Png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(Png, 1);
    png_write_info(Png, Info);
    // A pixel 0xAARRGGBB lies in memory as B, G, R, A on the machines this runs on: the
    // library drops the fourth byte and swaps the other three into R, G, B.
    png_set_filler(Png, 0, PNG_FILLER_AFTER);
    png_set_bgr(Png);
    png_write_image(Png, Rows.data());
    png_write_end(Png, Info);
    return true;
}

} // namespace

void WritePagePng(const tk::TBitmap& Page, const std::string& FileName) {
    auto fail = [&](const std::string& Why) {
        throw tk::Exception("cannot write picture '" + FileName + "': " + Why);
    };
    if (Page.Empty())
        fail("the picture is empty");
    std::vector<png_bytep> rows(static_cast<std::size_t>(Page.Height()));
    for (int y = 0; y < Page.Height(); ++y) {
        rows[static_cast<std::size_t>(y)] =
            reinterpret_cast<png_bytep>(const_cast<std::uint32_t*>(Page.ScanLine(y)));
        if (!rows[static_cast<std::size_t>(y)])
            fail("the picture is not held as 32-bit pixels");
    }
    std::FILE* file = std::fopen(FileName.c_str(), "wb");
    if (!file)
        fail(std::strerror(errno));
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool written = png && info && WriteRows(png, info, file, Page, rows);
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
    const int flushError = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written)
        fail("the PNG writer refused the picture");
    if (!flushed || !closed)
        fail(std::strerror(flushed ? errno : flushError));
}
