// Conversions between the toolkit's values and Qt's. Only the toolkit's own sources (and its
// tests) include this header.
#pragma once

#include <LayoutBox/Graphics.h>

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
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
QString ToQString(const std::string& Text);
// The same decoding with every character kept, for editors that hold the text itself.
QString DecodeText(const std::string& Text);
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
    static TKey KeyOf(std::string_view Text);
    // The width stored for the key's text, or null.
    const int* Find(const TKey& Key) const;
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
    static constexpr std::size_t ShortText = 8;
    // Bytes of slots and texts held at most.
    static constexpr std::size_t MaxBytes = std::size_t{1} << 21;
    bool Holds(const TEntry& Entry, const TKey& Key) const;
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
    // In pixels, saturated at MaxCoord.
    int TextWidth(const std::string& Text);
    int LineHeight() const { return FLineHeight; }
    int Ascent() const { return FMetrics.ascent(); }
    // Where the baseline lies below the top of a line, to the fraction of a pixel.
    qreal AscentF() const { return FAscentF; }

private:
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

} // namespace tk
