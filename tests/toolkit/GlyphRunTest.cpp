// Text drawn from the glyph-run cache is the text the painter draws itself, pixel for pixel, in
// every script and style, and the cache stays within its budget.

#include "QtBridge.h"
#include <LayoutBox/Graphics.h>

#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace tk;

TFont Font(TFontStyles Style) {
    TFont f;
    f.SetName("System");
    f.SetHeight(-13);
    f.SetStyle(Style);
    f.SetColor(0x00204080);
    return f;
}

// Text drawn at (X, Y) as a label draws itself: clipped to its own line.
QImage Drawn(const std::string& Text, const TFont& F, TGlyphRunCache* Cache) {
    QImage image(320, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    TPainter painter(&image);
    const int x = 7, y = 9;
    painter.setClipRect(QRect(x, y, 300, F.TextHeight()));
    TCanvas canvas(painter, Cache);
    canvas.TextOut(x, y, Text, F, true);
    return image;
}

TEST(GlyphRuns, DrawTheSamePixelsAsThePainter) {
    const std::vector<std::string> texts = {
        "Hello",
        "AVATAR office ffl",                                // kerning and ligatures
        "Ünïcödé",                                          // precomposed
        "e\xCC\x81 n\xCC\x83",                              // combining marks
        "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7",         // Arabic, joined and right to left
        "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D",                 // Hebrew
        "abc \xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 def", // mixed directions
        "\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xB8\x96\xE7\x95\x8C", // Chinese, from a fallback face
        "a\x01z",                                           // a control character, drawn as a box
        "\x80\xFFx",                                        // bytes that are not UTF-8
    };
    const std::vector<TFontStyles> styles = {TFontStyles{}, TFontStyles{fsBold},
                                             TFontStyles{fsItalic}};
    TGlyphRunCache cache;
    for (const TFontStyles style : styles)
        for (const std::string& text : texts) {
            SCOPED_TRACE(text);
            const TFont f = Font(style);
            const QImage painted = Drawn(text, f, nullptr);
            // Shaped into the cache, then drawn from it.
            EXPECT_EQ(Drawn(text, f, &cache), painted);
            EXPECT_EQ(Drawn(text, f, &cache), painted);
        }
    EXPECT_EQ(cache.Size(), texts.size() * styles.size());
}

// Underlined and struck-out text is drawn by the painter, cache or not.
TEST(GlyphRuns, DecoratedTextMatchesToo) {
    TGlyphRunCache cache;
    for (const TFontStyles style : {TFontStyles{fsUnderline}, TFontStyles{fsStrikeOut}}) {
        const TFont f = Font(style);
        EXPECT_EQ(Drawn("Decorated text", f, &cache), Drawn("Decorated text", f, nullptr));
    }
}

TEST(GlyphRuns, TheCacheStaysWithinItsBudget) {
    TGlyphRunCache cache;
    const TFont f = Font({});
    std::size_t most = 0;
    for (int i = 0; i < 5000; ++i) {
        (void)Drawn("w" + std::to_string(i), f, &cache);
        most = std::max(most, cache.Size());
    }
    EXPECT_GT(cache.Size(), 0u);
    EXPECT_LE(most, 4096u);
}

} // namespace
