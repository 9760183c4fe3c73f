// Pictures and glyphs on a screen with two device pixels per logical pixel: "name@2x.ext"
// beside the file is drawn at the plain file's size, and the page keeps its logical places.
// This program runs once as is and once more with QT_SCALE_FACTOR=2 (tests/CMakeLists.txt).

#include "LayoutFixture.h"

#include <QTemporaryDir>

namespace layouttest {
namespace {

using layout::TLayoutIcon;

class HiDpi : public LayoutFixture {
protected:
    void SetUp() override {
        LayoutFixture::SetUp();
        ASSERT_TRUE(Dir.isValid());
        // The plain picture is red, its double blue: what the screen shows tells them apart.
        Save("pic.png", 20, 10, Qt::red);
        Save("pic@2x.png", 40, 20, Qt::blue);
        Box->FullBMPPathPrompt = [this](TObject*, std::string& Name) {
            Name = Name == "sound" || Name == "help"
                       ? ExampleFile(Name + ".bmp")
                       : Dir.filePath(QString::fromStdString(Name)).toStdString();
        };
    }
    void Save(const QString& Name, int W, int H, QColor Colour) {
        QImage img(W, H, QImage::Format_RGB32);
        img.fill(Colour);
        ASSERT_TRUE(img.save(Dir.filePath(Name)));
    }
    static bool Doubled() { return qApp->devicePixelRatio() > 1; }

    QTemporaryDir Dir;
};

TEST_F(HiDpi, TheDoubleFileIsDrawnAtThePlainSizeInThePlainPlaces) {
    Build({"{picture=pic.png}", "after {sound=s}"});
    auto* image = Children<TImage>().at(0);
    auto* icon = Children<TLayoutIcon>().at(0);
    TLayoutLabel* after = LabelByCaption("after");
    ASSERT_NE(after, nullptr);
    // Logical places and sizes, whatever the screen.
    EXPECT_EQ(image->Width(), 20);
    EXPECT_EQ(image->Height(), 10);
    EXPECT_EQ(after->Top(), Box->TopMargin() + 10 + Box->LineHeight());
    EXPECT_EQ(icon->Left(), after->Left() + after->Width() + Sp());
    EXPECT_EQ(icon->Glyph().Width(), 32);
    EXPECT_EQ(icon->Glyph().Height(), 16);

    // The pixels read from the file: the double one only on a doubled screen.
    const int ratio = Doubled() ? 2 : 1;
    EXPECT_EQ(image->Picture().Bitmap().Image()->width(), 20 * ratio);
    EXPECT_EQ(icon->Glyph().Image()->width(), 32 * ratio);

    // Drawn at its logical size, in the colour of the file used.
    const QImage screen = GrabBox();
    EXPECT_EQ(screen.devicePixelRatio(), qApp->devicePixelRatio());
    const QColor want = Doubled() ? Qt::blue : Qt::red;
    const double dpr = screen.devicePixelRatio();
    auto at = [&](int X, int Y) { return QColor(screen.pixel(int(X * dpr), int(Y * dpr))); };
    EXPECT_EQ(at(image->Left() + 1, image->Top() + 1), want);
    EXPECT_EQ(at(image->Left() + 19, image->Top() + 9), want);
    EXPECT_NE(at(image->Left() + 21, image->Top() + 5), want);
    EXPECT_NE(at(image->Left() + 5, image->Top() + 11), want);
    SaveOnFailure(screen, "hidpi");
}

// Both kinds of icon show the whole first picture of their glyph strip, cut in the pixels of
// the file that is used (the double one on a doubled screen) and drawn at the plain size.
TEST_F(HiDpi, IconsShowTheWholeFirstPictureOfTheirGlyph) {
    Build({"{sound=s} {hidden=secret}"});
    const QImage screen = GrabBox().convertToFormat(QImage::Format_RGB32);
    const int ratio = Doubled() ? 2 : 1;
    const auto icons = Children<TLayoutIcon>();
    ASSERT_EQ(icons.size(), 2u);
    for (TLayoutIcon* icon : icons) {
        const std::string name = icon->Kind() == layout::Icon_Sound ? "sound" : "help";
        SCOPED_TRACE(name);
        ASSERT_EQ(icon->Width(), 16);
        const QImage file = FileImage(ExampleFile(name + (ratio == 2 ? "@2x.bmp" : ".bmp")));
        ASSERT_EQ(file.width(), 32 * ratio);
        ASSERT_EQ(file.height(), 16 * ratio);
        // The bottom-left pixel's colour is no paint: the button's face shows there.
        const QRgb clear = file.pixel(0, file.height() - 1);
        int painted = 0, wrong = 0;
        for (int y = 0; y < 16 * ratio; ++y)
            for (int x = 0; x < 16 * ratio; ++x) {
                const QRgb want = file.pixel(x, y);
                if (want == clear)
                    continue;
                ++painted;
                if (screen.pixel(icon->Left() * ratio + x, icon->Top() * ratio + y) != want)
                    ++wrong;
            }
        EXPECT_GT(painted, 16 * ratio * ratio);
        EXPECT_EQ(wrong, 0) << "of " << painted << " painted pixels";
    }
    SaveOnFailure(screen, "hidpi-icons");
}

} // namespace
} // namespace layouttest
