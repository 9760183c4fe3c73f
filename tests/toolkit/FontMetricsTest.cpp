// Font metrics stay exact at every size a font can be given, long texts measure their whole
// width, and kept widths stay with their texts.

#include "QtBridge.h"
#include <LayoutBox/Graphics.h>

#include <QFontMetrics>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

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

// Widths are kept per text: asked again, every text gets its own width back, across more
// texts than the cache keeps at once and for texts that differ only late or in a NUL byte.
TEST(FontMetrics, KeptWidthsBelongToTheirTexts) {
    const TFont f = FontOfHeight(-13);
    // Sixteen letters spelling a number in 'W' (one) and 'i' (zero): the more ones, the
    // wider, whatever the order.
    auto spelled = [](int Number) {
        std::string text = "word:";
        for (int bit = 15; bit >= 0; --bit)
            text += (Number >> bit) & 1 ? 'W' : 'i';
        return text;
    };
    const int count = 40000; // past the number of widths the cache keeps
    std::vector<int> first(count);
    for (int n = 0; n < count; ++n)
        first[n] = f.TextWidth(spelled(n));
    std::vector<int> least(17, INT_MAX), most(17, 0);
    for (int n = 0; n < count; ++n) {
        ASSERT_EQ(f.TextWidth(spelled(n)), first[n]) << spelled(n);
        const int ones = __builtin_popcount(static_cast<unsigned>(n));
        least[ones] = std::min(least[ones], first[n]);
        most[ones] = std::max(most[ones], first[n]);
    }
    for (int ones = 1; ones < 16; ++ones)
        EXPECT_GT(least[ones], most[ones - 1]) << ones << " ones";

    const std::string withNul("Wi\0WWWWWWWWW", 12), withoutNul("Wi", 2);
    EXPECT_GT(f.TextWidth(withNul), f.TextWidth(withoutNul));
    EXPECT_NE(f.TextWidth("iiiiiiiiiiiiW"), f.TextWidth("iiiiiiiiiiiii"));
}

// The cache's slots and texts stay within one budget however many texts a page brings, and
// every width it gives back is the one stored for that text.
TEST(FontMetrics, WidthCacheStaysWithinItsBudget) {
    TWidthCache cache;
    std::size_t most = 0;
    bool emptied = false;
    for (int n = 0; n < 200000; ++n) {
        // Short texts live in their slots, long ones in the text buffer: both count.
        const std::string text = std::to_string(n) + (n % 2 ? "" : ": a longer text of a page");
        const TWidthCache::TKey key = TWidthCache::KeyOf(text);
        ASSERT_EQ(cache.Find(key), nullptr) << text;
        const std::size_t before = cache.Size();
        cache.Insert(key, n);
        emptied = emptied || cache.Size() < before;
        most = std::max(most, cache.Size());
        const int* width = cache.Find(key);
        ASSERT_NE(width, nullptr) << text;
        EXPECT_EQ(*width, n);
    }
    EXPECT_TRUE(emptied);
    // 24-byte slots, at most half of them in use, within two megabytes.
    EXPECT_LE(most, std::size_t{1} << 16);

    const std::string huge(std::size_t{3} << 20, 'w');
    cache.Insert(TWidthCache::KeyOf(huge), 7);
    EXPECT_EQ(cache.Find(TWidthCache::KeyOf(huge)), nullptr);
}

// What the width table gives back, against what the painter is handed for the same text: the
// face's font and the text as shown (control characters as a box).
class TableAgainstPainter : public ::testing::Test {
protected:
    void ExpectAsDrawn(const TFont& Font, const std::string& Text) {
        const int drawn = QFontMetrics(Font.Face().Font()).horizontalAdvance(tk::ToQString(Text));
        EXPECT_EQ(Font.TextWidth(Text), drawn) << Bytes(Text);
    }
    static std::string Bytes(const std::string& Text) {
        std::string out;
        for (unsigned char c : Text)
            out += "\\x" + std::string(1, "0123456789abcdef"[c >> 4]) + "0123456789abcdef"[c & 15];
        return out;
    }
};

// Every byte alone and every pair of bytes measures as it is drawn, whichever is asked first.
TEST_F(TableAgainstPainter, EveryByteAloneAndInPairsMeasuresAsDrawn) {
    for (const bool pairsFirst : {false, true}) {
        SCOPED_TRACE(pairsFirst ? "pairs first" : "single bytes first");
        // A size of its own for each round, so that no width is left over from the other.
        const TFont f = FontOfHeight(pairsFirst ? -14 : -13);
        auto singles = [&] {
            for (int c = 0; c < 256; ++c)
                ExpectAsDrawn(f, std::string(1, static_cast<char>(c)));
        };
        auto pairs = [&] {
            for (int a = 0; a < 256; ++a)
                for (int b = 0; b < 256; ++b)
                    ExpectAsDrawn(f, std::string{static_cast<char>(a), static_cast<char>(b)});
        };
        if (pairsFirst) {
            pairs();
            singles();
        } else {
            singles();
            pairs();
        }
        // A control character is the box glyph: as wide alone as each of two of them.
        for (const char c : {'\x01', '\t', '\x0B', '\x7F'})
            EXPECT_NEAR(2 * f.TextWidth(std::string(1, c)), f.TextWidth(std::string(2, c)), 1)
                << static_cast<int>(c);
    }
}

// Texts of one to nine letters that differ in a single letter each keep a width of their own,
// whatever the letter's place: the table's key holds every byte of a short text.
TEST_F(TableAgainstPainter, ShortTextsDifferingInOneLetterKeepTheirOwnWidths) {
    const TFont f = FontOfHeight(-15);
    for (std::size_t n = 1; n <= 9; ++n) {
        const std::string narrow(n, 'i');
        const int base = f.TextWidth(narrow);
        for (std::size_t at = 0; at < n; ++at) {
            std::string wide = narrow;
            wide[at] = 'W';
            SCOPED_TRACE(wide);
            EXPECT_GT(f.TextWidth(wide), base);
            ExpectAsDrawn(f, wide);
        }
        EXPECT_EQ(f.TextWidth(narrow), base);
    }
}
