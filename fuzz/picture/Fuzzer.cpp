// The bytes of a picture file through the loading paths of pictures: a file named by the
// markup, loaded into an image on the page and painted.

#include "FuzzSupport.h"

#include <LayoutBox/Toolkit.h>

#include <QImageReader>
#include <QWidget>

#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    layout::TLayoutBox& box = fuzz::Box();
    // Small limits: a header that claims a large picture takes the paths of one refused at
    // once, and the pictures that are decoded stay small enough for thousands of inputs a
    // minute. Tens of megapixels of a plain colour find nothing that a few do not.
    static const bool limited = [] {
        QImageReader::setAllocationLimit(16);
        return true;
    }();
    (void)limited;
    box.SetPixelBudget(1 << 20);
    static const std::string path = "/tmp/layoutbox-fuzz-" + std::to_string(getpid()) + ".bmp";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(Data, 1, Size, f);
        std::fclose(f);
    }
    // The bitmap as it stands in memory, then through the page.
    tk::TBitmap bitmap;
    try {
        bitmap.LoadFromData(std::string(reinterpret_cast<const char*>(Data), Size));
    } catch (const tk::EInvalidGraphic&) {
    }
    box.FullBMPPathPrompt = [](tk::TObject*, std::string& FileName) { FileName = path; };
    box.Lines().Clear();
    box.Lines().Add("{picture=x} after");
    box.Lines().Add("{sound=s}{hidden=h}");
    box.BuildLayout();
    box.UpdateScrollRange();
    box.ClientWidget()->repaint();
    box.ClearLayout();
    return 0;
}
