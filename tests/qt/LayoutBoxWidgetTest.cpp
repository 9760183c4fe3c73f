// LayoutBoxWidget in ordinary Qt programs: in layouts and style sheets, under the program's own
// QApplication, driven by real mouse events on the offscreen screen.

#include <LayoutBox/LayoutBoxWidget.h>

#include <LayoutBox/Toolkit.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using layout::LayoutBoxWidget;
using layout::TLayoutBox;
using layout::TLayoutLabel;

template <typename T> std::vector<T*> ChildrenOf(const TLayoutBox& Box) {
    std::vector<T*> out;
    for (int i = 0; i < Box.ControlCount(); ++i)
        if (auto* c = dynamic_cast<T*>(Box.Controls(i)))
            out.push_back(c);
    return out;
}

TLayoutLabel* WordLabel(const TLayoutBox& Box, const std::string& Caption) {
    for (auto* label : ChildrenOf<TLayoutLabel>(Box))
        if (label->Caption() == Caption)
            return label;
    return nullptr;
}

// The centre of a child, in the coordinates of the box's view.
QPoint CentreInView(const TLayoutBox& Box, const tk::TControl& Child) {
    return QPoint(Child.Left() + Child.Width() / 2 - Box.ScrollOffsetX(),
                  Child.Top() + Child.Height() / 2 - Box.ScrollOffsetY());
}

// A main window with a line edit above the page, as a program would have it.
struct Window {
    QMainWindow Main;
    QLineEdit* Edit = nullptr;
    LayoutBoxWidget* Page = nullptr;

    Window() {
        auto* central = new QWidget;
        auto* column = new QVBoxLayout(central);
        Edit = new QLineEdit;
        Page = new LayoutBoxWidget;
        column->addWidget(Edit);
        column->addWidget(Page, 1);
        Main.setCentralWidget(central);
        Main.resize(420, 300);
        Main.show();
        QApplication::processEvents();
    }
};

TEST(LayoutBoxWidget, RunsUnderTheProgramsOwnApplication) {
    EXPECT_TRUE(tk::Application().Initialized());
    Window w;
    w.Page->setMarkup("Hello {fontcolor=red}world");
    EXPECT_EQ(w.Page->box()->ControlCount(), 2);
    // The box fills the widget that the window's layout gave the page.
    EXPECT_EQ(w.Page->box()->Handle()->geometry(), w.Page->rect());
    EXPECT_GT(w.Page->height(), 100);
}

TEST(LayoutBoxWidget, TextsCrossAsUtf8) {
    LayoutBoxWidget page;
    const QString markup = QString::fromUtf8("Gr\u00fc\u00dfe aus K\u00f6ln\r\nzw\u00f6lf "
                                             "\u20ac\rdrei\n");
    page.setMarkup(markup);
    const QStringList expected = {QString::fromUtf8("Gr\u00fc\u00dfe aus K\u00f6ln"),
                                  QString::fromUtf8("zw\u00f6lf \u20ac"), "drei"};
    EXPECT_EQ(page.lines(), expected);
    EXPECT_EQ(page.box()->Lines().Strings(1), "zw\xc3\xb6lf \xe2\x82\xac");
    EXPECT_NE(WordLabel(*page.box(), "Gr\xc3\xbc\xc3\x9f"
                                     "e"),
              nullptr);
    page.setLines({"one", "two"});
    EXPECT_EQ(page.lines(), QStringList({"one", "two"}));
    EXPECT_EQ(page.box()->ControlCount(), 2);
}

// The widget cuts Chinese and Thai into words unless told otherwise; the property reaches the
// box and lays the page out again.
TEST(LayoutBoxWidget, WordBreaksDefaultToTheDictionary) {
    LayoutBoxWidget page;
    EXPECT_EQ(page.wordBreaks(), LayoutBoxWidget::Dictionary);
    EXPECT_EQ(page.property("wordBreaks").toInt(), LayoutBoxWidget::Dictionary);
    page.setMarkup(QString::fromUtf8("我们今天去公园"));
    auto captions = [&] {
        std::vector<std::string> out;
        for (auto* label : ChildrenOf<TLayoutLabel>(*page.box()))
            out.push_back(label->Caption());
        return out;
    };
    EXPECT_EQ(captions(), (std::vector<std::string>{"我们", "今天", "去", "公园"}));
    ASSERT_TRUE(page.setProperty("wordBreaks", LayoutBoxWidget::Spaces));
    EXPECT_EQ(page.box()->WordBreaks(), layout::wbSpaces);
    EXPECT_EQ(captions(), (std::vector<std::string>{"我们今天去公园"}));
}

// Each line takes its own direction by default; a line of numbers alone follows the widget's
// layout direction.
TEST(LayoutBoxWidget, BiDiModeDefaultsToAutoAndNeutralLinesFollowTheLayoutDirection) {
    LayoutBoxWidget page;
    EXPECT_EQ(page.biDiMode(), LayoutBoxWidget::Auto);
    EXPECT_EQ(page.box()->BiDiMode(), layout::bdAuto);
    page.setMarkup(QString::fromUtf8("123 456\nשלום עולם"));
    auto shown = [&] {
        auto labels = ChildrenOf<TLayoutLabel>(*page.box());
        std::stable_sort(labels.begin(), labels.end(), [](TLayoutLabel* A, TLayoutLabel* B) {
            return std::make_pair(A->Top(), A->Left()) < std::make_pair(B->Top(), B->Left());
        });
        std::vector<std::string> out;
        for (auto* label : labels)
            out.push_back(label->Caption());
        return out;
    };
    EXPECT_EQ(shown(), (std::vector<std::string>{"123", "456", "עולם", "שלום"}));
    page.setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(shown(), (std::vector<std::string>{"456", "123", "עולם", "שלום"}));
    ASSERT_TRUE(page.setProperty("biDiMode", LayoutBoxWidget::LeftToRight));
    EXPECT_EQ(page.box()->BiDiMode(), layout::bdLeftToRight);
    EXPECT_EQ(shown(), (std::vector<std::string>{"123", "456", "שלום", "עולם"}));
}

TEST(LayoutBoxWidget, WordClickedGivesWordButtonModifiersAndPlace) {
    Window w;
    w.Page->setMarkup("first {fontcolor=red}second\nthird");
    QSignalSpy spy(w.Page, &LayoutBoxWidget::wordClicked);
    TLayoutBox& box = *w.Page->box();
    TLayoutLabel* second = WordLabel(box, "second");
    ASSERT_NE(second, nullptr);
    const QPoint at = CentreInView(box, *second);
    QTest::mouseClick(box.ClientWidget(), Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier,
                      at);
    ASSERT_EQ(spy.count(), 1);
    const QList<QVariant> args = spy.takeFirst();
    EXPECT_EQ(args.at(0).toString(), "second");
    EXPECT_EQ(args.at(1).value<Qt::MouseButton>(), Qt::RightButton);
    EXPECT_EQ(args.at(2).value<Qt::KeyboardModifiers>(), Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(args.at(3).toPoint(), box.ClientWidget()->mapTo(w.Page, at));
}

TEST(LayoutBoxWidget, SelectionChangedOnPressAndOnANewPage) {
    LayoutBoxWidget page;
    page.resize(300, 150);
    page.show();
    page.setMarkup("alpha beta");
    QSignalSpy spy(&page, &LayoutBoxWidget::selectionChanged);
    TLayoutBox& box = *page.box();
    TLayoutLabel* beta = WordLabel(box, "beta");
    ASSERT_NE(beta, nullptr);
    QTest::mouseClick(box.ClientWidget(), Qt::LeftButton, {}, CentreInView(box, *beta));
    EXPECT_TRUE(beta->Selected());
    EXPECT_EQ(spy.count(), 1);
    QTest::mouseClick(box.ClientWidget(), Qt::LeftButton, {}, CentreInView(box, *beta));
    EXPECT_FALSE(beta->Selected());
    EXPECT_EQ(spy.count(), 2);
    WordLabel(box, "alpha")->SetSelected(true);
    EXPECT_EQ(spy.count(), 3);
    // A new page drops the selection; a page without one says nothing.
    page.setMarkup("gamma");
    EXPECT_EQ(spy.count(), 4);
    page.setMarkup("delta");
    EXPECT_EQ(spy.count(), 4);
}

TEST(LayoutBoxWidget, SlotThatReplacesThePageFromAPress) {
    // A slot may lay a new page out from the press on a word that the new page frees.
    LayoutBoxWidget page;
    page.resize(300, 150);
    page.show();
    page.setMarkup("replace me");
    int presses = 0;
    QObject::connect(&page, &LayoutBoxWidget::selectionChanged, [&] { page.setMarkup("fresh"); });
    QObject::connect(&page, &LayoutBoxWidget::wordClicked, [&] { ++presses; });
    TLayoutBox& box = *page.box();
    QTest::mouseClick(box.ClientWidget(), Qt::LeftButton, {},
                      CentreInView(box, *WordLabel(box, "replace")));
    EXPECT_EQ(page.lines(), QStringList{"fresh"});
    EXPECT_EQ(presses, 0) << "the pressed word is gone before it could report";
}

TEST(LayoutBoxWidget, IconClickedAndPicturesThroughTheDirectory) {
    Window w;
    w.Page->setPictureDirectory(LAYOUTBOX_EXAMPLES_DIR);
    w.Page->setMarkup("{sound=hello.wav} Press it\n{picture=drawn}");
    TLayoutBox& box = *w.Page->box();
    auto icons = ChildrenOf<layout::TLayoutIcon>(box);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_FALSE(icons[0]->Glyph().Empty()) << "the glyph 'sound' is examples/sound.bmp";
    auto images = ChildrenOf<tk::TImage>(box);
    ASSERT_EQ(images.size(), 1u);
    const tk::TBitmap drawn = [] {
        tk::TBitmap b;
        b.LoadFromFile(LAYOUTBOX_EXAMPLES_DIR "/drawn.bmp");
        return b;
    }();
    EXPECT_EQ(images[0]->Picture().Width(), drawn.Width());
    QSignalSpy spy(w.Page, &LayoutBoxWidget::iconClicked);
    QTest::mouseClick(box.ClientWidget(), Qt::LeftButton, {}, CentreInView(box, *icons[0]));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), layout::Icon_Sound);
    EXPECT_EQ(spy.at(0).at(1).toString(), "hello.wav");
}

TEST(LayoutBoxWidget, PictureResolverSeesEveryName) {
    LayoutBoxWidget page;
    QStringList asked;
    page.setPictureResolver([&](const QString& name) {
        asked.append(name);
        return name == "house" ? QString(LAYOUTBOX_EXAMPLES_DIR "/drawn.bmp") : QString();
    });
    page.setMarkup("{picture=house}\n{picture=missing.bmp}\n{sound=a.wav}");
    EXPECT_EQ(asked, QStringList({"house", "missing.bmp", "sound"}));
    auto images = ChildrenOf<tk::TImage>(*page.box());
    ASSERT_EQ(images.size(), 1u);
    EXPECT_FALSE(images[0]->Picture().Empty());
    EXPECT_NE(WordLabel(*page.box(), "[Picture]"), nullptr) << "the missing picture's word";
}

TEST(LayoutBoxWidget, FontFromSetFontAndStyleSheets) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* page = new LayoutBoxWidget;
    column->addWidget(page);
    window.resize(400, 200);
    window.show();
    page->setMarkup("Wide words");
    QFont font("DejaVu Sans");
    font.setPixelSize(24);
    font.setBold(true);
    page->setFont(font);
    const tk::TFont& boxFont = page->box()->Font();
    EXPECT_EQ(boxFont.Height(), -24);
    EXPECT_TRUE(boxFont.Style().Contains(tk::fsBold));
    // The page was laid out again in it.
    TLayoutLabel* wide = WordLabel(*page->box(), "Wide");
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->Font().Height(), -24);
    EXPECT_EQ(wide->Width(), boxFont.TextWidth("Wide"));
    EXPECT_GE(page->box()->LineHeight(), boxFont.TextHeight());

    window.setStyleSheet("* { font-size: 31px; font-style: italic; }");
    QApplication::processEvents();
    EXPECT_EQ(page->box()->Font().Height(), -31);
    EXPECT_TRUE(page->box()->Font().Style().Contains(tk::fsItalic));
    EXPECT_EQ(WordLabel(*page->box(), "Wide")->Font().Height(), -31);
}

TEST(LayoutBoxWidget, ANewWidthLaysTheRuleOutAgainKeepingState) {
    LayoutBoxWidget page;
    page.resize(300, 200);
    page.show();
    page.setMarkup("above\n{drawline}\nWhat? {hidden=answer}\nbelow");
    QApplication::processEvents();
    TLayoutBox& box = *page.box();
    auto ruleWidth = [&] {
        auto rules = ChildrenOf<tk::TBevel>(box);
        return rules.empty() ? -1 : rules[0]->Width();
    };
    const int narrow = ruleWidth();
    WordLabel(box, "below")->SetSelected(true);
    box.ToggleHiddenGroup(std::to_string(WordLabel(box, "answer")->Tag()));
    ASSERT_TRUE(WordLabel(box, "answer")->Visible());
    QSignalSpy spy(&page, &LayoutBoxWidget::selectionChanged);

    page.resize(500, 200);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ruleWidth() == narrow + 200; }, 5000)) << ruleWidth();
    EXPECT_TRUE(WordLabel(box, "below")->Selected());
    EXPECT_TRUE(WordLabel(box, "answer")->Visible());
    EXPECT_EQ(spy.count(), 0) << "the selection did not change";
}

// The first page is laid out at the size the widget is given, also when it is given before the
// widget is first shown: its rule spans that width less the margins, before show() and after,
// alone as a window and as a window's central widget (as `layoutbox view` has it).
TEST(LayoutBoxWidget, TheFirstPageIsLaidOutAtTheWidthItIsShownWith) {
    for (const int width : {369, 400, 600}) {
        SCOPED_TRACE(width);
        LayoutBoxWidget alone;
        QMainWindow main;
        auto* central = new LayoutBoxWidget;
        main.setCentralWidget(central);
        for (LayoutBoxWidget* page : {&alone, central}) {
            page->resize(width, 200);
            page->setMarkup("{drawline}\nwords under the rule");
        }
        main.resize(width, 200);
        for (LayoutBoxWidget* page : {&alone, central}) {
            const TLayoutBox& box = *page->box();
            const int margins = 2 * box.LeftMargin();
            auto rules = ChildrenOf<tk::TBevel>(box);
            ASSERT_EQ(rules.size(), 1u);
            EXPECT_EQ(rules[0]->Width(), width - margins) << "laid out before show()";
            QWidget* window = page->window();
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
            QApplication::processEvents();
            EXPECT_EQ(box.Width(), width);
            rules = ChildrenOf<tk::TBevel>(box);
            ASSERT_EQ(rules.size(), 1u);
            EXPECT_EQ(rules[0]->Width(), width - margins) << "once shown";
        }
    }
}

TEST(LayoutBoxWidget, WordWrapFollowsTheWindowAndKeepsTheSelection) {
    Window w;
    QString paragraph;
    for (int i = 0; i < 30; ++i)
        paragraph += QStringLiteral("word%1 ").arg(i);
    w.Page->setMarkup(paragraph + "\n{drawline}");
    TLayoutBox& box = *w.Page->box();
    auto rows = [&] {
        std::vector<int> tops;
        for (auto* label : ChildrenOf<TLayoutLabel>(box))
            if (std::find(tops.begin(), tops.end(), label->Top()) == tops.end())
                tops.push_back(label->Top());
        return static_cast<int>(tops.size());
    };
    // The longest right edge of a word, and the right edge of the rule.
    auto rightmost = [&] {
        int right = 0;
        for (auto* label : ChildrenOf<TLayoutLabel>(box))
            right = std::max(right, label->Left() + label->Width());
        return right;
    };
    auto ruleRight = [&] {
        auto rules = ChildrenOf<tk::TBevel>(box);
        return rules.empty() ? -1 : rules[0]->Left() + rules[0]->Width();
    };
    EXPECT_FALSE(w.Page->wordWrap());
    EXPECT_EQ(rows(), 1);

    w.Page->setWordWrap(true);
    EXPECT_TRUE(box.WordWrap());
    EXPECT_GT(rows(), 1);
    EXPECT_LE(rightmost(), box.ClientWidthOf() - box.LeftMargin());
    TLayoutLabel* word = WordLabel(box, "word7");
    QTest::mouseClick(box.ClientWidget(), Qt::LeftButton, {}, CentreInView(box, *word));
    ASSERT_TRUE(word->Selected());
    QSignalSpy spy(w.Page, &LayoutBoxWidget::selectionChanged);

    const int wideRows = rows();
    w.Main.resize(260, 300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows() > wideRows; }, 5000));
    EXPECT_LE(rightmost(), box.ClientWidthOf() - box.LeftMargin());
    EXPECT_EQ(ruleRight(), box.ClientWidthOf() - box.LeftMargin());
    EXPECT_TRUE(WordLabel(box, "word7")->Selected());
    EXPECT_EQ(spy.count(), 0) << "the selection did not change";

    // Off again: one long row, the selection still kept.
    w.Page->setWordWrap(false);
    EXPECT_EQ(rows(), 1);
    EXPECT_TRUE(WordLabel(box, "word7")->Selected());
}

// A slot of selectionChanged that deletes the widget, reached from inside the widget's own
// re-layout: the re-layout returns without touching the deleted widget (the sanitizer build
// sees any touch), and the slot did run.
TEST(LayoutBoxWidget, ASlotThatDeletesTheWidgetDuringItsRelayout) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString picture = dir.filePath(QStringLiteral("p.png"));
    struct Case {
        const char* What;
        const char* Markup;
        bool WrapFirst;
        std::function<void(LayoutBoxWidget*)> Run;
    };
    const Case cases[] = {
        {"word wrap switched on after the lines changed", "a b", false,
         [](LayoutBoxWidget* w) {
             QObject::connect(w, &LayoutBoxWidget::selectionChanged, [w] { delete w; });
             w->box()->Lines().Add("c");
             w->setWordWrap(true);
         }},
        {"word wrap switched on after a picture of the page was deleted", "a {picture=p.png} b",
         false,
         [&picture](LayoutBoxWidget* w) {
             QObject::connect(w, &LayoutBoxWidget::selectionChanged, [w] { delete w; });
             ASSERT_TRUE(QFile::remove(picture));
             w->setWordWrap(true);
         }},
        {"word wrap switched off, a selected word given back to a handler of the page", "a b", true,
         [](LayoutBoxWidget* w) {
             WordLabel(*w->box(), "a")->SetSelected(true);
             w->box()->OnLayoutStep = [w](const layout::TLayoutStepInfo&) {
                 w->box()->OnSelectionChange = [w](TLayoutLabel*) { delete w; };
             };
             w->setWordWrap(false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        QImage image(12, 10, QImage::Format_RGB32);
        image.fill(Qt::green);
        ASSERT_TRUE(image.save(picture));
        auto* w = new LayoutBoxWidget;
        QPointer<LayoutBoxWidget> alive(w);
        w->setPictureDirectory(dir.path());
        w->resize(300, 200);
        w->show();
        w->setWordWrap(c.WrapFirst);
        w->setMarkup(QString::fromUtf8(c.Markup));
        c.Run(w);
        QApplication::processEvents();
        EXPECT_TRUE(alive.isNull()) << "the slot was not reached";
        delete alive.data();
    }
}

TEST(LayoutBoxWidget, SizeHintFollowsThePage) {
    LayoutBoxWidget page;
    const QSize empty = page.sizeHint();
    EXPECT_TRUE(empty.isValid());
    std::string longLine;
    for (int i = 0; i < 40; ++i)
        longLine += "word ";
    page.setMarkup(QString::fromStdString(longLine) + "\nsecond\nthird\nfourth\nfifth");
    EXPECT_GT(page.sizeHint().width(), empty.width());
    EXPECT_LE(page.sizeHint().width(), 640);
}

// ---------------------------------------------------------------- the Handle() route

// The box itself in a Qt window: declared before the window, it outlives the widget that Qt
// deletes with the window; declared after, it frees its widget out of the window first.
TEST(HandleRoute, BoxDeclaredBeforeTheWindow) {
    auto box = std::make_unique<TLayoutBox>(nullptr);
    QPointer<QWidget> widget = box->Handle();
    {
        QMainWindow window;
        auto* central = new QWidget;
        auto* column = new QVBoxLayout(central);
        column->addWidget(box->Handle());
        window.setCentralWidget(central);
        window.show();
        box->Lines().Add("{STARTTABLE=2}");
        box->Lines().Add("a|b");
        box->Lines().Add("c|d");
        box->Lines().Add("{STOPTABLE} words {sound=x.wav}");
        box->BuildLayout();
        QApplication::processEvents();
        ASSERT_FALSE(ChildrenOf<tk::TStringGrid>(*box).empty());
    }
    EXPECT_FALSE(widget);
    EXPECT_EQ(box->Handle(), nullptr);
    for (auto* grid : ChildrenOf<tk::TStringGrid>(*box))
        EXPECT_EQ(grid->Handle(), nullptr);
    box->BuildLayout();
    EXPECT_GT(box->ControlCount(), 2);
    box.reset();
}

TEST(HandleRoute, BoxDeclaredAfterTheWindow) {
    QMainWindow window;
    auto* central = new QWidget;
    auto* column = new QVBoxLayout(central);
    window.setCentralWidget(central);
    auto box = std::make_unique<TLayoutBox>(nullptr);
    column->addWidget(box->Handle());
    window.show();
    box->Lines().Add("{STARTTABLE=2}");
    box->Lines().Add("a|b");
    box->Lines().Add("{STOPTABLE} words");
    box->BuildLayout();
    QApplication::processEvents();
    QPointer<QWidget> widget = box->Handle();
    box.reset();
    EXPECT_FALSE(widget);
    EXPECT_TRUE(central->findChildren<QWidget*>().isEmpty());
}

} // namespace
