// The font of the demo's form (demo/Unit1.form): the font that the tool, the benchmark, the
// fuzz targets and the tests lay pages out in unless they say otherwise. Not installed.
#pragma once

#include <LayoutBox/Graphics.h>

namespace tk {

inline TFont DemoFont() {
    TFont f;
    f.SetName("System");
    f.SetHeight(-13);
    f.SetColor(clWindowText);
    return f;
}

} // namespace tk
