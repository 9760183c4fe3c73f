// The bytes of a picture file through the loading paths of pictures: a file named by the
// markup, loaded into an image on the page and painted.

#include "FuzzSupport.h"

#include <LayoutBox/Toolkit.h>

#include <QWidget>

#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    layout::TLayoutBox& box = fuzz::Box();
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
