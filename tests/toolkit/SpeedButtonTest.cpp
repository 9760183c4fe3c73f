// The speed button: what makes a click, how the face and the pictures are drawn, and
// handlers that free the button. Mouse input is real events sent through the parent's widget.

#include "Evidence.h"
#include <LayoutBox/Toolkit.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tk;

// Three 16 by 16 pictures side by side, each a coloured square on magenta, the colour of the
// bottom-left pixel and so the transparent one.
const QColor Clear(255, 0, 255);
const QColor Pictures[3] = {QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 160, 0)};

TBitmap Strip(int Count) {
    QImage img(16 * Count, 16, QImage::Format_RGB32);
    img.fill(Clear);
    for (int i = 0; i < Count; ++i)
        for (int y = 4; y < 12; ++y)
            for (int x = 4; x < 12; ++x)
                img.setPixelColor(i * 16 + x, y, Pictures[i]);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "BMP");
    TBitmap b;
    b.LoadFromData(bytes.toStdString());
    return b;
}

QColor ColorOf(TColor C) {
    const TColor c = ColorToRGB(C);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

class SpeedButton : public ::testing::Test {
protected:
    void SetUp() override {
        Parent = std::make_unique<TWinControl>(nullptr);
        Parent->SetBounds(0, 0, 100, 60);
        Parent->Handle()->show();
        Button = new TSpeedButton(Parent.get());
        Button->SetParent(Parent.get());
        Button->SetBounds(20, 10, 24, 24);
        Button->OnClick = [this](TObject* Sender) {
            EXPECT_EQ(Sender, Button);
            ++Clicks;
        };
    }
    void TearDown() override { Parent.reset(); }

    QWidget* Widget() const { return Parent->ClientWidget(); }
    QImage Grab() {
        QApplication::processEvents();
        return Widget()->grab().toImage();
    }
    static void SaveOnFailure(const QImage& Img, const std::string& Name) {
        testsupport::SaveOnFailure(Img, Name);
    }

    std::unique_ptr<TWinControl> Parent;
    TSpeedButton* Button = nullptr;
    int Clicks = 0;
};

TEST_F(SpeedButton, StartsAsAPlainButton) {
    TSpeedButton b(nullptr);
    EXPECT_EQ(b.Width(), 25);
    EXPECT_EQ(b.Height(), 25);
    EXPECT_EQ(b.NumGlyphs(), 1);
    EXPECT_TRUE(b.Glyph().Empty());
    EXPECT_FALSE(b.Pressed());
    const int cases[][2] = {{0, 1}, {-3, 1}, {2, 2}, {4, 4}, {5, 4}};
    for (const auto& c : cases) {
        b.SetNumGlyphs(c[0]);
        EXPECT_EQ(b.NumGlyphs(), c[1]) << c[0];
    }
}

TEST_F(SpeedButton, AClickIsALeftPressAndAReleaseOverTheButton) {
    struct Step {
        char Action; // p press, m move, r release
        int X, Y;    // in the parent; the button covers 20..43 by 10..33
        Qt::MouseButton Which = Qt::LeftButton;
    };
    struct Case {
        const char* Name;
        std::vector<Step> Steps;
        std::string Faces; // after each step: D drawn down, U up
        int Clicks;
        bool Enabled = true;
    };
    const Case cases[] = {
        {"click", {{'p', 30, 20}, {'r', 30, 20}}, "DU", 1},
        {"release beside", {{'p', 30, 20}, {'m', 80, 50}, {'r', 80, 50}}, "DUU", 0},
        {"off and back", {{'p', 30, 20}, {'m', 80, 50}, {'m', 21, 11}, {'r', 21, 11}}, "DUDU", 1},
        {"edge is outside", {{'p', 43, 33}, {'m', 44, 33}, {'r', 44, 33}}, "DUU", 0},
        {"right button", {{'p', 30, 20, Qt::RightButton}, {'r', 30, 20, Qt::RightButton}}, "UU", 0},
        {"middle button",
         {{'p', 30, 20, Qt::MiddleButton}, {'r', 30, 20, Qt::MiddleButton}},
         "UU",
         0},
        {"press beside", {{'p', 80, 50}, {'m', 30, 20}, {'r', 30, 20}}, "UUU", 0},
        {"disabled", {{'p', 30, 20}, {'r', 30, 20}}, "UU", 0, false},
    };
    for (const auto& c : cases) {
        Clicks = 0;
        Button->SetEnabled(c.Enabled);
        std::string faces;
        for (const Step& s : c.Steps) {
            const QPoint at(s.X, s.Y);
            if (s.Action == 'p')
                QTest::mousePress(Widget(), s.Which, Qt::NoModifier, at);
            else if (s.Action == 'm')
                QTest::mouseMove(Widget(), at);
            else
                QTest::mouseRelease(Widget(), s.Which, Qt::NoModifier, at);
            faces += Button->Pressed() ? 'D' : 'U';
        }
        EXPECT_EQ(faces, c.Faces) << c.Name;
        EXPECT_EQ(Clicks, c.Clicks) << c.Name;
    }
}

TEST_F(SpeedButton, FaceAndPictures) {
    struct Case {
        int NumGlyphs;
        bool Enabled, Held;
        int Picture; // which picture shows
    };
    // The first picture up and held, the second disabled, a third (when there is one) held.
    const Case cases[] = {
        {1, true, false, 0}, {1, true, true, 0},   {1, false, false, 0}, {2, true, false, 0},
        {2, true, true, 0},  {2, false, false, 1}, {3, true, true, 2},   {3, false, false, 1},
    };
    for (const auto& c : cases) {
        const std::string name = "speedbutton-" + std::to_string(c.NumGlyphs) +
                                 (c.Enabled ? "" : "-disabled") + (c.Held ? "-held" : "");
        Button->SetGlyph(Strip(c.NumGlyphs));
        Button->SetNumGlyphs(c.NumGlyphs);
        Button->SetEnabled(c.Enabled);
        if (c.Held)
            QTest::mousePress(Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 20));
        ASSERT_EQ(Button->Pressed(), c.Held) << name;
        const QImage img = Grab();
        const int l = Button->Left(), t = Button->Top();
        // The face: light top-left edge when up, dark when held.
        EXPECT_EQ(img.pixelColor(l, t), ColorOf(c.Held ? clBtnShadow : clBtnHighlight)) << name;
        EXPECT_EQ(img.pixelColor(l + 23, t + 23), ColorOf(c.Held ? clBtnHighlight : clWindowFrame))
            << name;
        // The picture is centred; held, it sits one pixel down and right.
        const int px = l + 4 + (c.Held ? 1 : 0), py = t + 4 + (c.Held ? 1 : 0);
        int wrong = 0;
        for (int y = 4; y < 12; ++y)
            for (int x = 4; x < 12; ++x)
                wrong += img.pixelColor(px + x, py + y) != Pictures[c.Picture];
        EXPECT_EQ(wrong, 0) << name;
        // The transparent colour shows the face, and it is nowhere on the screen.
        EXPECT_EQ(img.pixelColor(px + 2, py + 2), ColorOf(clBtnFace)) << name;
        int magenta = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                magenta += img.pixelColor(x, y) == Clear;
        EXPECT_EQ(magenta, 0) << name;
        SaveOnFailure(img, name);
        if (c.Held)
            QTest::mouseRelease(Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 20));
    }
}

TEST_F(SpeedButton, HandlersMayFreeTheButton) {
    // Freed by its click: the release that delivered it touches nothing afterwards.
    Button->OnClick = [this](TObject*) {
        ++Clicks;
        delete Button;
        Button = nullptr;
    };
    QTest::mouseClick(Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 20));
    EXPECT_EQ(Clicks, 1);
    EXPECT_EQ(Parent->ControlCount(), 0);

    // Freed by its own press: no click follows, and the release reaches nothing.
    Button = new TSpeedButton(Parent.get());
    Button->SetParent(Parent.get());
    Button->SetBounds(20, 10, 24, 24);
    Button->OnClick = [this](TObject*) { ++Clicks; };
    Button->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) {
        delete Button;
        Button = nullptr;
    };
    QTest::mouseClick(Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 20));
    EXPECT_EQ(Clicks, 1);
    EXPECT_EQ(Button, nullptr);

    // Freed by OnMouseUp: the click step does not run on a freed button.
    Button = new TSpeedButton(Parent.get());
    Button->SetParent(Parent.get());
    Button->SetBounds(20, 10, 24, 24);
    Button->OnClick = [this](TObject*) { ++Clicks; };
    Button->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) {
        delete Button;
        Button = nullptr;
    };
    QTest::mouseClick(Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 20));
    EXPECT_EQ(Clicks, 1);
    EXPECT_EQ(Button, nullptr);
}

} // namespace
