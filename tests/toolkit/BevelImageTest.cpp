// The bevel and the image: what they draw, where the mouse goes, and how a picture sizes its
// image.

#include "Evidence.h"
#include <LayoutBox/Toolkit.h>

#include <QApplication>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace tk;

// A plain windowed parent, shown offscreen, for windowless controls to live on.
class OnAParent : public ::testing::Test {
protected:
    // Builds a 120 by 80 parent at the origin and shows it, so that grabs render it with every
    // child set on it. The bevel and image tests place their children by coordinates inside this
    // area.
    void SetUp() override {
        Parent = std::make_unique<TWinControl>(nullptr);
        Parent->SetBounds(0, 0, 120, 80);
        Parent->Handle()->show();
    }
    // Destroys the parent at the end of each test, so that every test starts from a fresh one.
    void TearDown() override { Parent.reset(); }

    // Processes pending events first, so that queued paints and bound changes reach the widget
    // before it is grabbed. The grab holds the parent together with everything painted on it.
    QImage Grab() {
        QApplication::processEvents();
        return Parent->Handle()->grab().toImage();
    }
    static void SaveOnFailure(const QImage& Img, const std::string& Name) {
        testsupport::SaveOnFailure(Img, Name);
    }

    std::unique_ptr<TWinControl> Parent;
};

// ---------------------------------------------------------------- bevel

struct BevelCase {
    // Seven cases follow, one per shape. Each is checked in both styles: a raised bevel swaps the
    // 'D' and 'L' colours of the lowered one.
    TBevelShape Shape;
    const char* Name;
    // Points of a 30 by 20 bevel, in its own coordinates, and what a lowered bevel shows
    // there: 'D' the button shadow, 'L' the button highlight, '.' the parent's background.
    std::vector<std::tuple<int, int, char>> Points;
};

// Coordinates are relative to the bevel, and the test adds its offset of 10,10. For example, box
// {29, 0, 'L'} is read at image pixel 39,10.
const BevelCase BevelCases[] = {
    // The top-right corner belongs to the lit edge, the bottom-left one to the shaded edge.
    {bsBox,
     "box",
     {{0, 0, 'D'},
      {15, 0, 'D'},
      {0, 10, 'D'},
      {0, 19, 'D'},
      {29, 0, 'L'},
      {29, 10, 'L'},
      {15, 19, 'L'},
      {29, 19, 'L'},
      {1, 1, '.'},
      {15, 10, '.'},
      {28, 18, '.'}}},
    // Two outlines one pixel apart.
    {bsFrame,
     "frame",
     {{0, 0, 'D'},
      {15, 0, 'D'},
      {28, 10, 'D'},
      {15, 18, 'D'},
      {1, 1, 'L'},
      {15, 1, 'L'},
      {29, 10, 'L'},
      {15, 19, 'L'},
      {2, 2, '.'},
      {15, 10, '.'}}},
    {bsTopLine, "top line", {{15, 0, 'D'}, {15, 1, 'L'}, {15, 2, '.'}, {15, 19, '.'}}},
    {bsBottomLine, "bottom line", {{15, 18, 'D'}, {15, 19, 'L'}, {15, 17, '.'}, {15, 0, '.'}}},
    {bsLeftLine, "left line", {{0, 10, 'D'}, {1, 10, 'L'}, {2, 10, '.'}, {29, 10, '.'}}},
    {bsRightLine, "right line", {{28, 10, 'D'}, {29, 10, 'L'}, {27, 10, '.'}, {0, 10, '.'}}},
    {bsSpacer, "spacer", {{0, 0, '.'}, {15, 10, '.'}, {29, 19, '.'}}},
};

using Bevels = OnAParent;

TEST_F(Bevels, StartsAsALoweredBox) {
    TBevel bevel(nullptr);
    EXPECT_EQ(bevel.Shape(), bsBox);
    EXPECT_EQ(bevel.Style(), bsLowered);
}

TEST_F(Bevels, EachShapeDrawsItsEdgesInBothStyles) {
    // Comparisons are made in RGB, because the system colours are symbolic until converted.
    const TColor shadow = ColorToRGB(clBtnShadow);
    const TColor highlight = ColorToRGB(clBtnHighlight);
    const TColor background = ColorToRGB(Parent->Color());
    // The three colours must differ, or a pixel could match the wrong role. A shadow drawn where
    // highlight belongs would then pass.
    ASSERT_NE(shadow, highlight);
    ASSERT_NE(shadow, background);
    ASSERT_NE(highlight, background);
    for (const BevelCase& c : BevelCases)
        for (TBevelStyle style : {bsLowered, bsRaised}) {
            // A new bevel per shape and style, deleted after its grab, so that only one bevel is
            // on the parent when each picture is taken.
            auto* bevel = new TBevel(Parent.get());
            bevel->SetParent(Parent.get());
            bevel->SetShape(c.Shape);
            bevel->SetStyle(style);
            bevel->SetBounds(10, 10, 30, 20);
            const QImage img = Grab();
            for (const auto& [x, y, what] : c.Points) {
                // Example: box lowered at 0,0 is 'D', so shadow is wanted. Raised at the same
                // point, highlight is wanted. A '.' keeps the background in both styles.
                TColor want = background;
                if (what == 'D')
                    want = style == bsLowered ? shadow : highlight;
                else if (what == 'L')
                    want = style == bsLowered ? highlight : shadow;
                const QRgb got = img.pixel(10 + x, 10 + y);
                // The alpha channel is dropped, so only the colour is compared.
                EXPECT_EQ(RGB(qRed(got), qGreen(got), qBlue(got)), want)
                    << c.Name << (style == bsLowered ? " lowered" : " raised") << " at " << x << ","
                    << y;
            }
            // The name carries the shape, so each shape's picture can be told apart.
            SaveOnFailure(img, std::string("bevel-") + c.Name);
            delete bevel;
        }
}

// The bevel is added after the label and covers it. Yet at 20,20 the label is found. At 10,10, on
// the bevel's own outline, nothing is found, so the bevel is never the control reported at either
// point.
TEST_F(Bevels, PressesGoToWhatLiesUnderneath) {
    auto* label = new TLabel(Parent.get());
    label->SetParent(Parent.get());
    label->SetCaption("under");
    label->SetBounds(20, 20, 40, 15);
    auto* bevel = new TBevel(Parent.get());
    bevel->SetParent(Parent.get());
    bevel->SetBounds(10, 10, 80, 40);
    EXPECT_EQ(Parent->ControlAtPos(20, 20), label);   // on the bevel's inside, over the label
    EXPECT_EQ(Parent->ControlAtPos(10, 10), nullptr); // on its outline, over nothing
}

// ---------------------------------------------------------------- image

class Images : public OnAParent {
protected:
    // Writes four files into a temporary directory: a 12 by 7 bitmap, a 31 by 5 PNG, a text file
    // named as a bitmap, and a tiny file declaring a huge bitmap.
    void SetUp() override {
        OnAParent::SetUp();
        ASSERT_TRUE(Dir.isValid());
        QImage img(12, 7, QImage::Format_RGB32);
        img.fill(QColor(0, 128, 0));
        // The one yellow pixel marks the picture's last pixel, so the painting test can check
        // where the picture ends.
        img.setPixel(11, 6, qRgb(255, 255, 0));
        ASSERT_TRUE(img.save(Dir.filePath("green.bmp"), "BMP"));
        QImage wide(31, 5, QImage::Format_ARGB32);
        wide.fill(QColor(0, 0, 255));
        ASSERT_TRUE(wide.save(Dir.filePath("blue.png"), "PNG"));
        WriteFile("text.bmp", "plain text, not a picture\n");
        // A complete, valid bitmap of 16000 by 16000 pixels in 64 bytes: two palette colours
        // and run-length data that ends at once. Read, it would take 256 MB, more than the
        // reader's allocation limit allows.
        std::string huge = "BM";
        // Both writers emit little-endian, low byte first. For example, put32(64) appends the
        // bytes 0x40, 0, 0, 0.
        auto put32 = [&](std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                huge += static_cast<char>((v >> (8 * i)) & 0xFF);
        };
        auto put16 = [&](std::uint16_t v) {
            huge += static_cast<char>(v & 0xFF);
            huge += static_cast<char>(v >> 8);
        };
        // Total size 64. Pixel data starts at 62, which is the 14-byte file header, plus the
        // 40-byte info header, plus two 4-byte palette entries. The 2 bytes of data that follow
        // make 64.
        put32(64), put16(0), put16(0), put32(62);                  // file header
        // Header size 40, width and height 16000, one plane, 8 bits per pixel. At one byte per
        // pixel that gives 256,000,000 bytes once decoded.
        put32(40), put32(16000), put32(16000), put16(1), put16(8); // info header
        // Image data size 2, then the two resolution fields, then two palette colours used and
        // zero important.
        put32(1 /* 8-bit run-length */), put32(2), put32(2835), put32(2835), put32(2), put32(0);
        put32(0x000000), put32(0xFFFFFF); // palette
        huge += std::string("\0\1", 2);   // end of bitmap
        WriteFile("huge.bmp", huge);
    }
    // Writes by explicit length, so the zero bytes inside the huge bitmap are kept.
    void WriteFile(const char* Name, const std::string& Bytes) {
        QFile f(Dir.filePath(Name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Bytes.data(), static_cast<qint64>(Bytes.size()));
    }
    std::string Path(const char* Name) const { return Dir.filePath(Name).toStdString(); }
    // Places the image at 5,6 and keeps its current size, 105 by 105 when new. The tests then
    // check that auto-sizing keeps this position.
    TImage* NewImage() {
        auto* image = new TImage(Parent.get());
        image->SetParent(Parent.get());
        image->SetBounds(5, 6, image->Width(), image->Height());
        return image;
    }

    QTemporaryDir Dir;
};

TEST_F(Images, StartsEmptyAt105By105) {
    TImage image(nullptr);
    EXPECT_EQ(image.Width(), 105);
    EXPECT_EQ(image.Height(), 105);
    EXPECT_FALSE(image.AutoSize());
    EXPECT_TRUE(image.Picture().Empty());
}

// Each load resizes the control to the new picture: 12 by 7, then 31 by 5. Left and top stay 5 and
// 6.
TEST_F(Images, AutoSizeTakesThePicturesSizeBmpAndPng) {
    TImage* image = NewImage();
    image->SetAutoSize(true);
    image->Picture().LoadFromFile(Path("green.bmp"));
    EXPECT_EQ(image->BoundsRect().Left, 5);
    EXPECT_EQ(image->BoundsRect().Top, 6);
    EXPECT_EQ(image->Width(), 12);
    EXPECT_EQ(image->Height(), 7);
    image->Picture().LoadFromFile(Path("blue.png"));
    EXPECT_EQ(image->Width(), 31);
    EXPECT_EQ(image->Height(), 5);
}

// The picture holds its 12-pixel width while the control stays at 105. Turning AutoSize on later
// applies the picture's size at once.
TEST_F(Images, WithoutAutoSizeTheSizeStaysUntilAutoSizeIsTurnedOn) {
    TImage* image = NewImage();
    image->Picture().LoadFromFile(Path("green.bmp"));
    EXPECT_EQ(image->Width(), 105);
    EXPECT_EQ(image->Picture().Width(), 12);
    image->SetAutoSize(true);
    EXPECT_EQ(image->Width(), 12);
    EXPECT_EQ(image->Height(), 7);
}

// Each bad file is tried twice. First on an empty image, which stays empty at 105 by 105. Then
// over a loaded 12 by 7 picture, which survives the failed load along with the control's width.
TEST_F(Images, UnreadableFilesRaiseAndLeaveTheImageAsItWas) {
    // Text with a bitmap's name, and a valid bitmap too large for the allocation limit.
    for (const char* name : {"text.bmp", "huge.bmp"}) {
        TImage* image = NewImage();
        image->SetAutoSize(true);
        EXPECT_THROW(image->Picture().LoadFromFile(Path(name)), EInvalidGraphic) << name;
        EXPECT_TRUE(image->Picture().Empty()) << name;
        EXPECT_EQ(image->Width(), 105) << name;
        EXPECT_EQ(image->Height(), 105) << name;
        // A picture already shown stays.
        image->Picture().LoadFromFile(Path("green.bmp"));
        EXPECT_THROW(image->Picture().LoadFromFile(Path(name)), EInvalidGraphic) << name;
        EXPECT_EQ(image->Picture().Width(), 12) << name;
        EXPECT_EQ(image->Width(), 12) << name;
    }
}

TEST_F(Images, OnlyTheAllocationLimitStopsTheHugeBitmap) {
    TBitmap bitmap;
    EXPECT_THROW(bitmap.LoadFromFile(Path("huge.bmp")), EInvalidGraphic);
    // With the limit lifted the same file reads, so the limit is what refused it above.
    struct LimitLifted {
        // Saved by the member initializer, which runs before the constructor body changes the
        // limit.
        int Old = QImageReader::allocationLimit();
        // In Qt, a limit of 0 disables the allocation check.
        LimitLifted() { QImageReader::setAllocationLimit(0); }
        ~LimitLifted() { QImageReader::setAllocationLimit(Old); }
    } lifted;
    ASSERT_NO_THROW(bitmap.LoadFromFile(Path("huge.bmp")));
    EXPECT_EQ(bitmap.Width(), 16000);
}

// The image auto-sizes to 12 by 7 at 5,6. Its corner pixels are read at 5,6 for green and at 16,12
// for yellow. At 17,6, one pixel past the picture, the background shows. The empty image at 40,0
// shows the background at 60,30, so it paints nothing.
TEST_F(Images, PaintsThePictureFromItsTopLeftAndNothingWhenEmpty) {
    TImage* shown = NewImage();
    shown->SetAutoSize(true);
    shown->Picture().LoadFromFile(Path("green.bmp"));
    auto* empty = new TImage(Parent.get());
    empty->SetParent(Parent.get());
    empty->SetBounds(40, 0, 105, 105);
    const QImage img = Grab();
    EXPECT_EQ(img.pixel(5, 6), qRgb(0, 128, 0));
    EXPECT_EQ(img.pixel(5 + 11, 6 + 6), qRgb(255, 255, 0));
    const TColor background = ColorToRGB(Parent->Color());
    const QRgb outside = img.pixel(5 + 12, 6);
    EXPECT_EQ(RGB(qRed(outside), qGreen(outside), qBlue(outside)), background);
    const QRgb inEmpty = img.pixel(60, 30);
    EXPECT_EQ(RGB(qRed(inEmpty), qGreen(inEmpty), qBlue(inEmpty)), background);
    SaveOnFailure(img, "image");
}

} // namespace
