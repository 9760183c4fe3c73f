// Colours, fonts, pictures and canvases.
#pragma once

#include "Set.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tk {

// The decoded pixels behind a bitmap and the painter behind a canvas are the backend's; only
// the toolkit's own sources see what they are.
struct TImageData;
class TPainter;

// Places and sizes of controls, in pixels, stay within -MaxCoord..MaxCoord, so that a right or
// bottom edge (place + size) always fits in an int; values outside are clamped as they are set.
// Widths measured from text saturate there too.
constexpr int MaxCoord = (1 << 30) - 1;
inline int ClampCoord(long long Value) {
    return static_cast<int>(Value < -MaxCoord ? -MaxCoord : Value > MaxCoord ? MaxCoord : Value);
}

// Low byte red, then green, then blue. Negative values name system colours, which are
// resolved against the palette when painted.
using TColor = std::int32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;

constexpr TColor clScrollBar = -1;
constexpr TColor clBackground = -2;
constexpr TColor clWindow = -6;
constexpr TColor clWindowFrame = -7;
constexpr TColor clMenuText = -8;
constexpr TColor clWindowText = -9;
constexpr TColor clHighlight = -14;
constexpr TColor clHighlightText = -15;
constexpr TColor clBtnFace = -16;
constexpr TColor clBtnShadow = -17;
constexpr TColor clGrayText = -18;
constexpr TColor clBtnText = -19;
constexpr TColor clBtnHighlight = -21;

// The colour as plain red, green and blue, system colours resolved.
TColor ColorToRGB(TColor Color);
inline int GetRValue(TColor c) {
    return c & 0xFF;
}
inline int GetGValue(TColor c) {
    return (c >> 8) & 0xFF;
}
inline int GetBValue(TColor c) {
    return (c >> 16) & 0xFF;
}
inline TColor RGB(int r, int g, int b) {
    return r | (g << 8) | (b << 16);
}

enum class TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using enum TFontStyle;
using TFontStyles = TSet<TFontStyle>;

enum class TFontPitch { fpDefault, fpVariable, fpFixed };
using enum TFontPitch;

class TFontFace;

// A font is a value: copying or assigning copies name, height, style, pitch and colour.
// Copies share one immutable record until one of them changes, so a page of word labels
// in a few styles holds a few records, not one per label.
class TFont {
public:
    static constexpr int ScreenPixelsPerInch = 96;

    TFont() : FData(Defaults()) { ++FData->Refs; }
    TFont(const TFont& Other) noexcept : FData(Other.FData) { ++FData->Refs; }
    TFont& operator=(const TFont& Other) noexcept {
        if (FData != Other.FData) {
            ++Other.FData->Refs;
            Release();
            FData = Other.FData;
        }
        return *this;
    }
    ~TFont() { Release(); }
    void Assign(const TFont& Source) { *this = Source; }

    const std::string& Name() const { return FData->Name; }
    // An empty name is ignored.
    void SetName(const std::string& Value);
    // Pixels; negative for a font given in points (the character height without leading).
    int Height() const { return FData->Height; }
    void SetHeight(int Value);
    // Points: Height = -round(Size * 96 / 72) and back.
    int Size() const;
    void SetSize(int Value);
    TFontStyles Style() const { return FData->Style; }
    void SetStyle(TFontStyles Value);
    TColor Color() const { return FData->Color; }
    void SetColor(TColor Value);
    TFontPitch Pitch() const { return FData->Pitch; }
    void SetPitch(TFontPitch Value);

    bool operator==(const TFont& Other) const;

    // Measuring: widths are cached per face (name, height, style) and text.
    int TextWidth(const std::string& Text) const;
    // TextWidth(" "), kept with the font: it is asked for between every two words.
    int SpaceWidth() const { return FData->SpaceWidth >= 0 ? FData->SpaceWidth : MeasureSpace(); }
    // Height of a line of text in this font, in pixels.
    int TextHeight() const {
        Face();
        return FData->LineHeight;
    }
    // The shared face record behind this font; for the painting code.
    TFontFace& Face() const { return FData->Face ? *FData->Face : LookUpFace(); }

private:
    struct TData {
        std::string Name = "System";
        int Height = -13;
        TFontStyles Style;
        TColor Color = clWindowText;
        TFontPitch Pitch = fpDefault;
        mutable std::shared_ptr<TFontFace> Face; // looked up on first measure
        mutable int LineHeight = 0;              // the face's, once it is looked up
        mutable int SpaceWidth = -1;             // once measured
        // Fonts sharing the record. Fonts are values of the GUI thread, like the controls
        // that hold them, so the count is a plain one.
        mutable int Refs = 1;
    };
    TData& Mutable();
    // The defaults' record, which holds a reference of its own and is never freed.
    static const TData* Defaults() {
        static const TData* const defaults = new TData;
        return defaults;
    }
    void Release() noexcept {
        if (--FData->Refs == 0)
            delete FData;
    }
    TFontFace& LookUpFace() const;
    int MeasureSpace() const;
    const TData* FData;
};

// The file a picture is read from on this screen: "name@2x.ext" beside "name.ext" when the
// device pixel ratio is above 1 and that file exists (Ratio 2), FileName itself otherwise
// (Ratio 1).
std::string HiDpiFileName(const std::string& FileName, double& Ratio);

// A bitmap picture. Width and Height are logical pixels: a picture read from an "@2x" file
// has twice as many pixels each way and is drawn at the size of the plain one. Loading goes through
// the image reader, which knows BMP, PNG and more, with its allocation limit in force.
class TBitmap {
public:
    TBitmap();
    ~TBitmap();
    TBitmap(const TBitmap&);
    TBitmap& operator=(const TBitmap&);
    // Raises EInvalidGraphic when the file is no regular file or cannot be read as a picture,
    // or when MaxPixels is given and the picture has more pixels than that. Only a regular file
    // is ever opened: a FIFO or a pipe, which may never answer, is refused by its type.
    void LoadFromFile(const std::string& FileName, long long MaxPixels = 0);
    // The same for bytes in memory.
    void LoadFromData(const std::string& Bytes);
    // Writes the picture in Format ("PNG", "BMP"...), or when Format is empty in the format
    // that the file name's extension names, at Quality from 0 to 100 as the format reads it
    // (for PNG the higher, the faster and larger; 80 to 89 is the fastest compression
    // level) or -1 for the format's default. Raises Exception when the file cannot be written
    // whole, its last bytes and its closing included.
    void SaveToFile(const std::string& FileName, const std::string& Format = {},
                    int Quality = -1) const;
    bool Empty() const;
    int Width() const;
    int Height() const;
    // Row Y of a picture held as 32-bit pixels, each 0xAARRGGBB in the machine's byte order
    // (the pictures that pages are painted into); null for any other picture or row.
    const std::uint32_t* ScanLine(int Y) const;
    void Clear();
    const TImageData* Image() const { return FImage.get(); }
    // The decoded image, shared by every copy of this bitmap; null when empty.
    const std::shared_ptr<const TImageData>& Shared() const { return FImage; }
    void SetImage(const TImageData& Image);

private:
    std::shared_ptr<const TImageData> FImage;
};

// Pictures decoded from files and shared by file name while the set lives: a name loaded
// again gives the same decoded image, not a new copy, and a name that failed fails again
// without being read. The set decodes at most PixelBudget pixels in all; a picture that would
// take it past that is refused as unreadable before it is decoded.
class TPictureSet {
public:
    explicit TPictureSet(long long PixelBudget) : FBudget(PixelBudget) {}
    // Raises EInvalidGraphic when the file cannot be read as a picture or is over the budget.
    TBitmap Load(const std::string& FileName);
    // Pixels decoded so far.
    long long Pixels() const { return FPixels; }

private:
    struct TEntry {
        TBitmap Bitmap;
        std::string Error; // why the file was refused; empty when it loaded
    };
    std::unordered_map<std::string, TEntry> FEntries;
    long long FBudget;
    long long FPixels = 0;
};

// What an image control shows: a loaded bitmap, or nothing. OnChange tells the control that
// shows it, so that it can take the picture's size; a copy does not take the handler along.
class TPicture {
public:
    TPicture() = default;
    TPicture(const TPicture& Other) : FBitmap(Other.FBitmap) {}
    TPicture& operator=(const TPicture& Other) {
        Assign(Other.FBitmap);
        return *this;
    }
    // A file that cannot be read raises EInvalidGraphic and leaves the picture as it was.
    void LoadFromFile(const std::string& FileName) {
        FBitmap.LoadFromFile(FileName);
        Changed();
    }
    const TBitmap& Bitmap() const { return FBitmap; }
    void Assign(const TBitmap& Bitmap) {
        FBitmap = Bitmap;
        Changed();
    }
    int Width() const { return FBitmap.Width(); }
    int Height() const { return FBitmap.Height(); }
    bool Empty() const { return FBitmap.Empty(); }

    std::function<void()> OnChange;

private:
    void Changed() {
        if (OnChange)
            OnChange();
    }
    TBitmap FBitmap;
};

// A drawing surface while a control paints: a painter with the toolkit's colours and fonts.
class TGlyphRunCache;

class TCanvas {
public:
    // With GlyphRuns, each text is shaped once and drawn from there afterwards.
    explicit TCanvas(TPainter& Painter, TGlyphRunCache* GlyphRuns = nullptr)
        : FPainter(Painter), FGlyphRuns(GlyphRuns) {}
    // The painter, set up for the child being painted, if any.
    TPainter& Painter() {
        if (FInChild)
            EnterPainter();
        return FPainter;
    }
    // Paints a child control of Width x Height at (Left, Top) until EndChild: what is drawn is
    // moved there and clipped to the child, and the child starts from a pen of PenColor, as
    // with the painter saved, moved, clipped and given the pen, and restored at the end. Those
    // steps are taken only once the child draws something that needs them: fills and plain
    // text through the canvas, all that most children draw, go without the saved state and,
    // for fills, without the clip.
    void BeginChild(int Left, int Top, int Width, int Height, TColor PenColor) {
        FInChild = true;
        FChildLeft = Left;
        FChildTop = Top;
        FChildWidth = Width;
        FChildHeight = Height;
        FChildPen = PenColor;
        FClipPending = true;
        FSaved = FTranslated = FClipSet = FOwnPen = false;
    }
    void EndChild();
    void FillRect(int Left, int Top, int Right, int Bottom, TColor Color);
    void Line(int X1, int Y1, int X2, int Y2, TColor Color);
    // Draws Text with its top-left corner at (X, Y). With ShowAccel, "&" underlines the
    // next character and "&&" draws one "&".
    void TextOut(int X, int Y, std::string_view Text, const TFont& Font, bool ShowAccel);
    void Draw(int X, int Y, const TBitmap& Bitmap);
    // The style's mark for the item that has the keyboard focus, around the rectangle.
    void DrawFocusRect(int Left, int Top, int Right, int Bottom);

private:
    // The child's state in full: saved, moved, its pen, its clip.
    void EnterPainter();
    // The child's clip, with as little else as it takes.
    void ApplyChildClip();
    // Where the child's (0, 0) is in the painter's coordinates now.
    int OriginX() const { return FInChild && !FTranslated ? FChildLeft : 0; }
    int OriginY() const { return FInChild && !FTranslated ? FChildTop : 0; }

    TPainter& FPainter;
    TGlyphRunCache* FGlyphRuns;
    // The child being painted, and which of its steps were taken: FSaved, the painter saved;
    // FTranslated, moved to the child; FClipSet, clipped without a save, the painter having had
    // no clip; FOwnPen, the pen set by the child's own text.
    bool FInChild = false;
    bool FClipPending = false;
    bool FSaved = false;
    bool FTranslated = false;
    bool FClipSet = false;
    bool FOwnPen = false;
    int FChildLeft = 0;
    int FChildTop = 0;
    int FChildWidth = 0;
    int FChildHeight = 0;
    TColor FChildPen = 0;
};

class TControl;

// A canvas bound to a control, used for measuring text in a font of its own.
class TControlCanvas {
public:
    explicit TControlCanvas(TControl* Control = nullptr) : FControl(Control) {}
    TControl* Control() const { return FControl; }
    void SetControl(TControl* Control) { FControl = Control; }
    TFont& Font() { return FFont; }
    const TFont& Font() const { return FFont; }
    // Advance width of Text in the canvas's font, in pixels. A control character measures
    // as the font's box glyph, never 0.
    int TextWidth(const std::string& Text) const { return FFont.TextWidth(Text); }
    int TextHeight(const std::string& Text) const { return FFont.TextHeight(); }

private:
    TControl* FControl;
    TFont FFont;
};

// Text shown by a label with accelerator characters: "&" dropped, "&&" as one "&".
std::string StripAccelChars(const std::string& Caption);

} // namespace tk
