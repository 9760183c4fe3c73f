// The box as screen readers see it, read back through Qt's accessibility interfaces: a
// document of its shown items in reading order, their roles, names, states and actions, the
// events they raise, and a tree that is made only as far as a client asks.

#include "LayoutFixture.h"

#include <QAccessible>
#include <QLineEdit>

#include <QtGui/private/qguiapplication_p.h>
#include <algorithm>
#include <cmath>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace layouttest {
namespace {

using layout::TLayoutIcon;

struct Seen {
    QAccessible::Event Type;
    QString Name;
    bool SelectedChanged;
};
std::vector<Seen>* Events = nullptr;
std::vector<std::pair<int, QString>>* InsertedText = nullptr;
std::vector<std::pair<int, QString>>* RemovedText = nullptr;

class Accessibility : public LayoutFixture {
protected:
    void SetUp() override {
        LayoutFixture::SetUp();
        FindExampleGlyphs();
        Box->OnWordClick = [this](TObject*, TMouseButton, TShiftState, int, int,
                                  const std::string& Word) { Words.push_back(Word); };
    }
    void TearDown() override {
        Listen(false);
        LayoutFixture::TearDown();
    }
    // As a screen reader's bridge does: the platform's accessibility turned on, its events
    // caught here.
    void Listen(bool On) {
        QPlatformAccessibility* platform =
            QGuiApplicationPrivate::platformIntegration()->accessibility();
        ASSERT_NE(platform, nullptr);
        if (On) {
            Events = &Seen_;
            InsertedText = &Inserted;
            RemovedText = &Removed;
            QAccessible::installUpdateHandler([](QAccessibleEvent* E) {
                if (E->type() == QAccessible::TextInserted) {
                    auto* t = static_cast<QAccessibleTextInsertEvent*>(E);
                    InsertedText->push_back({t->changePosition(), t->textInserted()});
                } else if (E->type() == QAccessible::TextRemoved) {
                    auto* t = static_cast<QAccessibleTextRemoveEvent*>(E);
                    RemovedText->push_back({t->changePosition(), t->textRemoved()});
                }
                QAccessibleInterface* iface = E->accessibleInterface();
                bool selected = false;
                if (E->type() == QAccessible::StateChanged)
                    selected =
                        static_cast<QAccessibleStateChangeEvent*>(E)->changedStates().selected;
                Events->push_back(
                    {E->type(), iface ? iface->text(QAccessible::Name) : QString(), selected});
            });
        } else {
            QAccessible::installUpdateHandler(nullptr);
            Events = nullptr;
        }
        platform->setActive(On);
    }
    QAccessibleInterface* Document() {
        return QAccessible::queryAccessibleInterface(Box->Handle());
    }
    // Every child as "role:name", in the document's order.
    std::vector<std::string> Tree() {
        std::vector<std::string> out;
        QAccessibleInterface* doc = Document();
        for (int i = 0; i < doc->childCount(); ++i) {
            QAccessibleInterface* c = doc->child(i);
            out.push_back(RoleName(c->role()) + ":" + c->text(QAccessible::Name).toStdString());
        }
        return out;
    }
    static std::string RoleName(QAccessible::Role R) {
        switch (R) {
        case QAccessible::Paragraph:
            return "text";
        case QAccessible::Button:
            return "button";
        case QAccessible::Graphic:
            return "graphic";
        case QAccessible::Separator:
            return "separator";
        case QAccessible::Table:
            return "table";
        default:
            return "role" + std::to_string(static_cast<int>(R));
        }
    }
    QAccessibleInterface* ChildNamed(const std::string& Name) {
        QAccessibleInterface* doc = Document();
        for (int i = 0; i < doc->childCount(); ++i)
            if (doc->child(i)->text(QAccessible::Name).toStdString() == Name)
                return doc->child(i);
        return nullptr;
    }

    std::vector<std::string> Words;
    std::vector<Seen> Seen_;
    std::vector<std::pair<int, QString>> Inserted, Removed;
};

// A token cut into words gives a child per word, named by it.
TEST_F(Accessibility, EachWordCutFromATokenIsAChild) {
    Box->SetWordBreaks(layout::wbDictionary);
    Build({"我们今天 Go"});
    EXPECT_EQ(Tree(), (std::vector<std::string>{"text:我们", "text:今天", "text:Go"}));
}

TEST_F(Accessibility, TheBoxIsADocumentOfItsShownItemsInReadingOrder) {
    // The hidden text's label is made before the sound icon but, hidden, is left out.
    Build({"one R&D {hidden=secret} {sound=a.wav}", "{picture=" + ExampleFile("drawn.bmp") + "}",
           "{drawline}", "{picture=missing.bmp}"});
    QAccessibleInterface* doc = Document();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->role(), QAccessible::Document);
    EXPECT_EQ(Tree(), (std::vector<std::string>{"text:one", "text:RD", "button:Show hidden text",
                                                "button:Play sound", "graphic:drawn",
                                                "separator:", "text:[Picture]"}));
    QAccessibleInterface* sound = ChildNamed("Play sound");
    EXPECT_EQ(sound->text(QAccessible::Description).toStdString(), "a.wav");
    for (int i = 0; i < doc->childCount(); ++i) {
        EXPECT_EQ(doc->indexOfChild(doc->child(i)), i);
        EXPECT_EQ(doc->child(i)->parent(), doc);
    }

    // A word: selectable, focusable, not yet selected nor focused.
    QAccessibleInterface* one = ChildNamed("one");
    QAccessible::State s = one->state();
    EXPECT_TRUE(s.selectable);
    EXPECT_TRUE(s.focusable);
    EXPECT_FALSE(s.selected);
    EXPECT_FALSE(s.focused);
    EXPECT_FALSE(ChildNamed("drawn")->state().focusable);

    // Pressing the help icon shows its text, which then reads right after it.
    ASSERT_NE(ChildNamed("Show hidden text")->actionInterface(), nullptr);
    ChildNamed("Show hidden text")
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(Tree(), (std::vector<std::string>{"text:one", "text:RD", "button:Hide hidden text",
                                                "text:secret", "button:Play sound", "graphic:drawn",
                                                "separator:", "text:[Picture]"}));
}

TEST_F(Accessibility, PressTogglesAWordAndRaisesEventsForSelectionAndFocus) {
    Build({"one two three"});
    Listen(true);
    QAccessibleInterface* two = ChildNamed("two");
    QAccessibleActionInterface* action = two->actionInterface();
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    action->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(two->state().selected);
    EXPECT_EQ(Words, std::vector<std::string>{"two"});
    // The state change, and the selection event that Qt's AT-SPI bridge passes on.
    ASSERT_GE(Seen_.size(), 2u);
    EXPECT_EQ(Seen_[Seen_.size() - 2].Type, QAccessible::StateChanged);
    EXPECT_EQ(Seen_[Seen_.size() - 2].Name, "two");
    EXPECT_TRUE(Seen_[Seen_.size() - 2].SelectedChanged);
    EXPECT_EQ(Seen_.back().Type, QAccessible::SelectionAdd);
    EXPECT_EQ(Seen_.back().Name, "two");
    action->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(two->state().selected);
    EXPECT_EQ(Seen_.back().Type, QAccessible::SelectionRemove);

    // The keyboard's mark is the focused child.
    Seen_.clear();
    QApplication::setActiveWindow(Box->Handle());
    Box->SetFocus();
    QTest::keyClick(Box->Handle(), Qt::Key_Right);
    QAccessibleInterface* focus = Document()->focusChild();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->text(QAccessible::Name), "two");
    EXPECT_TRUE(focus->state().focused);
    ASSERT_FALSE(Seen_.empty());
    EXPECT_EQ(Seen_.back().Type, QAccessible::Focus);
    EXPECT_EQ(Seen_.back().Name, "two");
}

// The marked word is the focused child only while the box holds the keyboard focus: once
// another control takes it, no word of the box says it is focused, and it says so again when
// the focus comes back.
TEST_F(Accessibility, TheMarkedWordIsFocusedOnlyWhileTheBoxHasTheFocus) {
    Build({"one two three"});
    Listen(true);
    QApplication::setActiveWindow(Box->Handle());
    Box->SetFocus();
    QTest::keyClick(Box->Handle(), Qt::Key_Right);
    ASSERT_TRUE(Box->Focused());
    QAccessibleInterface* two = ChildNamed("two");
    ASSERT_NE(two, nullptr);
    ASSERT_TRUE(two->state().focused);

    QLineEdit other;
    other.show();
    QApplication::setActiveWindow(&other);
    other.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Box->Focused(); }, 5000));
    EXPECT_EQ(Box->FocusedItem(), LabelByCaption("two")) << "the mark itself stays";
    for (const char* word : {"one", "two", "three"})
        EXPECT_FALSE(ChildNamed(word)->state().focused) << word;
    EXPECT_EQ(Document()->focusChild(), nullptr);

    QApplication::setActiveWindow(Box->Handle());
    Box->SetFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Box->Focused(); }, 5000));
    EXPECT_TRUE(ChildNamed("two")->state().focused);
}

// Shown and hidden text: the item shows or hides and joins or leaves the children, the
// document's text gains or loses it (for a client that read the text), and the icon's name
// changes.
TEST_F(Accessibility, ShowingAndHidingTextIsAnnounced) {
    Build({"{hidden=secret_text} word"});
    Listen(true);
    QAccessibleTextInterface* text = Document()->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(0, text->characterCount()), "word");
    auto seen = [this](QAccessible::Event Type, const QString& Name) {
        return std::any_of(Seen_.begin(), Seen_.end(),
                           [&](const Seen& S) { return S.Type == Type && S.Name == Name; });
    };
    ChildNamed("Show hidden text")
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(seen(QAccessible::ObjectShow, "secret text"));
    EXPECT_TRUE(seen(QAccessible::ObjectCreated, "secret text"));
    EXPECT_TRUE(seen(QAccessible::NameChanged, "Hide hidden text"));
    EXPECT_EQ(text->text(0, text->characterCount()), "secret text word");
    ASSERT_EQ(Inserted.size(), 1u);
    EXPECT_EQ(Inserted[0], (std::pair<int, QString>{0, "secret text "}));

    Seen_.clear();
    ChildNamed("secret text")
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(seen(QAccessible::ObjectHide, "secret text"));
    EXPECT_TRUE(seen(QAccessible::NameChanged, "Show hidden text"));
    EXPECT_EQ(ChildNamed("secret text"), nullptr);
    ASSERT_EQ(Removed.size(), 1u);
    EXPECT_EQ(Removed[0], (std::pair<int, QString>{0, "secret text "}));
    EXPECT_EQ(text->text(0, text->characterCount()), "word");
}

// The page as one text: rows as lines, a row's words separated by spaces (the words cut from
// one token touching), a table row by row, hidden text left out, the same text a copy of the
// whole page takes; each item's place found both ways, the caret at the mark.
TEST_F(Accessibility, TheDocumentsTextIsThePageInReadingOrder) {
    Box->SetWordBreaks(layout::wbDictionary);
    Build({"one R&D {hidden=secret} {sound=a.wav} 𝄞clef", "我们今天 & two", "{drawline}",
           "{STARTTABLE=2}", "h1|h2", "a|b", "{STOPTABLE} end"});
    QAccessibleTextInterface* text = Document()->textInterface();
    ASSERT_NE(text, nullptr);
    const QString all = text->text(0, text->characterCount());
    EXPECT_EQ(all, QString::fromUtf8("one RD 𝄞clef\n我们今天 two\nh1\th2\na\tb\nend"));

    // Every child with text: its range holds its name, and every offset in it leads back to
    // it.
    QAccessibleInterface* doc = Document();
    tk::TAccessibleItems& items = *Box;
    int withText = 0;
    for (int i = 0; i < doc->childCount(); ++i) {
        QAccessibleInterface* c = doc->child(i);
        auto* item = items.AccessibleItemAt(i);
        const auto [start, end] = items.AccessibleTextRange(item);
        if (start < 0)
            continue;
        ++withText;
        if (c->role() == QAccessible::Paragraph) {
            EXPECT_EQ(text->text(start, end), c->text(QAccessible::Name));
        }
        for (int o = start; o < end; ++o)
            EXPECT_EQ(items.AccessibleItemAtOffset(o), item) << o;
    }
    EXPECT_EQ(withText, 8);
    // Between two words, the space leads to the word after it.
    EXPECT_EQ(items.AccessibleItemAtOffset(3), LabelByCaption("R&D"));
    EXPECT_EQ(items.AccessibleItemAtOffset(all.size()), nullptr);

    // Lines, words and characters, as a screen reader's commands ask for them.
    int s = 0, e = 0;
    EXPECT_EQ(text->textAtOffset(5, QAccessible::LineBoundary, &s, &e),
              QString::fromUtf8("one RD 𝄞clef\n"));
    EXPECT_EQ(text->textAfterOffset(5, QAccessible::LineBoundary, &s, &e),
              QString::fromUtf8("我们今天 two\n"));
    EXPECT_EQ(text->textAtOffset(5, QAccessible::WordBoundary, &s, &e), "RD ");
    EXPECT_EQ(text->textBeforeOffset(5, QAccessible::WordBoundary, &s, &e), "one ");
    EXPECT_EQ(text->textAtOffset(8, QAccessible::CharBoundary, &s, &e), QString::fromUtf8("𝄞"));
    EXPECT_EQ(e - s, 2);
    EXPECT_EQ(text->textAtOffset(all.size(), QAccessible::LineBoundary, &s, &e), "end");
    // The text carries no attributes: one run over all of it, from any offset. (A reader
    // that walks the runs to split a line by language reads each line to its last character,
    // with one call for the page.)
    for (int o : {0, 5, static_cast<int>(all.size()) - 1}) {
        s = e = -2;
        EXPECT_EQ(text->attributes(o, &s, &e), "");
        EXPECT_EQ(std::pair(s, e), std::pair(0, static_cast<int>(all.size()))) << o;
    }

    // The caret is at the mark, and moving it moves the mark.
    QApplication::setActiveWindow(Box->Handle());
    Box->SetFocus();
    QTest::keyClick(Box->Handle(), Qt::Key_Right);
    EXPECT_EQ(text->cursorPosition(), 4);
    text->setCursorPosition(all.indexOf("two"));
    EXPECT_EQ(Box->FocusedItem(), LabelByCaption("two"));
}

// A label with nothing to see (a lone "&" shows no character) is neither a child nor a stop
// for the mark.
TEST_F(Accessibility, ItemsWithNothingToSeeAreLeftOut) {
    Build({"a & b"});
    ASSERT_EQ(LabelByCaption("&")->Width(), 0);
    EXPECT_EQ(Tree(), (std::vector<std::string>{"text:a", "text:b"}));
    QApplication::setActiveWindow(Box->Handle());
    Box->SetFocus();
    QTest::keyClick(Box->Handle(), Qt::Key_Home);
    QTest::keyClick(Box->Handle(), Qt::Key_Right);
    EXPECT_EQ(Box->FocusedItem(), LabelByCaption("b"));
}

// Only the items in the view are showing, so tools that walk what is on screen skip the
// rest of a long page.
TEST_F(Accessibility, ItemsOutOfViewAreNotShowing) {
    std::vector<std::string> lines(200, "word");
    lines[0] = "top";
    lines[199] = "bottom";
    Build(lines);
    QAccessibleInterface* doc = Document();
    EXPECT_FALSE(doc->child(0)->state().offscreen);
    EXPECT_TRUE(doc->child(199)->state().offscreen);
    Box->UpdateScrollRange();
    Box->VertScrollBar().SetPosition(Box->VertScrollBar().Range());
    EXPECT_TRUE(doc->child(0)->state().offscreen);
    EXPECT_FALSE(doc->child(199)->state().offscreen);
}

// Tools that probe the screen (a reader's mouse review; flat review, which asks where the
// document's text lies) find the word at a point, with the page scrolled or not.
TEST_F(Accessibility, APointOnScreenLeadsToTheWordThere) {
    std::vector<std::string> lines(200, "word");
    lines[0] = "alpha beta";
    lines[150] = "far away";
    Build(lines);
    Box->UpdateScrollRange();
    QAccessibleInterface* doc = Document();
    QAccessibleTextInterface* text = doc->textInterface();
    ASSERT_NE(text, nullptr);
    tk::TAccessibleItems& items = *Box;
    auto probe = [&](const std::string& Word) {
        SCOPED_TRACE(Word);
        QAccessibleInterface* child = ChildNamed(Word);
        ASSERT_NE(child, nullptr);
        const QRect r = child->rect();
        EXPECT_EQ(doc->childAt(r.center().x(), r.center().y()), child);
        const int start = items.AccessibleTextRange(LabelByCaption(Word)).first;
        EXPECT_EQ(text->offsetAtPoint(r.center()), start);
        EXPECT_EQ(text->characterRect(start), r);
    };
    probe("alpha");
    probe("beta");
    // Right of a row's last word there is none.
    const QRect beta = ChildNamed("beta")->rect();
    const QPoint past(beta.right() + 40, beta.center().y());
    ASSERT_LT(past.x(),
              Box->ClientWidget()->mapToGlobal(QPoint(Box->ClientWidget()->width(), 0)).x());
    EXPECT_EQ(doc->childAt(past.x(), past.y()), nullptr);
    EXPECT_EQ(text->offsetAtPoint(past), -1);

    Box->VertScrollBar().SetPosition(LabelByCaption("far")->Top());
    ASSERT_EQ(Box->ScrollOffsetY(), LabelByCaption("far")->Top());
    probe("far");
    probe("away");
}

// Entering the box, a screen reader hears the marked item once, after the box itself.
TEST_F(Accessibility, EnteringTheBoxFocusesTheMarkedItemAfterTheBox) {
    Build({"one two"});
    QLineEdit other;
    other.show();
    QApplication::setActiveWindow(&other);
    other.setFocus();
    Listen(true);
    QApplication::setActiveWindow(Box->Handle());
    Box->SetFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Box->Focused(); }, 5000));
    // The box's own focus event comes first, then the marked word's, once.
    auto isFocus = [](const Seen& S, const char* Name) {
        return S.Type == QAccessible::Focus && S.Name == Name;
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return std::any_of(Seen_.begin(), Seen_.end(),
                               [&](const Seen& S) { return isFocus(S, "one"); });
        },
        5000));
    const auto box =
        std::find_if(Seen_.begin(), Seen_.end(), [&](const Seen& S) { return isFocus(S, ""); });
    const auto word =
        std::find_if(Seen_.begin(), Seen_.end(), [&](const Seen& S) { return isFocus(S, "one"); });
    EXPECT_LT(box - Seen_.begin(), word - Seen_.begin());
    const auto focusOnOne =
        std::count_if(Seen_.begin(), Seen_.end(), [&](const Seen& S) { return isFocus(S, "one"); });
    EXPECT_EQ(focusOnOne, 1);
}

// The mark's two rings: each contrasts at least 3:1 with what it borders, the page or the
// selected word's fill, under the default palette and a dark one.
TEST_F(Accessibility, TheFocusMarkContrastsWithThePageAndTheSelection) {
    Build({"one"});
    TLayoutLabel* one = LabelByCaption("one");
    auto luminance = [](TColor C) {
        const TColor rgb = ColorToRGB(C);
        auto ch = [](int V) {
            const double c = V / 255.0;
            return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * ch(GetRValue(rgb)) + 0.7152 * ch(GetGValue(rgb)) +
               0.0722 * ch(GetBValue(rgb));
    };
    auto contrast = [&](TColor A, TColor B) {
        const double a = luminance(A), b = luminance(B);
        return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
    };
    const QPalette saved = QApplication::palette();
    QPalette dark = saved;
    for (auto role : {QPalette::Window, QPalette::Button, QPalette::Base})
        dark.setColor(role, QColor(0x30, 0x30, 0x30));
    for (const QPalette& palette : {saved, dark}) {
        QApplication::setPalette(palette);
        for (bool selected : {false, true}) {
            one->SetSelected(selected);
            EXPECT_GE(contrast(Box->MarkOutlineColor(false, one), Box->Color()), 3.0);
            const TColor fill = selected ? one->SelColor() : Box->Color();
            EXPECT_GE(contrast(Box->MarkOutlineColor(true, one), fill), 3.0);
        }
    }
    QApplication::setPalette(saved);
}

TEST_F(Accessibility, ChildrenAreMadeOnlyWhenAskedForAndGoWithTheirItems) {
    std::string line;
    for (int i = 0; i < 200; ++i)
        line += "w" + std::to_string(i) + " ";
    Build({line, line});
    QAccessibleInterface* doc = Document();
    EXPECT_EQ(doc->childCount(), 400);
    EXPECT_EQ(AccessibleObjectCount(*Box), 0);
    QAccessibleInterface* c = doc->child(250);
    EXPECT_EQ(c->text(QAccessible::Name), "w50");
    EXPECT_EQ(AccessibleObjectCount(*Box), 1);
    const QAccessible::Id id = QAccessible::uniqueId(c);
    // A new page frees the items, and their objects with them.
    Build({"fresh"});
    EXPECT_EQ(AccessibleObjectCount(*Box), 0);
    EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);
    EXPECT_EQ(doc->childCount(), 1);
}

// The mark on a table's cell: the cell is focused, and its focus event carries the cell,
// whose column header a screen reader reads with it.
TEST_F(Accessibility, TheMarkOnATableCellFocusesTheCell) {
    Build({"before", "{STARTTABLE=2}", "h1|h2", "a|b", "{STOPTABLE} after"});
    Listen(true);
    QApplication::setActiveWindow(Box->Handle());
    Box->SetFocus();
    QTest::keyClick(Box->Handle(), Qt::Key_Down);
    QTest::keyClick(Box->Handle(), Qt::Key_Down);
    QTest::keyClick(Box->Handle(), Qt::Key_Right);
    QAccessibleInterface* table = Document()->child(1);
    ASSERT_EQ(table->role(), QAccessible::Table);
    EXPECT_EQ(Document()->focusChild(), table);
    QAccessibleInterface* cell = table->focusChild();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text(QAccessible::Name), "b");
    EXPECT_TRUE(cell->state().focused);
    EXPECT_FALSE(table->tableInterface()->cellAt(1, 0)->state().focused);
    ASSERT_FALSE(Seen_.empty());
    EXPECT_EQ(Seen_.back().Type, QAccessible::Focus);
    EXPECT_EQ(Seen_.back().Name, "b");
    EXPECT_EQ(cell->tableCellInterface()->columnHeaderCells().value(0)->text(QAccessible::Name),
              "h2");
}

TEST_F(Accessibility, ATableReadsAsCellsWithTheirHeaders) {
    Build({"before", "{STARTTABLE=3}", "h1|h2|h3", "r1|a|b", "r2|c|d", "{STOPTABLE} after"});
    EXPECT_EQ(Tree(), (std::vector<std::string>{"text:before", "table:", "text:after"}));
    QAccessibleInterface* table = Document()->child(1);
    ASSERT_EQ(table->role(), QAccessible::Table);
    QAccessibleTableInterface* t = table->tableInterface();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->rowCount(), 3);
    EXPECT_EQ(t->columnCount(), 3);
    EXPECT_EQ(table->childCount(), 9);
    // The fixed first row reads as column headers, the fixed first column as row headers.
    EXPECT_EQ(t->cellAt(0, 1)->role(), QAccessible::ColumnHeader);
    EXPECT_EQ(t->cellAt(1, 0)->role(), QAccessible::RowHeader);
    QAccessibleInterface* c = t->cellAt(2, 2);
    EXPECT_EQ(c->role(), QAccessible::Cell);
    EXPECT_EQ(c->text(QAccessible::Name), "d");
    EXPECT_EQ(table->indexOfChild(c), 8);
    EXPECT_EQ(table->child(8), c);
    QAccessibleTableCellInterface* cell = c->tableCellInterface();
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->columnHeaderCells().size(), 1);
    EXPECT_EQ(cell->columnHeaderCells()[0]->text(QAccessible::Name), "h3");
    ASSERT_EQ(cell->rowHeaderCells().size(), 1);
    EXPECT_EQ(cell->rowHeaderCells()[0]->text(QAccessible::Name), "r2");
    EXPECT_EQ(Document()->indexOfChild(table), 1);
    EXPECT_EQ(table->parent(), Document());
}

// A right-to-left row is shown in visual order but read as its line is written.
TEST_F(Accessibility, AReorderedRowIsReadAsItsLineIsWritten) {
    Box->SetBiDiMode(layout::bdAuto);
    Build({"שלום Qt עולם {sound=a.wav}", "next"});
    EXPECT_EQ(Tree(), (std::vector<std::string>{"text:שלום", "text:Qt", "text:עולם",
                                                "button:Play sound", "text:next"}));
}

} // namespace
} // namespace layouttest
