// LayoutBoxWidget in ordinary Qt programs: in layouts and style sheets, under the program's own
// QApplication, driven by real mouse events on the offscreen screen.

#include <LayoutBox/LayoutBoxWidget.h>

#include <LayoutBox/Toolkit.h>

#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QPalette>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Readable failures: Qt's texts and colours as text.
void PrintTo(const QString& Text, std::ostream* Out) {
    *Out << '"' << Text.toStdString() << '"';
}
// Prints a colour by its name in #rrggbb form.
void PrintTo(const QColor& Colour, std::ostream* Out) {
    *Out << Colour.name().toStdString();
}

namespace {

using layout::LayoutBoxWidget;
using layout::TLayoutBox;
using layout::TLayoutLabel;

// Every control of the box that is a T, in control order. The result is empty when there are none.
template <typename T> std::vector<T*> ChildrenOf(const TLayoutBox& Box) {
    std::vector<T*> out;
    for (int i = 0; i < Box.ControlCount(); ++i)
        if (auto* c = dynamic_cast<T*>(Box.Controls(i)))
            out.push_back(c);
    return out;
}

// The first label with this caption, or nullptr. Callers that dereference the result at once count
// on the word being on the page.
TLayoutLabel* WordLabel(const TLayoutBox& Box, const std::string& Caption) {
    for (auto* label : ChildrenOf<TLayoutLabel>(Box))
        if (label->Caption() == Caption)
            return label;
    return nullptr;
}

// The centre of a child, in the coordinates of the box's view.
QPoint CentreInView(const TLayoutBox& Box, const tk::TControl& Child) {
    // Subtracts the scroll offsets so the point lands on the child in the box's view. The halves
    // round down: left 40 and width 31 give x 55 when unscrolled.
    return QPoint(Child.Left() + Child.Width() / 2 - Box.ScrollOffsetX(),
                  Child.Top() + Child.Height() / 2 - Box.ScrollOffsetY());
}

// A main window with a line edit above the page, as a program would have it.
struct Window {
    // The window owns everything below it. Edit and Page belong to the central widget through the
    // layout.
    QMainWindow Main;
    QLineEdit* Edit = nullptr;
    LayoutBoxWidget* Page = nullptr;

    Window() {
        auto* central = new QWidget;
        auto* column = new QVBoxLayout(central);
        Edit = new QLineEdit;
        Page = new LayoutBoxWidget;
        column->addWidget(Edit);
        // A stretch of 1 gives the page whatever height the line edit leaves.
        column->addWidget(Page, 1);
        Main.setCentralWidget(central);
        Main.resize(420, 300);
        Main.show();
        // Lets the layout give the page its geometry before a test reads it.
        QApplication::processEvents();
    }
};

TEST(LayoutBoxWidget, RunsUnderTheProgramsOwnApplication) {
    // The toolkit must already be running on the QApplication the test program made.
    EXPECT_TRUE(tk::Application().Initialized());
    Window w;
    w.Page->setMarkup("Hello {fontcolor=red}world");
    // Two words, "Hello" and "world", give two controls.
    EXPECT_EQ(w.Page->box()->ControlCount(), 2);
    // The box fills the widget that the window's layout gave the page.
    EXPECT_EQ(w.Page->box()->Handle()->geometry(), w.Page->rect());
    EXPECT_GT(w.Page->height(), 100);
}

TEST(LayoutBoxWidget, TextsCrossAsUtf8) {
    LayoutBoxWidget page;
    // A CRLF, a lone CR and a LF each end a line. The trailing LF adds no empty line, so three
    // lines are expected.
    const QString markup = QString::fromUtf8("Gr\u00fc\u00dfe aus K\u00f6ln\r\nzw\u00f6lf "
                                             "\u20ac\rdrei\n");
    page.setMarkup(markup);
    const QStringList expected = {QString::fromUtf8("Gr\u00fc\u00dfe aus K\u00f6ln"),
                                  QString::fromUtf8("zw\u00f6lf \u20ac"), "drei"};
    EXPECT_EQ(page.lines(), expected);
    // The box keeps its lines as UTF-8 bytes.
    EXPECT_EQ(page.box()->Lines().Strings(1), "zw\xc3\xb6lf \xe2\x82\xac");
    // The literal is split because a \x escape takes every hex digit after it, and "e" is one.
    EXPECT_NE(WordLabel(*page.box(), "Gr\xc3\xbc\xc3\x9f"
                                     "e"),
              nullptr);
    // setLines replaces the page: two lines, two words.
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
    // The line has no spaces, so the default dictionary mode alone splits it into four words.
    page.setMarkup(QString::fromUtf8("我们今天去公园"));
    auto captions = [&] {
        std::vector<std::string> out;
        for (auto* label : ChildrenOf<TLayoutLabel>(*page.box()))
            out.push_back(std::string(label->Caption()));
        return out;
    };
    EXPECT_EQ(captions(), (std::vector<std::string>{"我们", "今天", "去", "公园"}));
    // Spaces mode reaches the box and lays the page out again, leaving the whole line as one word.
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
        // Words are sorted by row, then left edge, so a right-to-left line lists its last word
        // first.
        std::stable_sort(labels.begin(), labels.end(), [](TLayoutLabel* A, TLayoutLabel* B) {
            return std::make_pair(A->Top(), A->Left()) < std::make_pair(B->Top(), B->Left());
        });
        std::vector<std::string> out;
        for (auto* label : labels)
            out.push_back(std::string(label->Caption()));
        return out;
    };
    // In Auto, the line of numbers reads left to right and the Hebrew line reads right to left.
    EXPECT_EQ(shown(), (std::vector<std::string>{"123", "456", "עולם", "שלום"}));
    page.setLayoutDirection(Qt::RightToLeft);
    // Only the neutral line of numbers follows the new layout direction.
    EXPECT_EQ(shown(), (std::vector<std::string>{"456", "123", "עולם", "שלום"}));
    ASSERT_TRUE(page.setProperty("biDiMode", LayoutBoxWidget::LeftToRight));
    EXPECT_EQ(page.box()->BiDiMode(), layout::bdLeftToRight);
    // LeftToRight applies to every line, the Hebrew one included.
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
    // A right click with Shift and Ctrl held, on the coloured second word.
    QTest::mouseClick(box.ClientWidget(), Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier,
                      at);
    ASSERT_EQ(spy.count(), 1);
    const QList<QVariant> args = spy.takeFirst();
    EXPECT_EQ(args.at(0).toString(), "second");
    EXPECT_EQ(args.at(1).value<Qt::MouseButton>(), Qt::RightButton);
    EXPECT_EQ(args.at(2).value<Qt::KeyboardModifiers>(), Qt::ShiftModifier | Qt::ControlModifier);
    // The reported point is the press mapped from the client widget into the page widget's
    // coordinates.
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
    // Each press toggles the word and reports once.
    QTest::mouseClick(box.ClientWidget(), Qt::LeftButton, {}, CentreInView(box, *beta));
    EXPECT_TRUE(beta->Selected());
    EXPECT_EQ(spy.count(), 1);
    QTest::mouseClick(box.ClientWidget(), Qt::LeftButton, {}, CentreInView(box, *beta));
    EXPECT_FALSE(beta->Selected());
    EXPECT_EQ(spy.count(), 2);
    // Selecting from code also reports.
    WordLabel(box, "alpha")->SetSelected(true);
    EXPECT_EQ(spy.count(), 3);
    // A new page drops the selection; a page without one says nothing.
    page.setMarkup("gamma");
    EXPECT_EQ(spy.count(), 4);
    page.setMarkup("delta");
    EXPECT_EQ(spy.count(), 4);
}

// The slot runs from selectionChanged and replaces the page before wordClicked would fire. presses
// stays 0 because the pressed word no longer exists.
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
    // Names in the markup are looked up in this directory. "drawn" has no extension and is still
    // found.
    w.Page->setPictureDirectory(LAYOUTBOX_EXAMPLES_DIR);
    w.Page->setMarkup("{sound=hello.wav} Press it\n{picture=drawn}");
    TLayoutBox& box = *w.Page->box();
    auto icons = ChildrenOf<layout::TLayoutIcon>(box);
    ASSERT_EQ(icons.size(), 1u);
    // The icon's glyph was loaded.
    EXPECT_FALSE(icons[0]->Glyph().Empty()) << "the glyph 'sound' is examples/sound.bmp";
    auto images = ChildrenOf<tk::TImage>(box);
    ASSERT_EQ(images.size(), 1u);
    const tk::TBitmap drawn = [] {
        tk::TBitmap b;
        b.LoadFromFile(LAYOUTBOX_EXAMPLES_DIR "/drawn.bmp");
        return b;
    }();
    // The picture drawn on the page has the same width as the file loaded directly.
    EXPECT_EQ(images[0]->Picture().Width(), drawn.Width());
    QSignalSpy spy(w.Page, &LayoutBoxWidget::iconClicked);
    QTest::mouseClick(box.ClientWidget(), Qt::LeftButton, {}, CentreInView(box, *icons[0]));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<LayoutBoxWidget::IconKind>(), LayoutBoxWidget::SoundIcon);
    // A click on the icon reports its kind and the file named in the markup.
    EXPECT_EQ(spy.at(0).at(1).toString(), "hello.wav");
}

TEST(LayoutBoxWidget, PictureResolverSeesEveryName) {
    LayoutBoxWidget page;
    QStringList asked;
    // Every name is passed to the resolver, the icon glyph "sound" included. An empty answer
    // counts as not found.
    page.setPictureResolver([&](const QString& name) {
        asked.append(name);
        return name == "house" ? QString(LAYOUTBOX_EXAMPLES_DIR "/drawn.bmp") : QString();
    });
    page.setMarkup("{picture=house}\n{picture=missing.bmp}\n{sound=a.wav}");
    // Names are asked in the order the page meets them.
    EXPECT_EQ(asked, QStringList({"house", "missing.bmp", "sound"}));
    auto images = ChildrenOf<tk::TImage>(*page.box());
    ASSERT_EQ(images.size(), 1u);
    EXPECT_FALSE(images[0]->Picture().Empty());
    // The unresolved picture becomes the "[Picture]" word.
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
    // Setting a 24-pixel bold font reaches the box, which the checks expect to report a Height of
    // -24.
    page->setFont(font);
    const tk::TFont& boxFont = page->box()->Font();
    EXPECT_EQ(boxFont.Height(), -24);
    EXPECT_TRUE(boxFont.Style().Contains(tk::fsBold));
    // The page was laid out again in it.
    TLayoutLabel* wide = WordLabel(*page->box(), "Wide");
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->Font().Height(), -24);
    // Words are measured again in the new font.
    EXPECT_EQ(wide->Width(), boxFont.TextWidth("Wide"));
    EXPECT_GE(page->box()->LineHeight(), boxFont.TextHeight());

    // The style sheet's font replaces the one set before and lays the page out once more.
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
    // A hidden group is keyed by the decimal text of its label's Tag.
    box.ToggleHiddenGroup(std::to_string(WordLabel(box, "answer")->Tag()));
    ASSERT_TRUE(WordLabel(box, "answer")->Visible());
    QSignalSpy spy(&page, &LayoutBoxWidget::selectionChanged);

    page.resize(500, 200);
    // The rule spans the width less the margins, so 200 pixels more width gives a rule exactly 200
    // pixels longer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ruleWidth() == narrow + 200; }, 5000)) << ruleWidth();
    EXPECT_TRUE(WordLabel(box, "below")->Selected());
    EXPECT_TRUE(WordLabel(box, "answer")->Visible());
    // The relayout gave back the selection and the shown hidden text, and reported no change.
    EXPECT_EQ(spy.count(), 0) << "the selection did not change";
}

// The first page is laid out at the size the widget is given, also when it is given before the
// widget is first shown: its rule spans that width less the margins, before show() and after,
// alone as a window and as a window's central widget (as `layoutbox view` has it).
TEST(LayoutBoxWidget, TheFirstPageIsLaidOutAtTheWidthItIsShownWith) {
    // Each width is checked on a page alone and on one as a main window's central widget. Size and
    // markup are set before either is shown.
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
            // A margin on each side.
            const int margins = 2 * box.LeftMargin();
            auto rules = ChildrenOf<tk::TBevel>(box);
            ASSERT_EQ(rules.size(), 1u);
            // The page was already laid out at the width it was given, before any show().
            EXPECT_EQ(rules[0]->Width(), width - margins) << "laid out before show()";
            QWidget* window = page->window();
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
            QApplication::processEvents();
            // After showing, the box still has that width, and the rule is unchanged.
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
    // Thirty words on one line, then a rule that follows the client width.
    w.Page->setMarkup(paragraph + "\n{drawline}");
    TLayoutBox& box = *w.Page->box();
    // Counts distinct label tops, which is the number of rows.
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
    // Wrap is off by default, so the paragraph stays on one row.
    EXPECT_FALSE(w.Page->wordWrap());
    EXPECT_EQ(rows(), 1);

    w.Page->setWordWrap(true);
    EXPECT_TRUE(box.WordWrap());
    EXPECT_GT(rows(), 1);
    // Turning wrap on lays the page out again within the client width.
    EXPECT_LE(rightmost(), box.ClientWidthOf() - box.LeftMargin());
    TLayoutLabel* word = WordLabel(box, "word7");
    QTest::mouseClick(box.ClientWidget(), Qt::LeftButton, {}, CentreInView(box, *word));
    ASSERT_TRUE(word->Selected());
    QSignalSpy spy(w.Page, &LayoutBoxWidget::selectionChanged);

    const int wideRows = rows();
    // Narrowing the window must add rows once the resize settles.
    w.Main.resize(260, 300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows() > wideRows; }, 5000));
    EXPECT_LE(rightmost(), box.ClientWidthOf() - box.LeftMargin());
    // The rule is laid out again with the words and ends at the new limit.
    EXPECT_EQ(ruleRight(), box.ClientWidthOf() - box.LeftMargin());
    EXPECT_TRUE(WordLabel(box, "word7")->Selected());
    // The selection of "word7" was given back without a report.
    EXPECT_EQ(spy.count(), 0) << "the selection did not change";

    // Off again: one long row, the selection still kept.
    w.Page->setWordWrap(false);
    // Wrap off joins the paragraph into one row again and keeps the selection.
    EXPECT_EQ(rows(), 1);
    EXPECT_TRUE(WordLabel(box, "word7")->Selected());
}

// A slot of selectionChanged that deletes the widget, reached from inside the widget's own
// re-layout: the re-layout returns without touching the deleted widget (the sanitizer build
// sees any touch), and the slot did run.
TEST(LayoutBoxWidget, ASlotThatDeletesTheWidgetDuringItsRelayout) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The picture file lives in a temporary directory, so a case can remove it.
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
             // Changes the lines without a rebuild, then switches wrap on. The slot deletes the
             // widget while the page is being laid out again.
             QObject::connect(w, &LayoutBoxWidget::selectionChanged, [w] { delete w; });
             w->box()->Lines().Add("c");
             w->setWordWrap(true);
         }},
        {"word wrap switched on after a picture of the page was deleted", "a {picture=p.png} b",
         false,
         [&picture](LayoutBoxWidget* w) {
             QObject::connect(w, &LayoutBoxWidget::selectionChanged, [w] { delete w; });
             // Removes the picture file under the page, then switches wrap on.
             ASSERT_TRUE(QFile::remove(picture));
             w->setWordWrap(true);
         }},
        {"word wrap switched off, a selected word given back to a handler of the page", "a b", true,
         [](LayoutBoxWidget* w) {
             WordLabel(*w->box(), "a")->SetSelected(true);
             // The handler is installed on the first layout step, so it exists only inside the
             // relayout that gives "a" back.
             w->box()->OnLayoutStep = [w](const layout::TLayoutStepInfo&) {
                 w->box()->OnSelectionChange = [w](TLayoutLabel*) { delete w; };
             };
             w->setWordWrap(false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // The picture is rewritten on every pass, because the second case deletes it.
        QImage image(12, 10, QImage::Format_RGB32);
        image.fill(Qt::green);
        ASSERT_TRUE(image.save(picture));
        auto* w = new LayoutBoxWidget;
        // Tracks the widget, so the test can tell whether a slot deleted it.
        QPointer<LayoutBoxWidget> alive(w);
        w->setPictureDirectory(dir.path());
        w->resize(300, 200);
        w->show();
        // Set before the markup, so that the toggle in Run changes the setting.
        w->setWordWrap(c.WrapFirst);
        w->setMarkup(QString::fromUtf8(c.Markup));
        c.Run(w);
        QApplication::processEvents();
        EXPECT_TRUE(alive.isNull()) << "the slot was not reached";
        // Frees the widget when the slot was not reached. When it was, data() is null and the
        // delete does nothing.
        delete alive.data();
    }
}

TEST(LayoutBoxWidget, SizeHintFollowsThePage) {
    LayoutBoxWidget page;
    // An empty page still gives a valid hint.
    const QSize empty = page.sizeHint();
    EXPECT_TRUE(empty.isValid());
    std::string longLine;
    for (int i = 0; i < 40; ++i)
        longLine += "word ";
    page.setMarkup(QString::fromStdString(longLine) + "\nsecond\nthird\nfourth\nfifth");
    EXPECT_GT(page.sizeHint().width(), empty.width());
    // A long first line widens the hint, but the check caps it at 640.
    EXPECT_LE(page.sizeHint().width(), 640);
}

// ---------------------------------------------------------------- as Qt developers expect it

// Every setting is a property: written and read through the meta-object, reaching the box,
// and set from a style sheet's qproperty-.
TEST(LayoutBoxWidget, PropertiesThroughTheMetaObjectAndStyleSheets) {
    LayoutBoxWidget page;
    page.resize(300, 200);
    page.show();
    const TLayoutBox& box = *page.box();
    struct Case {
        const char* Name;
        QVariant Value;
        std::function<QVariant()> OnTheBox;
    };
    // Each setting goes in through setProperty and must read back equal, both from the widget and
    // from the box. "lines" comes after "markup" and leaves "four" and "five" for the checks
    // below.
    const Case cases[] = {
        {"markup", QString("one two\nthree"), [&] { return QVariant(page.lines().join('\n')); }},
        {"lines", QStringList{"four", "five"}, [&] { return QVariant(page.lines()); }},
        {"wordWrap", true, [&] { return QVariant(box.WordWrap()); }},
        {"wordBreaks", QVariant::fromValue(LayoutBoxWidget::Spaces),
         [&] { return QVariant::fromValue(LayoutBoxWidget::WordBreaks(box.WordBreaks())); }},
        {"leftMargin", 23, [&] { return QVariant(box.LeftMargin()); }},
        {"topMargin", 17, [&] { return QVariant(box.TopMargin()); }},
        {"lineHeight", 40, [&] { return QVariant(box.LineHeight()); }},
        {"selectEnable", false, [&] { return QVariant(box.SelectEnable()); }},
        {"clickEnable", true, [&] { return QVariant(box.ClickEnable()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(page.setProperty(c.Name, c.Value));
        EXPECT_EQ(page.property(c.Name), c.Value);
        EXPECT_EQ(c.OnTheBox(), c.Value);
    }
    // The page was laid out again with the margins and the row advance.
    TLayoutLabel* five = WordLabel(box, "five");
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(WordLabel(box, "four")->Left(), 23);
    EXPECT_EQ(five->Top(), 17 + 40);

    // Read-only: the selection.
    EXPECT_FALSE(page.property("hasSelection").toBool());
    // setProperty returns false on a property with no setter.
    EXPECT_FALSE(page.setProperty("hasSelection", true));

    // Settings that change by themselves say so.
    QSignalSpy lineHeight(&page, &LayoutBoxWidget::lineHeightChanged);
    QSignalSpy click(&page, &LayoutBoxWidget::clickEnableChanged);
    page.setProperty("clickEnable", false);
    // Clicks are switched off, then switching selection on turns them back on. Each change emits
    // clickEnableChanged, which makes two signals.
    page.setProperty("selectEnable", true); // turns clicks on
    EXPECT_EQ(click.count(), 2);
    EXPECT_TRUE(page.clickEnable());
    QFont big = page.font();
    big.setPixelSize(60);
    // A 60-pixel font raises the line height by itself. The signal fires once and carries the new
    // value.
    page.setFont(big);
    ASSERT_EQ(lineHeight.count(), 1);
    EXPECT_EQ(lineHeight.at(0).at(0).toInt(), page.lineHeight());
    EXPECT_GT(page.lineHeight(), 40);

    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* styled = new LayoutBoxWidget;
    column->addWidget(styled);
    // Style sheets write the namespace separator :: as --. The qproperty- entries set these
    // properties when the window is polished.
    window.setStyleSheet("layout--LayoutBoxWidget { qproperty-wordWrap: true; "
                         "qproperty-leftMargin: 31; qproperty-wordBreaks: Spaces; "
                         "qproperty-markup: \"from the style sheet\"; }");
    window.show();
    QApplication::processEvents();
    EXPECT_TRUE(styled->wordWrap());
    EXPECT_EQ(styled->box()->LeftMargin(), 31);
    EXPECT_EQ(styled->wordBreaks(), LayoutBoxWidget::Spaces);
    EXPECT_EQ(styled->lines(), QStringList{"from the style sheet"});
}

// The rectangle of a child of the box, in the widget's pixels.
QRect RectInWidget(const LayoutBoxWidget& Page, const tk::TControl& Child) {
    // Removes the scroll offset, then maps from the client widget into the page's pixels. Width
    // and height are the child's own.
    const TLayoutBox& box = *Page.box();
    const QPoint topLeft(Child.Left() - box.ScrollOffsetX(), Child.Top() - box.ScrollOffsetY());
    return QRect(box.ClientWidget()->mapTo(&Page, topLeft), QSize(Child.Width(), Child.Height()));
}

// Relative luminance of an sRGB colour: each channel is made linear, then weighted. White gives 1
// and black gives 0.
double Luminance(QColor C) {
    auto channel = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(C.redF()) + 0.7152 * channel(C.greenF()) + 0.0722 * channel(C.blueF());
}

double Contrast(QColor A, QColor B) {
    const double a = Luminance(A), b = Luminance(B);
    // Lighter plus 0.05 over darker plus 0.05: from 1 for equal colours up to 21 for white on
    // black (1.05 / 0.05).
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// How often each colour occurs inside Rect of Image.
std::map<QRgb, int> ColoursIn(const QImage& Image, const QRect& Rect) {
    std::map<QRgb, int> count;
    // QRect's bottom and right are inclusive, hence the <=. Alpha is forced to opaque, so equal
    // colours are counted together.
    for (int y = Rect.top(); y <= Rect.bottom(); ++y)
        for (int x = Rect.left(); x <= Rect.right(); ++x)
            ++count[Image.pixel(x, y) | 0xff000000u];
    return count;
}

// The colour of a word's text as drawn: of the colours inside its rectangle, the one that
// differs most from Background.
QColor TextColourIn(const QImage& Image, const QRect& Rect, QColor Background) {
    // Starts from Background, so a rectangle holding only the background returns it. Ties keep the
    // colour found first.
    QColor best = Background;
    for (const auto& [rgb, n] : ColoursIn(Image, Rect))
        if (Contrast(QColor(rgb), Background) > Contrast(best, Background))
            best = QColor(rgb);
    return best;
}

// Colours as drawn: text edges blend into the background, the core of a stroke is within a
// step or two of the colour asked for.
bool Near(QColor A, QColor B) {
    // Within 2 on each channel.
    return std::abs(A.red() - B.red()) <= 2 && std::abs(A.green() - B.green()) <= 2 &&
           std::abs(A.blue() - B.blue()) <= 2;
}

// A palette as dark desktop themes have it.
QPalette DarkPalette() {
    QPalette p;
    p.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    p.setColor(QPalette::HighlightedText, Qt::white);
    return p;
}

// The page, a selected word and a plain one drawn in the palette's colours: the selection's
// background is Highlight and its text reads on it at 4.5:1 or better, under the default
// palette and a dark one; a palette set later takes effect on the page already shown.
TEST(LayoutBoxWidget, SelectionAndPageColoursFromThePalette) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark palette" : "default palette");
        LayoutBoxWidget page;
        page.resize(300, 120);
        page.show();
        page.setMarkup("plain selected");
        TLayoutBox& box = *page.box();
        WordLabel(box, "selected")->SetSelected(true);
        if (dark)
            page.setPalette(DarkPalette());
        const QPalette& palette = page.palette();
        // Renders the page as it is now.
        const QImage image = page.grab().toImage();
        const QRect selected = RectInWidget(page, *WordLabel(box, "selected"));
        const QRect plain = RectInWidget(page, *WordLabel(box, "plain"));
        const QColor highlight = palette.color(QPalette::Highlight);
        const QColor window = palette.color(QPalette::Window);

        EXPECT_EQ(QColor(image.pixel(selected.topLeft())), highlight);
        EXPECT_EQ(QColor(image.pixel(plain.topLeft())), window);
        // A pixel outside the plain word's rectangle, to the right of it and below, must also be
        // the window colour.
        EXPECT_EQ(QColor(image.pixel(plain.right() + 2, plain.bottom() + 8)), window);
        const QColor selectedText = TextColourIn(image, selected, highlight);
        // Only the contrast is checked against the highlight, not an exact text colour.
        EXPECT_GE(Contrast(selectedText, highlight), 4.5) << selectedText.name().toStdString();
        EXPECT_TRUE(Near(TextColourIn(image, plain, window), palette.color(QPalette::WindowText)));
    }
}

// A style sheet's colours are the page's: background, text, selection and its text.
TEST(LayoutBoxWidget, StyleSheetColoursReachThePage) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* page = new LayoutBoxWidget;
    column->addWidget(page);
    window.resize(300, 120);
    window.show();
    page->setMarkup("plain selected");
    WordLabel(*page->box(), "selected")->SetSelected(true);
    // Set after the page is built, so the colours must reach a page already laid out.
    window.setStyleSheet("layout--LayoutBoxWidget { color: #800000; background-color: #fffff0; "
                         "selection-color: #000080; selection-background-color: #00ff00; }");
    QApplication::processEvents();
    const QImage image = page->grab().toImage();
    const QRect selected = RectInWidget(*page, *WordLabel(*page->box(), "selected"));
    const QRect plain = RectInWidget(*page, *WordLabel(*page->box(), "plain"));
    EXPECT_EQ(QColor(image.pixel(selected.topLeft())), QColor("#00ff00"));
    EXPECT_TRUE(Near(TextColourIn(image, selected, QColor("#00ff00")), QColor("#000080")));
    EXPECT_EQ(QColor(image.pixel(plain.topLeft())), QColor("#fffff0"));
    EXPECT_TRUE(Near(TextColourIn(image, plain, QColor("#fffff0")), QColor("#800000")));
    // The box's own rules stay for hosts that use it directly.
    EXPECT_EQ(TLayoutBox(nullptr).SelColor(), TLayoutBox::DefaultSelColor);
}

// A page with every kind of item: words, a shown hidden text, a table.
const char* const EveryItem = "Some words on a row {hidden=shown_text}\n"
                              "{STARTTABLE=2|nofixed}\n"
                              "a|b\n"
                              "c|d\n"
                              "{STOPTABLE} and more words below";

TEST(LayoutBoxWidget, SelectAllAndCtrlAEachChangeTheSelectionOnce) {
    Window w;
    w.Page->setMarkup(EveryItem);
    TLayoutBox& box = *w.Page->box();
    TLayoutLabel* hidden = WordLabel(box, "shown text");
    ASSERT_NE(hidden, nullptr);
    // Shows the hidden text, so that "everything" includes it.
    box.ToggleHiddenGroup(std::to_string(hidden->Tag()));
    ASSERT_TRUE(hidden->Visible());
    // With nothing selected, selectedText gives the whole page. Table cells are separated by a
    // tab.
    const QString everything = w.Page->selectedText();
    ASSERT_TRUE(everything.contains("shown text") && everything.contains("a\tb"))
        << everything.toStdString();
    QSignalSpy spy(w.Page, &LayoutBoxWidget::selectionChanged);

    // Selecting everything reports once. A second selectAll changes nothing and says nothing, and
    // clearSelection works the same way.
    w.Page->selectAll();
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(w.Page->hasSelection());
    EXPECT_EQ(w.Page->selectedText(), everything) << "everything selected copies everything";
    w.Page->selectAll();
    EXPECT_EQ(spy.count(), 1) << "nothing changed";
    w.Page->clearSelection();
    EXPECT_EQ(spy.count(), 2);
    EXPECT_FALSE(w.Page->hasSelection());
    w.Page->clearSelection();
    EXPECT_EQ(spy.count(), 2) << "nothing changed";

    // The keys, as a reader presses them.
    QWidget* keys = box.Handle();
    keys->setFocus();
    QApplication::clipboard()->clear();
    // Ctrl+C with nothing selected copies the whole page.
    QTest::keyClick(keys, Qt::Key_C, Qt::ControlModifier);
    const QString copiedWithNothingSelected = QApplication::clipboard()->text();
    EXPECT_EQ(copiedWithNothingSelected, everything);
    // Ctrl+A selects everything, reporting once.
    QTest::keyClick(keys, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(spy.count(), 3);
    EXPECT_TRUE(WordLabel(box, "below")->Selected());
    QApplication::clipboard()->clear();
    QTest::keyClick(keys, Qt::Key_C, Qt::ControlModifier);
    // Copying with everything selected gives the same text as copying with nothing selected.
    EXPECT_EQ(QApplication::clipboard()->text(), copiedWithNothingSelected);

    // Part of the page selected copies that part alone.
    w.Page->clearSelection();
    WordLabel(box, "words")->SetSelected(true);
    WordLabel(box, "row")->SetSelected(true);
    // Only the selected words are joined, by one space; the unselected "on a" between them is left
    // out.
    EXPECT_EQ(w.Page->selectedText(), "words row");
}

// While wrapping, a layout gives the page the height its rows need at the width it gets: in a
// narrow and in a wide window the last row shows whole and no vertical bar appears.
TEST(LayoutBoxWidget, HeightForWidthInAColumn) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* page = new LayoutBoxWidget;
    column->addWidget(page);
    // The stretch below lets the page take the height the layout grants it, instead of filling the
    // window.
    column->addStretch(1);
    QString paragraph;
    for (int i = 0; i < 40; ++i)
        paragraph += QStringLiteral("word%1 ").arg(i);
    page->setWordWrap(true);
    page->setMarkup(paragraph + "\n{drawline}\nthe last row");
    // With wrap on, the page's height depends on its width.
    EXPECT_TRUE(page->hasHeightForWidth());
    TLayoutBox& box = *page->box();
    int narrowHeight = 0;
    for (const int width : {260, 700}) {
        SCOPED_TRACE(width);
        window.resize(width, 1000);
        window.show();
        // The page is laid out at its new width once the resize settles.
        const auto settled = [&] {
            TLayoutLabel* last = WordLabel(box, "row");
            return last && page->height() == page->heightForWidth(page->width()) &&
                   box.Width() == page->width() && box.Height() == page->height() &&
                   last->Top() + last->Height() <= box.ClientHeightOf() &&
                   !box.VertScrollBar().IsScrollBarVisible();
        };
        EXPECT_TRUE(QTest::qWaitFor(settled, 5000))
            << "page " << page->height() << ", wanted " << page->heightForWidth(page->width())
            << ", client " << box.ClientHeightOf() << ", bottom "
            << WordLabel(box, "row")->Top() + WordLabel(box, "row")->Height();
        // The wider window needs fewer rows, so a lower page than the narrow one.
        if (width == 260)
            narrowHeight = page->height();
        else
            EXPECT_LT(page->height(), narrowHeight);
    }
    page->setWordWrap(false);
    // Without wrap, the height no longer depends on the width.
    EXPECT_FALSE(page->hasHeightForWidth());
}

// Icons draw the widget's own glyphs where the page's glyph files are not found, and the
// files' glyphs where they are.
TEST(LayoutBoxWidget, IconGlyphsWithAndWithoutFiles) {
    // Colours that only the one or the other glyph holds.
    const QColor ownSound(30, 110, 200), ownHelp(30, 100, 190);
    const QColor fileSound(255, 255, 0), fileHelp(0, 0, 128);
    // An empty temporary directory holds no glyph files, so the widget's own glyphs are drawn. The
    // example directory holds files for both icons.
    for (const bool files : {false, true}) {
        SCOPED_TRACE(files ? "glyph files" : "no glyph files");
        LayoutBoxWidget page;
        page.resize(300, 100);
        page.show();
        QTemporaryDir empty;
        ASSERT_TRUE(empty.isValid());
        page.setPictureDirectory(files ? QString(LAYOUTBOX_EXAMPLES_DIR) : empty.path());
        // The sound icon and the icon of the hidden text: two icons.
        page.setMarkup("{sound=a.wav} play {hidden=more} help");
        auto icons = ChildrenOf<layout::TLayoutIcon>(*page.box());
        ASSERT_EQ(icons.size(), 2u);
        const QImage image = page.grab().toImage();
        for (auto* icon : icons) {
            const bool sound = icon->Kind() == layout::Icon_Sound;
            SCOPED_TRACE(sound ? "sound" : "help");
            EXPECT_FALSE(icon->Glyph().Empty());
            const auto colours = ColoursIn(image, RectInWidget(page, *icon));
            const QColor own = sound ? ownSound : ownHelp, file = sound ? fileSound : fileHelp;
            // Each icon shows exactly one set of colours, never both.
            EXPECT_EQ(colours.count(own.rgb()) > 0, !files);
            EXPECT_EQ(colours.count(file.rgb()) > 0, files);
        }
    }
}

// Signals cross threads: the icon's kind is a registered type.
TEST(LayoutBoxWidget, IconClickedThroughAQueuedConnection) {
    Window w;
    w.Page->setMarkup("{sound=ring.wav} ring");
    TLayoutBox& box = *w.Page->box();
    std::vector<std::pair<LayoutBoxWidget::IconKind, QString>> got;
    QObject receiver;
    // A queued connection copies the arguments into an event, which needs IconKind registered as a
    // meta-type.
    QObject::connect(
        w.Page, &LayoutBoxWidget::iconClicked, &receiver,
        [&](LayoutBoxWidget::IconKind kind, const QString& file) { got.emplace_back(kind, file); },
        Qt::QueuedConnection);
    auto icons = ChildrenOf<layout::TLayoutIcon>(box);
    ASSERT_EQ(icons.size(), 1u);
    QTest::mouseClick(box.ClientWidget(), Qt::LeftButton, {}, CentreInView(box, *icons[0]));
    // Waiting runs the event loop, which delivers the queued call.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !got.empty(); }, 5000));
    EXPECT_EQ(got[0].first, LayoutBoxWidget::SoundIcon);
    EXPECT_EQ(got[0].second, "ring.wav");
    EXPECT_TRUE(QMetaType::fromType<LayoutBoxWidget::IconKind>().isRegistered());
}

// ---------------------------------------------------------------- the Handle() route

// The box itself in a Qt window: declared before the window, it outlives the widget that Qt
// deletes with the window; declared after, it frees its widget out of the window first.
TEST(HandleRoute, BoxDeclaredBeforeTheWindow) {
    // The box is made before the window and so outlives it. Its widget is handed to the window's
    // layout.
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
    // The window's end deleted the box's widget. The box no longer has a handle, and neither do
    // its grids.
    EXPECT_FALSE(widget);
    EXPECT_EQ(box->Handle(), nullptr);
    for (auto* grid : ChildrenOf<tk::TStringGrid>(*box))
        EXPECT_EQ(grid->Handle(), nullptr);
    // Without a handle, a new build still makes the page's controls.
    box->BuildLayout();
    EXPECT_GT(box->ControlCount(), 2);
    box.reset();
}

TEST(HandleRoute, BoxDeclaredAfterTheWindow) {
    QMainWindow window;
    auto* central = new QWidget;
    auto* column = new QVBoxLayout(central);
    window.setCentralWidget(central);
    // Made after the window, so the box goes first.
    auto box = std::make_unique<TLayoutBox>(nullptr);
    column->addWidget(box->Handle());
    window.show();
    box->Lines().Add("{STARTTABLE=2}");
    box->Lines().Add("a|b");
    box->Lines().Add("{STOPTABLE} words");
    box->BuildLayout();
    QApplication::processEvents();
    QPointer<QWidget> widget = box->Handle();
    // Resetting the box deletes its widget and takes it out of the window, leaving the central
    // widget with no child widgets at all.
    box.reset();
    EXPECT_FALSE(widget);
    EXPECT_TRUE(central->findChildren<QWidget*>().isEmpty());
}

} // namespace
