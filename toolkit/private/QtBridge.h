// Conversions between the toolkit's values and Qt's. Only the toolkit's own sources (and its
// tests) include this header.
#pragma once

#include <LayoutBox/Graphics.h>

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QString>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tk {

// The decoded pixels that TBitmap shares: Qt's image under the toolkit's own name.
struct TImageData : QImage {
    TImageData(QImage Image) : QImage(std::move(Image)) {}
};
// The painter a TCanvas draws with.
class TPainter : public QPainter {
public:
    using QPainter::QPainter;
};

// Bytes as shown: UTF-8 where they are valid UTF-8, Windows-1252 otherwise. Control
// characters are shown as a box, so they are never invisible nor zero-width.
QString ToQString(std::string_view Text);
// The same decoding with every character kept, for editors that hold the text itself.
QString DecodeText(std::string_view Text);
std::string FromQString(const QString& Text);
QColor ToQColor(TColor Color);

// Widths by text, for one face: open addressing over a table of a power of two, so a lookup
// hashes the text once and mostly touches one slot. A text of up to eight bytes is kept in its
// slot; longer ones lie one after another in one buffer. The slots and the buffer together
// stay within one budget of memory: a page of ever new texts (a hostile one) starts the cache
// afresh instead of growing it without bound.
class TWidthCache {
public:
    struct TKey {
        std::string_view Text;
        std::uint64_t
            Head; // up to eight bytes: the text packed, which with its length is all of it
        std::uint64_t Hash; // never 0, which marks a free slot
    };
    static constexpr std::size_t ShortText = 8;
    static TKey KeyOf(std::string_view Text) {
        return Text.size() <= ShortText ? ShortKeyOf(Text) : LongKeyOf(Text);
    }
    // The key of a text of at most ShortText bytes: the bytes packed in order, read by loads of
    // fixed size, so that a word costs no call.
    [[gnu::always_inline]] static TKey ShortKeyOf(std::string_view Text) {
        const char* p = Text.data();
        const std::size_t n = Text.size();
        std::uint64_t head = 0;
        if (n >= 4) {
            std::uint32_t a, b;
            std::memcpy(&a, p, 4);
            std::memcpy(&b, p + n - 4, 4);
            // The two loads overlap where n < 8, on the same bytes in the same places.
            head = a | std::uint64_t{b} << (8 * (n - 4));
        } else if (n > 0) {
            head = static_cast<unsigned char>(p[0]) |
                   std::uint64_t{static_cast<unsigned char>(p[n / 2])} << (8 * (n / 2)) |
                   std::uint64_t{static_cast<unsigned char>(p[n - 1])} << (8 * (n - 1));
        }
        std::uint64_t h = (head ^ (n * Mix)) * Mix;
        h ^= h >> 32;
        return {Text, head, h ? h : 1};
    }
    // The width stored for the key's text, or null.
    [[gnu::always_inline]] const int* Find(const TKey& Key) const {
        if (FSlots.empty())
            return nullptr;
        const std::size_t mask = FSlots.size() - 1;
        for (std::size_t i = Key.Hash & mask;; i = (i + 1) & mask) {
            const TEntry& e = FSlots[i];
            if (e.Hash == 0)
                return nullptr;
            if (e.Hash == Key.Hash && e.Length == Key.Text.size() &&
                (Key.Text.size() <= ShortText ? e.Head == Key.Head : SameLongText(e, Key)))
                return &e.Width;
        }
    }
    // Texts too long to keep are left out; one that would pass the budget empties the cache
    // first.
    void Insert(const TKey& Key, int Width);
    std::size_t Size() const { return FCount; }
    void Clear();

private:
    struct TEntry {
        std::uint64_t Hash = 0; // 0: free
        std::uint64_t Head = 0; // the packed text, or where a longer one starts in FTexts
        std::uint32_t Length = 0;
        int Width = 0;
    };
    static constexpr std::uint64_t Mix = 0x9E3779B97F4A7C15ull;
    // Bytes of slots and texts held at most.
    static constexpr std::size_t MaxBytes = std::size_t{1} << 21;
    static TKey LongKeyOf(std::string_view Text);
    bool SameLongText(const TEntry& Entry, const TKey& Key) const;
    void Grow();
    std::vector<TEntry> FSlots;
    std::string FTexts;
    std::size_t FCount = 0;
};

// One measured face: the Qt font for a (name, height, style) and the widths measured in it.
class TFontFace {
public:
    explicit TFontFace(const QFont& Font);
    const QFont& Font() const { return FFont; }
    // In pixels, saturated at MaxCoord. A text measured before costs a look in the cache,
    // in line.
    [[gnu::always_inline]] int TextWidth(std::string_view Text) {
        const std::size_t n = Text.size();
        if (n == 1 && static_cast<unsigned char>(Text[0]) < FCharWidths.size()) {
            if (const int w = FCharWidths[static_cast<unsigned char>(Text[0])]; w >= 0)
                return w;
        } else if (n <= TWidthCache::ShortText) {
            if (n == 0)
                return 0;
            if (const int* w = FWidths.Find(TWidthCache::ShortKeyOf(Text)))
                return *w;
        }
        return MeasureText(Text);
    }
    int LineHeight() const { return FLineHeight; }
    int Ascent() const { return FMetrics.ascent(); }
    // Where the baseline lies below the top of a line, to the fraction of a pixel.
    qreal AscentF() const { return FAscentF; }
    // Tells this face from every other one made in the program, a freed one included.
    std::uint64_t Serial() const { return FSerial; }

private:
    // TextWidth for what the cache does not hold in line: measures and keeps the width.
    int MeasureText(std::string_view Text);
    std::uint64_t FSerial;
    QFont FFont;
    QFontMetrics FMetrics;
    int FLineHeight;
    qreal FAscentF;
    // Characters measured at a time: the font system's measurement is fixed-point and wraps
    // past 2^25 pixels, so a longer text is measured in pieces narrower than half of that.
    qsizetype FPieceLength;
    TWidthCache FWidths;
    // Widths of one-byte texts (a space between words, most of all), -1 until measured.
    std::array<int, 128> FCharWidths;
};

// The glyphs of the texts a control draws, each text shaped once per face: a repaint or a scroll
// draws its words from here without shaping them again. The runs hold their places relative to
// the start of the text's baseline. Past its budget the cache starts afresh, and its control
// drops it with its children.
class TGlyphRunCache {
public:
    // The runs that draw Text (as QText) in Face.
    const QList<QGlyphRun>& Runs(const TFontFace& Face, std::string_view Text);
    std::size_t Size() const { return FRuns.size(); }

private:
    // Texts kept at most; a page in view draws a few hundred.
    static constexpr std::size_t MaxTexts = 4096;
    // The face's serial, then the text.
    std::string FKey;
    std::unordered_map<std::string, QList<QGlyphRun>> FRuns;
};

} // namespace tk
