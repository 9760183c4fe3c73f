// A layout box on an offscreen window, with helpers to read the page back.
#pragma once

#include "Layout.h"
#include "Toolkit.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace layouttest {

using namespace tk;
using layout::TLayoutBox;
using layout::TLayoutLabel;

// The demo's font: what the box's pages are laid out in unless a test says otherwise.
inline TFont DemoFont() {
    TFont f;
    f.SetName("System");
    f.SetHeight(-13);
    f.SetColor(clWindowText);
    return f;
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

    std::unique_ptr<TLayoutBox> Box;
};

} // namespace layouttest
