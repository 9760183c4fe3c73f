// Font metrics stay exact at every size a font can be given, and long texts measure their
// whole width.

#include "Graphics.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using namespace tk;

TFont FontOfHeight(int Height) {
    TFont f;
    f.SetName("System");
    f.SetHeight(Height);
    return f;
}

// Past the size where the font system's metrics hold, a face is drawn at the largest size that
// does: heights never turn negative nor shrink as the font grows.
TEST(FontMetrics, HugeSizesKeepSaneMetrics) {
    int previous = 0;
    for (int height :
         {-13, -1000, -8000, -17650, -17651, -20000, -43689, INT_MIN + 1, 43689, INT_MAX}) {
        SCOPED_TRACE(height);
        const TFont f = FontOfHeight(height);
        EXPECT_EQ(f.Height(), height) << "the font keeps the height it was given";
        EXPECT_GT(f.TextHeight(), 0);
        EXPECT_GT(f.TextWidth("W"), 0);
        if (height < 0 && height > INT_MIN + 1) {
            EXPECT_GE(f.TextHeight(), previous);
            previous = f.TextHeight();
        }
    }
}

// A text too wide for one measurement is measured in pieces: its width is the sum of theirs.
TEST(FontMetrics, LongTextsMeasureTheirWholeWidth) {
    const TFont f = FontOfHeight(-100);
    const std::string piece(1000, 'W');
    const long long perPiece = f.TextWidth(piece);
    ASSERT_GT(perPiece, 0);
    const int pieces = 500; // about 50 million pixels, past what one measurement holds
    std::string text;
    for (int i = 0; i < pieces; ++i)
        text += piece;
    const long long whole = f.TextWidth(text);
    EXPECT_NEAR(static_cast<double>(whole), static_cast<double>(perPiece * pieces),
                perPiece * pieces * 0.001);

    // Wider than the geometry range: saturated at its end.
    const TFont huge = FontOfHeight(-8000);
    EXPECT_EQ(huge.TextWidth(std::string(200000, 'W')), MaxCoord);
}

} // namespace
