// The box as screen readers see it, read back through Qt's accessibility interfaces: a
// document of its shown items in reading order, their roles, names, states and actions, the
// events they raise, and a tree that is made only as far as a client asks.

#include "LayoutFixture.h"

#include <QAccessible>
#include <QLineEdit>
#include <QtGui/private/qguiapplication_p.h>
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

class Accessibility : public LayoutFixture {
protected:
    void SetUp() override {
        LayoutFixture::SetUp();
        Box->FullBMPPathPrompt = [](TObject*, std::string& Name) {
            if (Name == "sound" || Name == "help")
                Name = ExampleFile(Name + ".bmp");
        };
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
            QAccessible::installUpdateHandler([](QAccessibleEvent* E) {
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
        case QAccessible::StaticText:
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
    ASSERT_FALSE(Seen_.empty());
    EXPECT_EQ(Seen_.back().Type, QAccessible::StateChanged);
    EXPECT_EQ(Seen_.back().Name, "two");
    EXPECT_TRUE(Seen_.back().SelectedChanged);
    action->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(two->state().selected);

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

TEST_F(Accessibility, ShowingAndHidingTextIsAnnounced) {
    Build({"{hidden=secret} word"});
    Listen(true);
    ChildNamed("Show hidden text")
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_FALSE(Seen_.empty());
    EXPECT_EQ(Seen_.back().Type, QAccessible::ObjectShow);
    EXPECT_EQ(Seen_.back().Name, "secret");
    ChildNamed("secret")->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(Seen_.back().Type, QAccessible::ObjectHide);
    EXPECT_EQ(ChildNamed("secret"), nullptr);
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
