// Colours, fonts, pictures and canvases over Qt.
//
// Index of this file
//   text and colour   bytes to Qt text (UTF-8, else Windows-1252), TColor to QColor
//   faces             one measured face per name, height and style, with a width cache
//   TFont             the copy-on-write font value
//   TBitmap           loading (regular files only), the pixel budget's picture set, saving
//   TCanvas           drawing on a painter

#include <LayoutBox/Graphics.h>

#include "QtBridge.h"
#include <LayoutBox/Exceptions.h>

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QStringDecoder>
#include <QTextLayout>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace tk {

// ---------------------------------------------------------------- text and colour

namespace {
// Windows-1252 code points for the bytes 0x80 to 0x9F; the rest of the page is Latin-1.
const char16_t Cp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char16_t BoxGlyph = 0x25A1;

bool IsAscii(std::string_view Text) {
    for (unsigned char c : Text)
        if (c >= 0x80)
            return false;
    return true;
}
} // namespace

QString ToQString(std::string_view Text) {
    QString s = DecodeText(Text);
    for (QChar& ch : s)
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7F)
            ch = QChar(BoxGlyph);
    return s;
}

QString DecodeText(std::string_view Text) {
    QString s;
    if (IsAscii(Text)) {
        s = QString::fromLatin1(Text.data(), static_cast<qsizetype>(Text.size()));
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        s = utf8.decode(QByteArrayView(Text.data(), static_cast<qsizetype>(Text.size())));
        if (utf8.hasError()) {
            s.resize(static_cast<qsizetype>(Text.size()));
            for (std::size_t i = 0; i < Text.size(); ++i) {
                auto c = static_cast<unsigned char>(Text[i]);
                s[static_cast<qsizetype>(i)] =
                    QChar(c >= 0x80 && c < 0xA0 ? Cp1252High[c - 0x80] : char16_t(c));
            }
        }
    }
    return s;
}

std::string FromQString(const QString& Text) {
    return Text.toUtf8().toStdString();
}

TColor ColorToRGB(TColor Color) {
    if (Color >= 0)
        return Color & 0xFFFFFF;
    QPalette pal = QApplication::palette();
    QColor c;
    switch (Color) {
    case clBtnFace:
        c = pal.color(QPalette::Button);
        break;
    case clBtnShadow:
        c = pal.color(QPalette::Dark);
        break;
    case clBtnHighlight:
        c = pal.color(QPalette::Light);
        break;
    case clBtnText:
        c = pal.color(QPalette::ButtonText);
        break;
    case clWindow:
        c = pal.color(QPalette::Base);
        break;
    case clWindowText:
    case clMenuText:
        c = pal.color(QPalette::WindowText);
        break;
    case clHighlight:
        c = pal.color(QPalette::Highlight);
        break;
    case clHighlightText:
        c = pal.color(QPalette::HighlightedText);
        break;
    case clGrayText:
        c = pal.color(QPalette::Disabled, QPalette::Text);
        break;
    case clBackground:
    case clScrollBar:
        c = pal.color(QPalette::Window);
        break;
    case clWindowFrame:
        c = pal.color(QPalette::Shadow);
        break;
    default:
        c = pal.color(QPalette::Window);
        break;
    }
    return RGB(c.red(), c.green(), c.blue());
}

QColor ToQColor(TColor Color) {
    TColor c = ColorToRGB(Color);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

std::string StripAccelChars(const std::string& Caption) {
    if (Caption.find('&') == std::string::npos)
        return Caption;
    std::string s;
    s.reserve(Caption.size());
    for (std::size_t i = 0; i < Caption.size(); ++i) {
        if (Caption[i] == '&') {
            if (i + 1 < Caption.size() && Caption[i + 1] == '&') {
                s += '&';
                ++i;
            }
            continue;
        }
        s += Caption[i];
    }
    return s;
}

// ---------------------------------------------------------------- faces

namespace {
std::uint64_t NextFaceSerial() {
    static std::uint64_t serial = 0;
    return ++serial;
}
} // namespace

TFontFace::TFontFace(const QFont& Font)
    : FSerial(NextFaceSerial()), FFont(Font), FMetrics(Font),
      FLineHeight(std::max(0, FMetrics.height())), FAscentF(QFontMetricsF(Font).ascent()),
      FPieceLength(std::max(1, (1 << 24) / std::max(1, FMetrics.maxWidth()))) {
    FCharWidths.fill(-1);
}

int TFontFace::MeasureText(std::string_view Text) {
    if (Text.empty())
        return 0;
    if (Text.size() == 1 && static_cast<unsigned char>(Text[0]) < FCharWidths.size()) {
        int& w = FCharWidths[static_cast<unsigned char>(Text[0])];
        // Measured as drawn: a control character is shown, and so measured, as the box glyph.
        if (w < 0)
            w = ClampCoord(FMetrics.horizontalAdvance(ToQString(std::string(Text))));
        return w;
    }
    const TWidthCache::TKey key = TWidthCache::KeyOf(Text);
    if (const int* known = FWidths.Find(key))
        return *known;
    const QString text = ToQString(std::string(Text));
    long long w = 0;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype length = std::min(FPieceLength, text.size() - start);
        // A piece never ends between the two halves of a character outside the BMP.
        if (start + length < text.size() && text[start + length - 1].isHighSurrogate())
            ++length;
        w += FMetrics.horizontalAdvance(text.mid(start, length));
        start += length;
    }
    const int width = ClampCoord(w);
    FWidths.Insert(key, width);
    return width;
}

TWidthCache::TKey TWidthCache::LongKeyOf(std::string_view Text) {
    // Eight bytes at a time, each mixed in by a multiplication; the tail as the last eight
    // bytes, overlapping the ones before.
    const char* p = Text.data();
    const std::size_t n = Text.size();
    std::uint64_t h = n * Mix;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * Mix;
        h ^= h >> 29;
    }
    if (i < n) {
        std::uint64_t tail;
        std::memcpy(&tail, p + n - 8, 8);
        h = (h ^ tail) * Mix;
    }
    h ^= h >> 32;
    h *= Mix;
    h ^= h >> 29;
    return {Text, 0, h ? h : 1};
}

bool TWidthCache::SameLongText(const TEntry& Entry, const TKey& Key) const {
    return std::memcmp(FTexts.data() + Entry.Head, Key.Text.data(), Key.Text.size()) == 0;
}

void TWidthCache::Insert(const TKey& Key, int Width) {
    const std::size_t n = Key.Text.size();
    const std::size_t textBytes = n > ShortText ? n : 0;
    if (textBytes > MaxBytes / 2)
        return;
    // At most half full, so every probe ends at a free slot soon: the slots grow by doubling.
    const bool grows = (FCount + 1) * 2 > FSlots.size();
    const std::size_t slotCount =
        grows ? std::max<std::size_t>(64, FSlots.size() * 2) : FSlots.size();
    if (slotCount * sizeof(TEntry) + FTexts.size() + textBytes > MaxBytes)
        Clear();
    if ((FCount + 1) * 2 > FSlots.size())
        Grow();
    const std::size_t mask = FSlots.size() - 1;
    std::size_t i = Key.Hash & mask;
    while (FSlots[i].Hash != 0)
        i = (i + 1) & mask;
    std::uint64_t head = Key.Head;
    if (n > ShortText) {
        head = FTexts.size();
        FTexts.append(Key.Text);
    }
    FSlots[i] = TEntry{Key.Hash, head, static_cast<std::uint32_t>(n), Width};
    ++FCount;
}

void TWidthCache::Grow() {
    std::vector<TEntry> old(std::max<std::size_t>(64, FSlots.size() * 2));
    old.swap(FSlots);
    const std::size_t mask = FSlots.size() - 1;
    for (const TEntry& e : old) {
        if (e.Hash == 0)
            continue;
        std::size_t i = e.Hash & mask;
        while (FSlots[i].Hash != 0)
            i = (i + 1) & mask;
        FSlots[i] = e;
    }
}

void TWidthCache::Clear() {
    FSlots.clear();
    FTexts.clear();
    FCount = 0;
}

namespace {
using TFaceKey = std::tuple<std::string, int, std::uint32_t, int>;

// The largest pixel size a face is drawn at: the font system's metrics of common fonts hold up
// to about 17,600 pixels; this leaves room for fonts with twice their ascent.
constexpr int MaxFacePixels = 8192;

bool MetricsHold(const QFontMetrics& Metrics) {
    return Metrics.ascent() > 0 && Metrics.ascent() < 16384 && Metrics.descent() >= 0 &&
           Metrics.height() > 0 && Metrics.maxWidth() > 0;
}

std::shared_ptr<TFontFace> LookUpFace(const std::string& Name, int Height, TFontStyles Style,
                                      TFontPitch Pitch) {
    // Faces are shared by every font of the same name, height and style. The table is
    // bounded: fonts keep their face alive through their own reference.
    static std::map<TFaceKey, std::shared_ptr<TFontFace>> faces;
    TFaceKey key{Name, Height, Style.Bits(), static_cast<int>(Pitch)};
    auto it = faces.find(key);
    if (it != faces.end())
        return it->second;
    if (faces.size() >= 64)
        faces.clear();
    QFont f;
    f.setFamily(ToQString(Name));
    // The face is sized in pixels: a negative height is the character height, a positive one
    // the cell height, both taken as the pixel size here.
    const long long px = Height < 0 ? -static_cast<long long>(Height) : Height;
    f.setPixelSize(px > 0 ? static_cast<int>(std::min<long long>(px, MaxFacePixels)) : 13);
    f.setBold(Style.Contains(fsBold));
    f.setItalic(Style.Contains(fsItalic));
    f.setUnderline(Style.Contains(fsUnderline));
    f.setStrikeOut(Style.Contains(fsStrikeOut));
    if (Pitch == fpFixed)
        f.setFixedPitch(true);
    // The font system keeps a face's ascent in a field that wraps at 16,384 pixels, which a
    // font with tall ascenders reaches below the cap: such a face is drawn smaller, at the
    // largest size whose metrics hold.
    while (f.pixelSize() > 13 && !MetricsHold(QFontMetrics(f)))
        f.setPixelSize(f.pixelSize() * 3 / 4);
    auto face = std::make_shared<TFontFace>(f);
    faces.emplace(key, face);
    return face;
}
} // namespace

// ---------------------------------------------------------------- TFont

TFont::TData& TFont::Mutable() {
    auto* copy = new TData(*FData);
    copy->Refs = 1;
    copy->Face.reset();
    copy->SpaceWidth = -1;
    Release();
    FData = copy;
    return *copy;
}

void TFont::SetName(const std::string& Value) {
    if (Value.empty() || Value == FData->Name)
        return;
    Mutable().Name = Value;
}

void TFont::SetHeight(int Value) {
    if (Value != FData->Height)
        Mutable().Height = Value;
}

int TFont::Size() const {
    const double h = FData->Height;
    const double size = std::round(std::fabs(h) * 72.0 / ScreenPixelsPerInch);
    return static_cast<int>(h < 0 ? size : -size);
}

void TFont::SetSize(int Value) {
    // Sizes whose height would not fit in an int take the nearest one that does.
    const double height = std::round(-double(Value) * ScreenPixelsPerInch / 72.0);
    SetHeight(static_cast<int>(std::clamp<double>(height, INT_MIN + 1, INT_MAX)));
}

void TFont::SetStyle(TFontStyles Value) {
    if (!(Value == FData->Style))
        Mutable().Style = Value;
}

void TFont::SetColor(TColor Value) {
    if (Value == FData->Color)
        return;
    // Colour plays no part in measuring: the copy keeps the face.
    auto face = FData->Face;
    Mutable().Color = Value;
    FData->Face = face;
}

void TFont::SetPitch(TFontPitch Value) {
    if (Value != FData->Pitch)
        Mutable().Pitch = Value;
}

bool TFont::operator==(const TFont& Other) const {
    if (FData == Other.FData)
        return true;
    const TData& a = *FData;
    const TData& b = *Other.FData;
    return a.Name == b.Name && a.Height == b.Height && a.Style == b.Style && a.Color == b.Color &&
           a.Pitch == b.Pitch;
}

TFontFace& TFont::LookUpFace() const {
    FData->Face = tk::LookUpFace(FData->Name, FData->Height, FData->Style, FData->Pitch);
    FData->LineHeight = FData->Face->LineHeight();
    return *FData->Face;
}

int TFont::TextWidth(const std::string& Text) const {
    return Face().TextWidth(Text);
}

int TFont::MeasureSpace() const {
    FData->SpaceWidth = TextWidth(" ");
    return FData->SpaceWidth;
}

// ---------------------------------------------------------------- TBitmap

TBitmap::TBitmap() = default;
TBitmap::~TBitmap() = default;
TBitmap::TBitmap(const TBitmap&) = default;
TBitmap& TBitmap::operator=(const TBitmap&) = default;

namespace {
QImage ReadImage(QImageReader& Reader, const std::string& What) {
    QImage img;
    if (!Reader.read(&img) || img.isNull())
        throw EInvalidGraphic("cannot read picture " + What + ": " +
                              Reader.errorString().toStdString());
    return img;
}
} // namespace

namespace {
// Opens a regular file for reading, or returns -1. Anything else (a FIFO, a pipe, a device, a
// folder) is never opened: reading it may wait for a writer forever or never end.
int OpenRegularFile(const std::string& FileName) {
    struct stat st {};
    if (stat(FileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    // Should the name have turned into a FIFO since, opening it without waiting still returns
    // at once, and the second look refuses it.
    const int fd = open(FileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}
} // namespace

void TBitmap::LoadFromFile(const std::string& FileName, long long MaxPixels) {
    // On a screen with a ratio above 1, "name@2x.ext" beside the file stands in for it.
    double ratio = 1;
    const std::string source = HiDpiFileName(FileName, ratio);
    const std::string what = "'" + FileName + "'";
    QFile file;
    const int fd = OpenRegularFile(source);
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            close(fd);
        throw EInvalidGraphic("cannot read picture " + what + ": not a readable file");
    }
    QImageReader reader(&file);
    // The pixel limit is the one that holds: the readers' own allocation limit (far below it
    // in some Qt versions) is, for this read, what MaxPixels take at eight bytes a pixel, the
    // widest format a reader decodes into. Qt keeps that limit for the whole program: the
    // one in force before is put back after.
    struct TAllocationLimit {
        int Before = QImageReader::allocationLimit();
        ~TAllocationLimit() { QImageReader::setAllocationLimit(Before); }
    } restore;
    if (MaxPixels > 0) {
        constexpr long long mib = 1 << 20;
        const long long limit =
            MaxPixels >= (INT_MAX / 8) * mib ? INT_MAX : (MaxPixels * 8 + mib - 1) / mib;
        QImageReader::setAllocationLimit(static_cast<int>(limit));
    }
    // The size a header claims is checked before anything is decoded.
    const QSize claimed = reader.size();
    auto tooLarge = [MaxPixels](QSize s) {
        return MaxPixels > 0 && s.isValid() &&
               static_cast<long long>(s.width()) * s.height() > MaxPixels;
    };
    if (tooLarge(claimed))
        throw EInvalidGraphic("picture " + what + " is larger than allowed here");
    QImage img = ReadImage(reader, what);
    if (tooLarge(img.size()))
        throw EInvalidGraphic("picture " + what + " is larger than allowed here");
    // Set always: the reader takes a ratio from any "@2x" in a name as written.
    img.setDevicePixelRatio(ratio);
    FImage = std::make_shared<const TImageData>(std::move(img));
}

TBitmap TPictureSet::Load(const std::string& FileName) {
    auto [it, added] = FEntries.try_emplace(FileName);
    TEntry& entry = it->second;
    if (added) {
        const long long left = FBudget - FPixels;
        try {
            if (left <= 0)
                throw EInvalidGraphic("picture '" + FileName + "' is past the pixel budget");
            entry.Bitmap.LoadFromFile(FileName, left);
            // Decoded pixels, not the logical size: a "@2x" picture holds four times as many.
            const QImage& img = *entry.Bitmap.Image();
            FPixels += static_cast<long long>(img.width()) * img.height();
        } catch (const EInvalidGraphic& e) {
            entry.Error = e.what();
        }
    }
    if (!entry.Error.empty())
        throw EInvalidGraphic(entry.Error);
    return entry.Bitmap;
}

void TBitmap::LoadFromData(const std::string& Bytes) {
    QByteArray data(Bytes.data(), static_cast<qsizetype>(Bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    FImage = std::make_shared<const TImageData>(ReadImage(reader, "data"));
}

void TBitmap::SetImage(const TImageData& Image) {
    FImage = std::make_shared<const TImageData>(Image);
}

void TBitmap::SaveToFile(const std::string& FileName, const std::string& Format,
                         int Quality) const {
    const QImage empty;
    const QImage& img = FImage ? *FImage : empty;
    const QString name = QString::fromUtf8(FileName.c_str());
    QFile file(name);
    QImageWriter writer(&file, Format.empty() ? QFileInfo(name).suffix().toLatin1()
                                              : QByteArray::fromStdString(Format));
    writer.setQuality(Quality);
    auto fail = [&](const QString& Why) {
        throw Exception("cannot write picture '" + FileName + "': " + Why.toStdString());
    };
    if (img.isNull())
        fail("the picture is empty");
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(file.errorString());
    // The writer's own report misses a failure in the bytes still buffered, so the file's
    // flush and close are checked as well.
    if (!writer.write(img))
        fail(file.error() != QFileDevice::NoError ? file.errorString() : writer.errorString());
    if (!file.flush())
        fail(file.errorString());
    file.close();
    if (file.error() != QFileDevice::NoError)
        fail(file.errorString());
}

bool TBitmap::Empty() const {
    return !FImage || FImage->isNull();
}
int TBitmap::Width() const {
    return Empty() ? 0 : qRound(FImage->deviceIndependentSize().width());
}
int TBitmap::Height() const {
    return Empty() ? 0 : qRound(FImage->deviceIndependentSize().height());
}
const std::uint32_t* TBitmap::ScanLine(int Y) const {
    if (Empty() || Y < 0 || Y >= FImage->height())
        return nullptr;
    const QImage::Format f = FImage->format();
    if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32)
        return nullptr;
    return reinterpret_cast<const std::uint32_t*>(FImage->constScanLine(Y));
}
void TBitmap::Clear() {
    FImage.reset();
}

// ---------------------------------------------------------------- TCanvas

namespace {
// Whether the painter's pen is already the one setPen(Color) would make: then setting it, which
// builds a pen to compare, is left out.
bool HasPlainPen(const QPainter& Painter, const QColor& Color) {
    const QPen& pen = Painter.pen();
    return pen.color() == Color && pen.style() == Qt::SolidLine && pen.widthF() == 1.0 &&
           pen.brush().style() == Qt::SolidPattern && pen.capStyle() == Qt::SquareCap &&
           pen.joinStyle() == Qt::BevelJoin && !pen.isCosmetic() && pen.miterLimit() == 2.0 &&
           pen.dashOffset() == 0.0;
}
} // namespace

void TCanvas::EnterPainter() {
    if (!FSaved) {
        FPainter.save();
        FSaved = true;
    }
    if (!FTranslated) {
        FPainter.translate(FChildLeft, FChildTop);
        FTranslated = true;
    }
    // The pen is the one the child started from, unless its own text set it since.
    if (!FOwnPen) {
        if (const QColor pen = ToQColor(FChildPen); !HasPlainPen(FPainter, pen))
            FPainter.setPen(pen);
        FOwnPen = true;
    }
    ApplyChildClip();
}

void TCanvas::ApplyChildClip() {
    if (!FClipPending)
        return;
    FClipPending = false;
    // A painter without a clip of its own gets the child's and loses it again at the end;
    // one with a clip keeps it for the end, which takes a save.
    if (!FSaved && FPainter.hasClipping()) {
        FPainter.save();
        FSaved = true;
    } else if (!FSaved) {
        FClipSet = true;
    }
    FPainter.setClipRect(OriginX(), OriginY(), FChildWidth, FChildHeight, Qt::IntersectClip);
}

void TCanvas::EndChild() {
    if (!FInChild)
        return;
    FInChild = false;
    if (FSaved)
        FPainter.restore();
    if (FClipSet)
        FPainter.setClipping(false);
}

void TCanvas::FillRect(int Left, int Top, int Right, int Bottom, TColor Color) {
    if (FClipPending && FInChild) {
        // Whole pixels, moved but not scaled on the device: the part of the rectangle inside
        // the child is what the clip would leave of it.
        if (Left < Right && Top < Bottom &&
            FPainter.deviceTransform().type() <= QTransform::TxTranslate) {
            Left = std::max(Left, 0);
            Top = std::max(Top, 0);
            Right = std::min(Right, FChildWidth);
            Bottom = std::min(Bottom, FChildHeight);
            if (Left >= Right || Top >= Bottom)
                return;
        } else {
            ApplyChildClip();
        }
    }
    const int x = OriginX(), y = OriginY();
    FPainter.fillRect(QRect(QPoint(Left + x, Top + y), QPoint(Right - 1 + x, Bottom - 1 + y)),
                      ToQColor(Color));
}

void TCanvas::Line(int X1, int Y1, int X2, int Y2, TColor Color) {
    QPainter& painter = Painter();
    painter.setPen(ToQColor(Color));
    painter.drawLine(X1, Y1, X2, Y2);
}

const QList<QGlyphRun>& TGlyphRunCache::Runs(const TFontFace& Face, std::string_view Text) {
    const std::uint64_t serial = Face.Serial();
    FKey.assign(reinterpret_cast<const char*>(&serial), sizeof serial);
    FKey.append(Text);
    if (auto it = FRuns.find(FKey); it != FRuns.end())
        return it->second;
    if (FRuns.size() >= MaxTexts)
        FRuns.clear();
    // Laid out as the painter lays out a text drawn at a point: one line, never wrapped.
    QTextLayout layout(ToQString(Text), Face.Font());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    // Keeps the glyphs that laying out the line shapes, for glyphRuns to take.
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    QList<QGlyphRun> runs = layout.glyphRuns();
    // From the line's top to its baseline.
    const qreal ascent = line.ascent();
    for (QGlyphRun& run : runs) {
        QList<QPointF> places = run.positions();
        for (QPointF& p : places)
            p.ry() -= ascent;
        run.setPositions(places);
    }
    return FRuns.emplace(FKey, std::move(runs)).first->second;
}

void TCanvas::TextOut(int X, int Y, std::string_view Text, const TFont& Font, bool ShowAccel) {
    TFontFace& face = Font.Face();
    const bool plain = !ShowAccel || Text.find('&') == std::string_view::npos;
    // With a cache, the glyphs shaped before; underlines and strike-outs are left to the
    // painter, which draws them along the text's own width.
    const bool fromRuns =
        FGlyphRuns && !Font.Style().Contains(fsUnderline) && !Font.Style().Contains(fsStrikeOut);
    // A child's plain text needs its clip; anything else its whole painter state.
    if (FInChild) {
        if (plain && fromRuns)
            ApplyChildClip();
        else
            EnterPainter();
    }
    if (const QColor color = ToQColor(Font.Color()); !HasPlainPen(FPainter, color))
        FPainter.setPen(color);
    FOwnPen = true;
    // The text is drawn inside its line, 2^20 pixels wide. Where the painter's clip already
    // lies inside that line (a label painting itself) and no "&" is to be shown as a mnemonic,
    // the text goes straight onto its baseline, without the text layout that the mnemonic and
    // the line's own clip take: the same pixels for a fraction of the work.
    if (plain && FPainter.hasClipping()) {
        const int x = X + OriginX(), y = Y + OriginY();
        if (QRect(x, y, 1 << 20, face.LineHeight())
                .contains(FPainter.clipBoundingRect().toAlignedRect())) {
            const QPointF baseline(x, y + face.AscentF());
            if (fromRuns) {
                for (const QGlyphRun& run : FGlyphRuns->Runs(face, Text))
                    FPainter.drawGlyphRun(baseline, run);
                return;
            }
            FPainter.setFont(face.Font());
            FPainter.drawText(baseline, ToQString(Text));
            return;
        }
    }
    if (FInChild)
        EnterPainter();
    FPainter.setFont(face.Font());
    const QString text = ToQString(Text);
    const int flags =
        Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | (ShowAccel ? Qt::TextShowMnemonic : 0);
    // Without the mnemonic flag Qt draws "&" as it stands.
    FPainter.drawText(QRect(X, Y, 1 << 20, face.LineHeight()), flags, text);
}

void TCanvas::Draw(int X, int Y, const TBitmap& Bitmap) {
    if (!Bitmap.Empty())
        Painter().drawImage(X, Y, *Bitmap.Image());
}

} // namespace tk
