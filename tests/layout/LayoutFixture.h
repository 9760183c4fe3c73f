// A layout box on an offscreen window, with helpers to read the page back.
#pragma once

#include "DemoFont.h"
#include "Evidence.h"
#include <LayoutBox/Layout.h>
#include <LayoutBox/Toolkit.h>

#include "QtBridge.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace layouttest {

using namespace tk;
using layout::TLayoutBox;
using layout::TLayoutLabel;

// The project's examples folder, and a file in it.
inline std::string ExamplesDir() {
    return LAYOUTBOX_EXAMPLES_DIR;
}
inline std::string ExampleFile(const std::string& Name) {
    return (std::filesystem::path(ExamplesDir()) / Name).string();
}

// Pictures as plain 32-bit images, to compare what a file holds with what a control shows.
inline QImage FileImage(const std::string& Path) {
    return QImage(QString::fromStdString(Path)).convertToFormat(QImage::Format_RGB32);
}
inline QImage GlyphImage(const TBitmap& Glyph) {
    return Glyph.Empty() ? QImage() : Glyph.Image()->convertToFormat(QImage::Format_RGB32);
}

class LayoutFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Box = std::make_unique<TLayoutBox>(nullptr);
        Box->SetFont(DemoFont());
        Box->SetBounds(0, 0, 369, 129);
        Box->Handle()->show();
    }
    void TearDown() override { Box.reset(); }

    // The page's icons find their glyphs ("sound", "help") among the examples.
    void FindExampleGlyphs() {
        Box->FullBMPPathPrompt = [](TObject*, std::string& Name) {
            if (Name == "sound" || Name == "help")
                Name = ExampleFile(Name + ".bmp");
        };
    }

    void Build(const std::vector<std::string>& Lines) {
        Box->Lines().Clear();
        for (const auto& l : Lines)
            Box->Lines().Add(l);
        Box->BuildLayout();
    }

    template <typename T = TControl> std::vector<T*> Children() const {
        std::vector<T*> out;
        for (int i = 0; i < Box->ControlCount(); ++i)
            if (auto* c = dynamic_cast<T*>(Box->Controls(i)))
                out.push_back(c);
        return out;
    }
    std::vector<TLayoutLabel*> Labels() const { return Children<TLayoutLabel>(); }
    TLayoutLabel* LabelByCaption(const std::string& Caption) const {
        for (auto* l : Labels())
            if (l->Caption() == Caption)
                return l;
        return nullptr;
    }

public:
    // Width of a text in a font, as the layout measures it.
    static int W(const std::string& Text, const TFont& Font = DemoFont()) {
        return Font.TextWidth(Text);
    }
    static int Sp(const TFont& Font = DemoFont()) { return Font.TextWidth(" "); }

protected:
    // Sends a real press and release through the box's client widget at a content point.
    void Click(int X, int Y, Qt::MouseButton Button = Qt::LeftButton) {
        Box->UpdateScrollRange();
        QPoint p(X - Box->ScrollOffsetX(), Y - Box->ScrollOffsetY());
        QTest::mouseClick(Box->ClientWidget(), Button, Qt::NoModifier, p);
    }
    void ClickControl(TControl* C, Qt::MouseButton Button = Qt::LeftButton) {
        Click(C->Left() + C->Width() / 2, C->Top() + C->Height() / 2, Button);
    }

    // What the box's client area shows now, with the scroll bars up to date.
    QImage GrabBox() {
        Box->UpdateScrollRange();
        QApplication::processEvents();
        return Box->ClientWidget()->grab().toImage();
    }
    // Pictures as evidence: a painting test that failed leaves what it saw.
    static void SaveOnFailure(const QImage& Img, const std::string& Name) {
        testsupport::SaveOnFailure(Img, Name);
    }

    std::unique_ptr<TLayoutBox> Box;
};

// Expected positions are written as sums of measured widths, never as pixels of one font:
// "sp" is a space, "w(x)" the width of x in the demo font, anything else a number.
inline int EvalPosition(const std::string& Expr) {
    int total = 0;
    std::stringstream terms(Expr);
    std::string t;
    while (std::getline(terms, t, '+')) {
        if (t == "sp")
            total += LayoutFixture::Sp();
        else if (t.rfind("w(", 0) == 0)
            total += LayoutFixture::W(t.substr(2, t.size() - 3));
        else
            total += std::stoi(t);
    }
    return total;
}

// A page written as "caption@x,y" entries separated by "|", with x and y as EvalPosition
// reads them, turned into numbers: "caption@10,5|...".
inline std::string ExpectedPage(const std::string& Spec) {
    std::string out;
    std::stringstream entries(Spec);
    std::string e;
    while (std::getline(entries, e, '|')) {
        const auto at = e.rfind('@');
        const auto comma = e.rfind(',');
        out += e.substr(0, at) + "@" +
               std::to_string(EvalPosition(e.substr(at + 1, comma - at - 1))) + "," +
               std::to_string(EvalPosition(e.substr(comma + 1))) + "|";
    }
    return out;
}

// Names parameterised cases after their Name field.
struct CaseName {
    template <typename T> std::string operator()(const ::testing::TestParamInfo<T>& Info) const {
        std::string n = Info.param.Name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    }
};

} // namespace layouttest
