// A child painted between BeginChild and EndChild looks as it does with the painter saved,
// moved to it, clipped to it and restored around it, pixel for pixel, whatever it draws, and
// it leaves the painter as that would leave it.

#include "QtBridge.h"
#include <LayoutBox/Graphics.h>

#include <QImage>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace tk;

constexpr TColor BasePen = 0x00204080;

TFont Font(TFontStyles Style, TColor Color = BasePen) {
    TFont f;
    f.SetName("System");
    f.SetHeight(-13);
    f.SetStyle(Style);
    f.SetColor(Color);
    return f;
}

struct TChild {
    const char* What;
    int Left, Top, Width, Height;
    std::function<void(TCanvas&, int Width, int Height)> Paint;
};

// Children that take every way through the canvas, several of them reaching past their bounds.
std::vector<TChild> Children() {
    const TFont plain = Font({}), italic = Font({fsItalic}), red = Font({}, 0x000000FF);
    return {
        {"text wider than the child", 4, 3, 30, 15,
         [=](TCanvas& C, int, int) { C.TextOut(0, 0, "jeruruje voruvo", plain, false); }},
        {"italic overhang", 40, 3, 14, 15,
         [=](TCanvas& C, int, int) { C.TextOut(0, 0, "fff", italic, false); }},
        {"selected word", 60, 3, 50, 15,
         [=](TCanvas& C, int W, int H) {
             C.FillRect(0, 0, W, H, 0x00C08040);
             C.TextOut(0, 0, "selected", red, false);
         }},
        {"fill past every edge", 120, 4, 20, 10,
         [](TCanvas& C, int W, int H) { C.FillRect(-5, -5, W + 5, H + 5, 0x0000C000); }},
        {"empty and inverted fills", 150, 4, 20, 10,
         [](TCanvas& C, int W, int H) {
             C.FillRect(3, 3, 3, H, 0x000000FF);
             C.FillRect(W, 2, 0, 8, 0x000000FF);
             C.FillRect(W + 2, 0, W + 9, H, 0x000000FF);
         }},
        {"underlined, drawn by the painter", 4, 25, 60, 16,
         [](TCanvas& C, int, int) { C.TextOut(2, 0, "Underlined", Font({fsUnderline}), false); }},
        {"mnemonic", 70, 25, 40, 16,
         [=](TCanvas& C, int, int) { C.TextOut(0, 0, "&File", plain, true); }},
        // Starts from the pen it was given, though the word before left red in the painter.
        {"red word, then the painter's own pen", 4, 50, 40, 15,
         [=](TCanvas& C, int, int) { C.TextOut(0, 0, "red", red, false); }},
        {"painter with the pen it started from", 50, 50, 30, 20,
         [](TCanvas& C, int W, int H) {
             QPainter& p = C.Painter();
             p.setBrush(QColor(255, 255, 0));
             p.drawRect(1, 1, W - 3, H + 5); // its foot cut by the clip
         }},
        {"text, then the painter", 90, 50, 40, 18,
         [=](TCanvas& C, int W, int) {
             C.TextOut(0, 0, "mixed", red, false);
             C.Painter().drawLine(0, 2, W + 10, 2);
         }},
        {"fill, then the painter, then text", 140, 50, 40, 18,
         [=](TCanvas& C, int W, int H) {
             C.FillRect(0, 0, W / 2, H, 0x00808080);
             C.Painter().setOpacity(0.5);
             C.TextOut(0, 2, "half", plain, false);
         }},
        {"line past the child", 4, 80, 30, 10,
         [](TCanvas& C, int W, int H) { C.Line(-4, -4, W + 4, H + 4, 0x00FF0000); }},
        {"a picture", 40, 80, 12, 12,
         [](TCanvas& C, int, int) {
             QImage picture(20, 20, QImage::Format_ARGB32);
             picture.fill(QColor(255, 0, 255, 160));
             TBitmap b;
             b.SetImage(TImageData(picture));
             C.Draw(-2, -2, b);
         }},
        {"overlapping the one before", 45, 84, 40, 15,
         [=](TCanvas& C, int, int) { C.TextOut(0, 0, "over", plain, false); }},
    };
}

// The children painted on a white picture, as PaintContent paints them (Deferred) or with the
// painter saved and restored around each; then, after them, a rectangle in whatever state the
// children left the painter (pen set back to the base, as PaintContent does).
QImage Painted(bool Deferred, std::optional<QRect> Clip) {
    QImage image(220, 110, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    TPainter painter(&image);
    if (Clip)
        painter.setClipRect(*Clip);
    TGlyphRunCache cache;
    TCanvas canvas(painter, &cache);
    const QColor pen = ToQColor(BasePen);
    painter.setPen(pen);
    for (const TChild& c : Children()) {
        if (Deferred) {
            canvas.BeginChild(c.Left, c.Top, c.Width, c.Height, BasePen);
            c.Paint(canvas, c.Width, c.Height);
            canvas.EndChild();
        } else {
            painter.save();
            painter.translate(c.Left, c.Top);
            painter.setClipRect(0, 0, c.Width, c.Height, Qt::IntersectClip);
            c.Paint(canvas, c.Width, c.Height);
            painter.restore();
        }
    }
    painter.setPen(pen);
    painter.drawRect(2, 2, 215, 104);
    return image;
}

TEST(CanvasChild, PaintsAsASavedClippedPainterDoes) {
    for (const std::optional<QRect>& clip :
         {std::optional<QRect>{}, std::optional<QRect>{QRect(10, 0, 170, 95)}}) {
        SCOPED_TRACE(clip ? "painter with a clip of its own" : "painter without a clip");
        const QImage saved = Painted(false, clip);
        const QImage deferred = Painted(true, clip);
        ASSERT_EQ(saved.size(), deferred.size());
        // The first row that differs says where to look.
        for (int y = 0; y < saved.height(); ++y)
            if (std::memcmp(saved.constScanLine(y), deferred.constScanLine(y),
                            static_cast<std::size_t>(saved.bytesPerLine())) != 0) {
                ADD_FAILURE() << "row " << y << " differs";
                break;
            }
        EXPECT_EQ(saved, deferred);
    }
}

} // namespace
