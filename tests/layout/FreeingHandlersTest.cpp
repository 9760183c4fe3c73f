// Host handlers that free the box or lay its page out again from inside an operation that
// called them: every entry that calls out must return without touching what the handler freed.
// The sanitizer build reads any such touch as an error; the plain build sees a page that is
// whole afterwards.

#include "LayoutFixture.h"

#include <QAccessible>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <functional>

namespace layouttest {
namespace {

TLayoutLabel* Word(TLayoutBox* B, const std::string& Caption) {
    for (int i = 0; i < B->ControlCount(); ++i)
        if (auto* l = dynamic_cast<TLayoutLabel*>(B->Controls(i)); l && l->Caption() == Caption)
            return l;
    ADD_FAILURE() << "no word " << Caption;
    return nullptr;
}

class FreeingHandlers : public LayoutFixture {
protected:
    void TearDown() override {
        SetAccessibility(false);
        LayoutFixture::TearDown();
    }
    // The box, handed over to whatever frees it; Alive reads whether it still stands.
    TLayoutBox* Release() {
        TLayoutBox* box = Box.release();
        Alive = TComponentRef<TLayoutBox>(box);
        return box;
    }
    static void SetAccessibility(bool On) {
        if (QPlatformAccessibility* platform =
                QGuiApplicationPrivate::platformIntegration()->accessibility())
            platform->setActive(On);
    }
    TComponentRef<TLayoutBox> Alive;
};

// Each entry is driven with a selection handler that frees the box the first time it is
// called; the entry must return, and the box must be gone (the handler ran).
TEST_F(FreeingHandlers, EveryEntryThatReportsASelectionSurvivesTheBoxBeingFreed) {
    struct Case {
        const char* What;
        std::function<void(TLayoutBox*)> Run;
    };
    const Case cases[] = {
        {"SelectAll", [](TLayoutBox* b) { b->SelectAll(); }},
        {"Ctrl+A",
         [](TLayoutBox* b) { QTest::keyClick(b->Handle(), Qt::Key_A, Qt::ControlModifier); }},
        {"a press that clears a word's selection",
         [](TLayoutBox* b) {
             TLayoutLabel* w = Word(b, "two");
             const auto handler = std::exchange(b->OnSelectionChange, nullptr);
             w->SetSelected(true);
             b->OnSelectionChange = handler;
             b->UpdateScrollRange();
             QTest::mouseClick(b->ClientWidget(), Qt::LeftButton, Qt::NoModifier,
                               QPoint(w->Left() + w->Width() / 2, w->Top() + w->Height() / 2));
         }},
        {"Space on the marked word",
         [](TLayoutBox* b) {
             b->Handle()->setFocus();
             QTest::keyClick(b->Handle(), Qt::Key_Space);
         }},
        {"the accessible press action",
         [](TLayoutBox* b) {
             SetAccessibility(true);
             QAccessibleInterface* doc = QAccessible::queryAccessibleInterface(b->Handle());
             ASSERT_NE(doc, nullptr);
             ASSERT_GT(doc->childCount(), 0);
             QAccessibleInterface* word = doc->child(0);
             ASSERT_NE(word, nullptr);
             ASSERT_NE(word->actionInterface(), nullptr);
             word->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
         }},
        {"Reflow of a page whose lines changed",
         [](TLayoutBox* b) {
             b->SetWordWrap(true);
             b->BuildLayout();
             b->Lines().Add("more");
             b->Reflow();
         }},
        {"Reflow that gives a selection back, to a handler the pass put in place",
         [](TLayoutBox* b) {
             const auto handler = std::exchange(b->OnSelectionChange, nullptr);
             Word(b, "two")->SetSelected(true);
             Word(b, "three")->SetSelected(true);
             b->OnLayoutStep = [b, handler](const layout::TLayoutStepInfo&) {
                 b->OnSelectionChange = handler;
             };
             b->Reflow();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        SetUp();
        Build({"one two three", "four"});
        TLayoutBox* box = Release();
        box->OnSelectionChange = [box](TLayoutLabel*) { delete box; };
        c.Run(box);
        QApplication::processEvents();
        EXPECT_FALSE(Alive) << "the handler was not called";
        if (Alive)
            delete box;
        SetAccessibility(false);
    }
}

// A handler that lays the page out again (here: a shorter page) while Reflow gives selected
// words back: Reflow stops giving back, and the new page stands whole.
TEST_F(FreeingHandlers, ReflowStopsGivingBackWhenAHandlerLaysThePageOutAgain) {
    Box->SetWordWrap(true);
    Build({"one two three four five six", "seven eight nine"});
    for (const char* w : {"two", "five", "eight", "nine"})
        Word(Box.get(), w)->SetSelected(true);
    int calls = 0;
    TLayoutBox* box = Box.get();
    Box->OnLayoutStep = [box, &calls](const layout::TLayoutStepInfo&) {
        box->OnSelectionChange = [box, &calls](TLayoutLabel*) {
            if (++calls > 1)
                return;
            box->OnLayoutStep = nullptr;
            box->Lines().Clear();
            box->Lines().Add("short");
            box->BuildLayout();
        };
    };
    Box->Reflow();
    EXPECT_EQ(calls, 1);
    ASSERT_EQ(Box->ControlCount(), 1);
    EXPECT_EQ(Box->Controls(0)->Caption(), "short");
    EXPECT_EQ(Box->SelectedText(), "short");
    // The box goes on working: a press selects its word.
    Box->OnSelectionChange = nullptr;
    ClickControl(Box->Controls(0));
    EXPECT_TRUE(Word(Box.get(), "short")->Selected());
}

} // namespace
} // namespace layouttest
