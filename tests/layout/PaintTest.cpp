// What a person sees: each label's ink lies inside its own rectangle, in its colour.

#include "LayoutFixture.h"

#include <QImage>
#include <QPaintEvent>
#include <QPixmap>
#include <QRegion>

#include <functional>
#include <utility>

namespace layouttest {
namespace {

bool Near(QRgb a, TColor b, int Tolerance) {
    const TColor rgb = ColorToRGB(b);
    return std::abs(qRed(a) - GetRValue(rgb)) <= Tolerance &&
           std::abs(qGreen(a) - GetGValue(rgb)) <= Tolerance &&
           std::abs(qBlue(a) - GetBValue(rgb)) <= Tolerance;
}

class Painting : public LayoutFixture {
protected:
    QImage Grab() { return GrabBox(); }
};

TEST_F(Painting, EachLabelsInkIsInsideItsRectangleInItsColour) {
    Build({"Put your text here.", "{fontcolor=blue}Blue {fontcolor=red}words",
           "{fontcolor=green}and_more"});
    const QImage img = Grab();
    const TColor background = ColorToRGB(Box->Color());
    for (TLayoutLabel* l : Labels()) {
        int ink = 0;
        for (int y = l->Top(); y < l->Top() + l->Height(); ++y)
            for (int x = l->Left(); x < l->Left() + l->Width(); ++x)
                if (Near(img.pixel(x, y), l->Font().Color(), 60))
                    ++ink;
        EXPECT_GT(ink, 3) << l->Caption() << " has no ink of its colour in its rectangle";
    }
    // Outside every label there is only background (and the focus frame, two pixels wide on
    // the edges, while the box has the focus).
    const int frame = Box->Focused() ? 2 : 0;
    int stray = 0;
    for (int y = frame; y < img.height() - frame; ++y)
        for (int x = frame; x < img.width() - frame; ++x) {
            bool inside = false;
            for (TLayoutLabel* l : Labels())
                inside = inside || l->BoundsRect().Contains(x, y);
            if (!inside && !Near(img.pixel(x, y), background, 8))
                ++stray;
        }
    EXPECT_EQ(stray, 0);
    SaveOnFailure(img, "labels");
}

TEST_F(Painting, SelectedLabelShowsItsBackgroundAndScrollingMovesTheView) {
    std::vector<std::string> lines(30, "x");
    lines[20] = "target";
    Build(lines);
    TLayoutLabel* t = LabelByCaption("target");
    t->SetSelected(true);
    Box->SetSelColor(clYellow); // copied already: the label keeps white
    Box->ScrollTo(0, t->Top() - 10);
    const QImage img = Grab();
    const int y = t->Top() - Box->ScrollOffsetY() + 1;
    EXPECT_TRUE(Near(img.pixel(t->Left() + t->Width() - 1, y), clWhite, 0));
    EXPECT_TRUE(Near(img.pixel(t->Left() + t->Width() + 2, y), Box->Color(), 0));
    SaveOnFailure(img, "selected");
}

// Collects the areas that a widget is asked to paint, from the paint events themselves.
class PaintSpy : public QObject {
public:
    explicit PaintSpy(QWidget* Widget) : FWidget(Widget) { Widget->installEventFilter(this); }
    ~PaintSpy() override { FWidget->removeEventFilter(this); }
    QRegion Painted;

protected:
    bool eventFilter(QObject* Object, QEvent* Event) override {
        if (Object == FWidget && Event->type() == QEvent::Paint)
            Painted += static_cast<QPaintEvent*>(Event)->region();
        return false;
    }

private:
    QWidget* FWidget;
};

// Taking a page away repaints every place where one of its items stood, so that nothing of it
// stays on the screen: whether the box is cleared alone or an empty page is laid out.
TEST_F(Painting, ClearingAPageRepaintsWhereItsItemsStood) {
    const std::vector<std::pair<const char*, std::function<void()>>> clears = {
        {"ClearLayout", [this] { Box->ClearLayout(); }},
        {"an empty page", [this] { Build({}); }},
    };
    for (const auto& [name, clear] : clears) {
        SCOPED_TRACE(name);
        Build({"Put your text here.", "{drawline}", "{fontsize=20}Large words"});
        Grab();
        QWidget* view = Box->ClientWidget();
        std::vector<QRect> stood;
        for (TControl* c : Children())
            stood.emplace_back(c->Left() - Box->ScrollOffsetX(), c->Top() - Box->ScrollOffsetY(),
                               c->Width(), c->Height());
        ASSERT_GE(stood.size(), 6u);
        PaintSpy spy(view);
        clear();
        ASSERT_EQ(Box->ControlCount(), 0);
        auto covered = [&] {
            for (const QRect& r : stood)
                if (!(QRegion(r.intersected(view->rect())) - spy.Painted).isEmpty())
                    return false;
            return true;
        };
        ASSERT_TRUE(QTest::qWaitFor([&] { return covered(); }, 5000));
    }
}

} // namespace
} // namespace layouttest
