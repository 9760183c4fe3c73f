// Word labels: captions, selection, and presses sent as real mouse events through the box.

#include "LayoutFixture.h"

namespace layouttest {
namespace {

// One OnWordClick call as seen by the tests: the sender, the button and the reported word.
struct Press {
    TObject* Sender = nullptr;
    TMouseButton Button = mbLeft;
    std::string Word;
};

class WordLabel : public LayoutFixture {
protected:
    void SetUp() override {
        LayoutFixture::SetUp();
        // Records every press; the shift state and coordinates are dropped.
        Box->OnWordClick = [this](TObject* Sender, TMouseButton Button, TShiftState, int, int,
                                  const std::string& Word) {
            Presses.push_back({Sender, Button, Word});
        };
    }
    std::vector<Press> Presses;
};

TEST_F(WordLabel, CaptionsAndReportedWords) {
    struct Case {
        std::string Source, Caption, Shown, Reported;
    };
    // "_" turns into a space in the caption. The shown text drops a single "&" and turns "&&" into
    // "&". The reported word trims the spaces at its ends ("_x_" gives "x") but keeps the "&"
    // characters as written.
    const std::vector<Case> cases = {
        {"New_York", "New York", "New York", "New York"},
        {"_x_", " x ", " x ", "x"},
        {"R&D", "R&D", "RD", "R&D"},
        {"R&&D", "R&&D", "R&D", "R&&D"},
        // Longer than a caption keeps in place.
        {"Incomprehensible_words_&_more", "Incomprehensible words & more",
         "Incomprehensible words  more", "Incomprehensible words & more"},
        {"_twelve&bytes", " twelve&bytes", " twelvebytes", "twelve&bytes"},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so that case's press is always at index 0.
        Presses.clear();
        Build({c.Source});
        ASSERT_EQ(Labels().size(), 1u) << c.Source;
        TLayoutLabel* l = Labels()[0];
        EXPECT_EQ(l->Caption(), c.Caption);
        EXPECT_EQ(l->ShownText(), c.Shown);
        EXPECT_EQ(l->Width(), W(c.Shown)) << "the label sizes itself to what it shows";
        ClickControl(l);
        ASSERT_EQ(Presses.size(), 1u) << c.Source;
        EXPECT_EQ(Presses[0].Word, c.Reported);
        EXPECT_EQ(Presses[0].Sender, l);
    }
}

// The results match a label reading selected only while it is opaque in its SelColor. An
// unselected label is transparent in NonSelColor, and an opaque label in any other colour reads
// unselected.
TEST_F(WordLabel, SelectedRule) {
    Build({"w"});
    TLayoutLabel* l = Labels()[0];
    EXPECT_FALSE(l->Selected());
    EXPECT_TRUE(l->Transparent());
    EXPECT_EQ(l->Color(), clBtnFace);

    l->SetSelected(true);
    EXPECT_TRUE(l->Selected());
    EXPECT_FALSE(l->Transparent());
    EXPECT_EQ(l->Color(), clWhite);
    l->SetSelected(false);
    EXPECT_TRUE(l->Transparent());
    EXPECT_EQ(l->Color(), clBtnFace);

    // Opaque in another colour reads unselected; a click then shows SelColor.
    l->SetTransparent(false);
    l->SetColor(clRed);
    EXPECT_FALSE(l->Selected());
    l->HandleClick();
    EXPECT_TRUE(l->Selected());
    EXPECT_EQ(l->Color(), clWhite);

    // Equal colours still select.
    TLayoutLabel same(nullptr);
    // The arguments after the caption are SelColor, NonSelColor and whether the label may be
    // selected; the assertions on the 1200 labels below show that order.
    same.SetupLabel(nullptr, "s", clBlue, clBlue, true);
    EXPECT_FALSE(same.Selected());
    same.SetSelected(true);
    EXPECT_TRUE(same.Selected());

    // A label that cannot be selected ignores writes.
    TLayoutLabel fixed(nullptr);
    // With the last argument false, SetSelected is ignored and the label stays transparent.
    fixed.SetupLabel(nullptr, "f", clWhite, clBtnFace, false);
    fixed.SetSelected(true);
    EXPECT_FALSE(fixed.Selected());
    EXPECT_TRUE(fixed.Transparent());
}

TEST_F(WordLabel, EachLabelKeepsItsOwnColours) {
    // The box's colours, then one label's own, then more distinct pairs than the labels
    // number in their shared table.
    Box->SetSelColor(clYellow);
    Box->SetNonSelColor(clAqua);
    Build({"one two three"});
    const auto labels = Labels();
    ASSERT_EQ(labels.size(), 3u);
    // One label's own SelColor leaves the other labels, and its own NonSelColor, on the box's
    // values.
    labels[1]->SetSelColor(clRed);
    EXPECT_EQ(labels[0]->SelColor(), clYellow);
    EXPECT_EQ(labels[1]->SelColor(), clRed);
    EXPECT_EQ(labels[1]->NonSelColor(), clAqua);
    EXPECT_EQ(labels[2]->SelColor(), clYellow);
    labels[1]->SetSelected(true);
    EXPECT_EQ(labels[1]->Color(), clRed);
    EXPECT_TRUE(labels[1]->Selected());
    labels[1]->SetSelected(false);
    EXPECT_EQ(labels[1]->Color(), clAqua);
    // Setting the default constants gives this label clWhite and clBtnFace, not the box's yellow
    // and aqua. The other labels keep aqua.
    labels[1]->SetSelColor(TLayoutLabel::DefaultSelColor);
    labels[1]->SetNonSelColor(TLayoutLabel::DefaultNonSelColor);
    EXPECT_EQ(labels[1]->SelColor(), clWhite);
    EXPECT_EQ(labels[1]->NonSelColor(), clBtnFace);
    EXPECT_EQ(labels[0]->NonSelColor(), clAqua);

    // Every third label also gets a third NonSelColor. Each must still read back its own pair: i =
    // 3 gives 0x30003 and i = 4 gives 0x20004.
    std::vector<std::unique_ptr<TLayoutLabel>> many;
    for (int i = 0; i < 1200; ++i) {
        many.push_back(std::make_unique<TLayoutLabel>(nullptr));
        many.back()->SetupLabel(nullptr, "w", 0x10000 + i, 0x20000 + i, true);
    }
    for (int i = 0; i < 1200; i += 3)
        many[i]->SetNonSelColor(0x30000 + i);
    for (int i = 0; i < 1200; ++i) {
        ASSERT_EQ(many[i]->SelColor(), 0x10000 + i) << i;
        ASSERT_EQ(many[i]->NonSelColor(), (i % 3 ? 0x20000 : 0x30000) + i) << i;
        many[i]->SetSelected(true);
        ASSERT_EQ(many[i]->Color(), 0x10000 + i) << i;
    }
    // Back to the defaults, a label needs no entry of its own; freed, it leaves none.
    many[1199]->SetSelColor(TLayoutLabel::DefaultSelColor);
    many[1199]->SetNonSelColor(TLayoutLabel::DefaultNonSelColor);
    EXPECT_EQ(many[1199]->SelColor(), clWhite);
    // Freeing all 1200 labels must leave the laid-out labels reading the box's aqua.
    many.clear();
    EXPECT_EQ(labels[2]->NonSelColor(), clAqua);
}

TEST_F(WordLabel, PressesByButton) {
    Build({"word"});
    TLayoutLabel* l = Labels()[0];
    struct Case {
        Qt::MouseButton Button;
        bool Selected;
        size_t Reports;
    };
    // Each press toggles once; left and right report, middle does not.
    const Case cases[] = {{Qt::LeftButton, true, 1},
                          {Qt::LeftButton, false, 2},
                          {Qt::RightButton, true, 3},
                          {Qt::MiddleButton, false, 3}};
    // All cases press the same label, so Selected and the report count carry over: the counts are
    // running totals.
    for (const auto& c : cases) {
        ClickControl(l, c.Button);
        EXPECT_EQ(l->Selected(), c.Selected);
        EXPECT_EQ(Presses.size(), c.Reports);
    }
    // The third press, the right button, is reported as mbRight.
    EXPECT_EQ(Presses[2].Button, mbRight);
}

// With ClickEnable off, a press still toggles the selection but reports nothing.
TEST_F(WordLabel, ClickEnableFalseStillSelects) {
    Box->SetClickEnable(false);
    Build({"word"});
    ClickControl(Labels()[0]);
    EXPECT_TRUE(Labels()[0]->Selected());
    EXPECT_TRUE(Presses.empty());
    // ClickEnable is read at the press, not when the label was made.
    Box->SetClickEnable(true);
    ClickControl(Labels()[0]);
    EXPECT_EQ(Presses.size(), 1u);
}

// With SelectEnable off, the selection never changes, yet the press is still reported.
TEST_F(WordLabel, SelectEnableFalseNeverSelects) {
    Box->SetSelectEnable(false);
    Build({"word"});
    ClickControl(Labels()[0]);
    EXPECT_FALSE(Labels()[0]->Selected());
    EXPECT_EQ(Presses.size(), 1u);
}

// Tag 1 makes the press toggle the label, hide it and report nothing.
TEST_F(WordLabel, GroupLabelHidesItselfAndReportsNothing) {
    Build({"word"});
    TLayoutLabel* l = Labels()[0];
    l->SetTag(1);
    ClickControl(l);
    EXPECT_FALSE(l->Visible());
    EXPECT_TRUE(l->Selected()) << "the selection toggles first";
    EXPECT_TRUE(Presses.empty());
    // Hidden, it gets no input: a press there reaches nothing.
    ClickControl(l);
    EXPECT_FALSE(l->Visible());
}

// Moved onto another scroll box, a tagged label still toggles on a press there, but it stays
// visible and nothing reaches the layout box's handler.
TEST_F(WordLabel, LabelOnAnotherParentOnlyToggles) {
    Build({"word"});
    TLayoutLabel* l = Labels()[0];
    TScrollBox other(nullptr);
    other.SetBounds(0, 0, 200, 100);
    other.Handle()->show();
    l->SetParent(&other);
    l->SetTag(1);
    // The press lands one pixel inside the label's top-left corner, in the other box's client
    // coordinates.
    QTest::mouseClick(other.ClientWidget(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(l->Left() + 1, l->Top() + 1));
    EXPECT_TRUE(l->Selected());
    EXPECT_TRUE(l->Visible());
    EXPECT_TRUE(Presses.empty());
    delete l;
}

TEST_F(WordLabel, HitTestFollowsTheScrollOffset) {
    std::vector<std::string> lines;
    for (int i = 0; i < 40; ++i)
        lines.push_back("row" + std::to_string(i));
    Build(lines);
    QApplication::processEvents();
    Box->ScrollTo(0, 300);
    ASSERT_EQ(Box->ScrollOffsetY(), 300);
    // After a scroll of 300 the press must still reach row20 and no other row.
    TLayoutLabel* target = LabelByCaption("row20"); // top 325
    ClickControl(target);
    ASSERT_EQ(Presses.size(), 1u);
    EXPECT_EQ(Presses[0].Word, "row20");
}

// The handler rebuilds the page, so the second click goes to a label of the new layout. The first
// label of the rebuilt page starts unselected.
TEST_F(WordLabel, HandlerThatRebuildsThePageIsSafe) {
    // The pressed label is freed inside its own press; nothing may touch it afterwards.
    int rebuilds = 0;
    Box->OnWordClick = [&](TObject*, TMouseButton, TShiftState, int, int, const std::string&) {
        ++rebuilds;
        Box->BuildLayout();
    };
    Build({"a b"});
    ClickControl(Labels()[0]);
    ClickControl(Labels()[1]);
    EXPECT_EQ(rebuilds, 2);
    EXPECT_EQ(Labels().size(), 2u);
    EXPECT_FALSE(Labels()[0]->Selected());
}

TEST_F(WordLabel, HandlerExceptionGoesToTheApplication) {
    std::string seen;
    Application().OnException = [&](TObject*, const std::exception& e) { seen = e.what(); };
    Box->OnWordClick = [](TObject*, TMouseButton, TShiftState, int, int, const std::string&) {
        throw Exception("handler failed");
    };
    Build({"a"});
    ClickControl(Labels()[0]);
    // Cleared before the checks, so the handler, which refers to the local seen, is not left on
    // the application after the test.
    Application().OnException = nullptr;
    EXPECT_EQ(seen, "handler failed");
    EXPECT_TRUE(Labels()[0]->Selected()) << "the toggle came before the handler";
}

#if defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__ under AddressSanitizer, while Clang reports it through
// __has_feature.
#define LAYOUTBOX_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LAYOUTBOX_TEST_ASAN 1
#endif
#endif

// Word labels come from a pool of slots; a freed one is poisoned, so that reading it is
// reported as a use after free would be, while the rest of its block lives on.
TEST_F(WordLabel, FreedPooledLabelIsReportedWhenTouched) {
#ifndef LAYOUTBOX_TEST_ASAN
    GTEST_SKIP() << "needs AddressSanitizer";
#else
    // The threadsafe style re-runs the test binary for the death test, which suits a process with
    // other threads running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Build({"first second third"});
    ASSERT_EQ(Labels().size(), 3u);
    TLayoutLabel* freed = Labels()[1];
    // Deleting the label takes it off the box's list, as the next assertion checks.
    delete freed;
    ASSERT_EQ(Labels().size(), 2u) << "the others stay, and so does their block";
    // A read from the middle of the freed slot must abort with use-after-poison. The volatile
    // pointer keeps the compiler from dropping the read.
    EXPECT_DEATH(
        {
            const volatile unsigned char* bytes = reinterpret_cast<unsigned char*>(freed);
            (void)bytes[sizeof(TLayoutLabel) / 2];
        },
        "AddressSanitizer: use-after-poison");
#endif
}

} // namespace
} // namespace layouttest
