// Right-to-left and mixed lines: the order of a row's items against ICU's own visual order of
// the same text, right-to-left rows at the right edge (wrapped or not), the keyboard in such a
// row, copy and stored forms.

#include "LayoutFixture.h"

#include <LayoutBox/ComponentStreaming.h>

#include <QClipboard>

#include <unicode/ubidi.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <map>

namespace layouttest {
namespace {

using layout::TBiDiMode;
using layout::TLayoutIcon;

class BiDi : public LayoutFixture {
protected:
    void SetUp() override {
        LayoutFixture::SetUp();
        FindExampleGlyphs();
    }

    // The items of the page (words and icons), in the order they were made: the line's order.
    std::vector<TControl*> Items() const {
        std::vector<TControl*> out;
        for (auto* c : Children())
            if (dynamic_cast<TLayoutLabel*>(c) || dynamic_cast<TLayoutIcon*>(c))
                out.push_back(c);
        return out;
    }
    static std::string Name(const TControl* C) {
        return dynamic_cast<const TLayoutIcon*>(C) ? "<icon>" : std::string(C->Caption());
    }
    // The items of one row as shown, left to right.
    static std::vector<std::string> Shown(std::vector<TControl*> Row) {
        std::sort(Row.begin(), Row.end(),
                  [](const TControl* A, const TControl* B) { return A->Left() < B->Left(); });
        std::vector<std::string> out;
        for (auto* c : Row)
            out.push_back(Name(c));
        return out;
    }
    // The page's rows, top to bottom, each as made.
    std::vector<std::vector<TControl*>> Rows() const {
        std::map<int, std::vector<TControl*>> byTop;
        for (auto* c : Items())
            byTop[c->Top()].push_back(c);
        std::vector<std::vector<TControl*>> out;
        for (auto& [top, row] : byTop)
            out.push_back(row);
        return out;
    }
    int RightEdge() const { return Box->ClientWidthOf() - Box->LeftMargin(); }
    static int RightOf(const std::vector<TControl*>& Row) {
        int right = INT_MIN;
        for (auto* c : Row)
            right = std::max(right, c->Left() + c->Width());
        return right;
    }
    static int LeftOf(const std::vector<TControl*>& Row) {
        int left = INT_MAX;
        for (auto* c : Row)
            left = std::min(left, c->Left());
        return left;
    }
};

// ICU's visual order of Items joined by single spaces, as a paragraph of the given level
// (UBIDI_DEFAULT_LTR: the first strong character's direction, left to right without one):
// each item where its first character falls.
std::vector<std::string> IcuOrder(const std::vector<std::string>& Items, UBiDiLevel Level) {
    icu::UnicodeString text;
    std::vector<int> starts;
    for (const auto& item : Items) {
        if (!starts.empty())
            text += u' ';
        starts.push_back(text.length());
        text += icu::UnicodeString::fromUTF8(item == "<icon>" ? "\xEF\xBF\xBC" : item);
    }
    UErrorCode error = U_ZERO_ERROR;
    UBiDi* bidi = ubidi_open();
    ubidi_setPara(bidi, text.getBuffer(), text.length(), Level, nullptr, &error);
    EXPECT_TRUE(U_SUCCESS(error));
    std::vector<int> order(Items.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int A, int B) {
        return ubidi_getVisualIndex(bidi, starts[A], &error) <
               ubidi_getVisualIndex(bidi, starts[B], &error);
    });
    ubidi_close(bidi);
    std::vector<std::string> out;
    for (int i : order)
        out.push_back(Items[i]);
    return out;
}

TEST_F(BiDi, RowsStandInTheVisualOrderOfTheBidirectionalAlgorithm) {
    struct Case {
        const char* What;
        TBiDiMode Mode;
        std::string Line;               // the markup
        std::vector<std::string> Items; // its items as written: words, "<icon>"
    };
    const Case cases[] = {
        {"pure Arabic",
         layout::bdAuto,
         "مرحبا بالعالم هذا نص عربي",
         {"مرحبا", "بالعالم", "هذا", "نص", "عربي"}},
        {"pure Hebrew",
         layout::bdAuto,
         "שלום עולם זה טקסט בעברית",
         {"שלום", "עולם", "זה", "טקסט", "בעברית"}},
        {"Latin inside Arabic",
         layout::bdAuto,
         "هذا نص فيه Qt Widgets داخل جملة",
         {"هذا", "نص", "فيه", "Qt", "Widgets", "داخل", "جملة"}},
        {"numbers inside Hebrew",
         layout::bdAuto,
         "המחיר הוא 250 שקלים ו 30 אגורות",
         {"המחיר", "הוא", "250", "שקלים", "ו", "30", "אגורות"}},
        {"Hebrew inside a left-to-right line",
         layout::bdAuto,
         "The words שלום עולם mean hello",
         {"The", "words", "שלום", "עולם", "mean", "hello"}},
        {"parentheses and quotes",
         layout::bdAuto,
         "قال \"مرحبا\" (اليوم) ثم ذهب",
         {"قال", "\"مرحبا\"", "(اليوم)", "ثم", "ذهب"}},
        {"a tag and an icon",
         layout::bdAuto,
         "שלום {fontcolor=red}עולם {sound=a.wav} יפה",
         {"שלום", "עולם", "<icon>", "יפה"}},
        {"no strong character, bdAuto", layout::bdAuto, "123 456 (789)", {"123", "456", "(789)"}},
        {"no strong character, bdRightToLeft",
         layout::bdRightToLeft,
         "123 456 (789)",
         {"123", "456", "(789)"}},
        {"Latin under bdRightToLeft", layout::bdRightToLeft, "one two 3", {"one", "two", "3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Box->SetBiDiMode(c.Mode);
        Build({c.Line});
        std::vector<std::string> written;
        for (auto* item : Items())
            written.push_back(Name(item));
        ASSERT_EQ(written, c.Items);
        const UBiDiLevel level = c.Mode == layout::bdRightToLeft ? UBIDI_RTL : UBIDI_DEFAULT_LTR;
        EXPECT_EQ(Shown(Items()), IcuOrder(c.Items, level));
    }
}

TEST_F(BiDi, TheDefaultModeLeavesEveryLineAsWritten) {
    EXPECT_EQ(Box->BiDiMode(), layout::bdLeftToRight);
    Build({"مرحبا بالعالم هذا"});
    EXPECT_EQ(Shown(Items()), (std::vector<std::string>{"مرحبا", "بالعالم", "هذا"}));
    EXPECT_EQ(LeftOf(Items()), Box->LeftMargin());
}

TEST_F(BiDi, RightToLeftRowsEndAtOneRightEdge) {
    Box->SetBiDiMode(layout::bdAuto);
    Build({"مرحبا بالعالم", "שלום", "Latin stays left", "{startbox}", "نص في إطار", "{stopbox}",
           "{tab}שלום עולם"});
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(RightOf(rows[0]), RightEdge());
    EXPECT_EQ(RightOf(rows[1]), RightEdge());
    EXPECT_EQ(LeftOf(rows[2]), Box->LeftMargin());
    // A framed box indents from the right as it does from the left.
    EXPECT_EQ(RightOf(rows[3]), RightEdge() - 2 * Sp());
    // A tab moves a right-to-left row leftwards.
    EXPECT_LT(RightOf(rows[4]), RightEdge());
    EXPECT_EQ(Shown(rows[4]), (std::vector<std::string>{"עולם", "שלום"}));
}

TEST_F(BiDi, ARowWiderThanTheBoxStartsAtTheLeftMargin) {
    Box->SetBiDiMode(layout::bdAuto);
    std::string line;
    for (int i = 0; i < 30; ++i)
        line += "كلمة" + std::to_string(i) + " ";
    Build({line});
    ASSERT_GT(RightOf(Items()) - LeftOf(Items()), Box->ClientWidthOf());
    EXPECT_EQ(LeftOf(Items()), Box->LeftMargin());
    // Still in right-to-left order: the first word at the right.
    EXPECT_EQ(Shown(Items()).back(), "كلمة0");
}

TEST_F(BiDi, WrappedRowsAreEachOrderedOnTheirOwn) {
    Box->SetBiDiMode(layout::bdAuto);
    Box->SetWordWrap(true);
    std::vector<std::string> words;
    std::string line;
    for (int i = 0; i < 40; ++i) {
        words.push_back(i % 7 == 3 ? "Qt" + std::to_string(i) : "كلمة" + std::to_string(i));
        line += words.back() + " ";
    }
    for (const int width : {369, 200}) {
        SCOPED_TRACE(width);
        Box->SetBounds(0, 0, width, 129);
        Build({line});
        const auto rows = Rows();
        ASSERT_GT(rows.size(), 2u);
        const int right = RightOf(rows.front());
        EXPECT_LE(right, width - Box->LeftMargin());
        // Nothing lost: read row after row, the words come back as written.
        std::vector<std::string> read;
        for (const auto& row : rows) {
            std::vector<std::string> written;
            for (auto* c : row)
                written.push_back(Name(c));
            read.insert(read.end(), written.begin(), written.end());
            // Each row is the algorithm's order of its own words, at the wrap width's right.
            EXPECT_EQ(Shown(row), IcuOrder(written, UBIDI_RTL));
            EXPECT_EQ(RightOf(row), right);
        }
        EXPECT_EQ(read, words);
    }
}

TEST_F(BiDi, TheKeyboardMovesAsTheRowIsShownAndCopyReadsAsWritten) {
    Box->SetBiDiMode(layout::bdAuto);
    Build({"אחת שתיים Qt 250 שלוש", "next line"});
    auto key = [&](Qt::Key K, Qt::KeyboardModifiers M = Qt::NoModifier) {
        QTest::keyClick(Box->Handle(), K, M);
        return std::string(Box->FocusedItem()->Caption());
    };
    // Home and End: the row's first and last word as read; Left goes on in reading order.
    EXPECT_EQ(key(Qt::Key_Home), "אחת");
    EXPECT_EQ(key(Qt::Key_Left), "שתיים");
    EXPECT_EQ(key(Qt::Key_Left), "Qt");
    EXPECT_EQ(key(Qt::Key_Left), "250");
    EXPECT_EQ(key(Qt::Key_Right), "Qt");
    EXPECT_EQ(key(Qt::Key_End), "שלוש");
    EXPECT_EQ(key(Qt::Key_Right), "250");
    // On a left-to-right row the arrows keep their sense.
    key(Qt::Key_Down);
    EXPECT_EQ(key(Qt::Key_Home), "next");
    EXPECT_EQ(key(Qt::Key_Right), "line");
    EXPECT_EQ(key(Qt::Key_Left), "next");

    // Copy follows the line as written, so that it pastes as it reads.
    EXPECT_EQ(Box->SelectedText(), "אחת שתיים Qt 250 שלוש\nnext line");
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "אחת שתיים Qt 250 שלוש\nnext line");
}

TEST_F(BiDi, AReflowKeepsTheSelectionOfAReorderedRow) {
    Box->SetBiDiMode(layout::bdAuto);
    Box->SetWordWrap(true);
    Build({"אחת שתיים שלוש ארבע חמש שש שבע שמונה תשע עשר"});
    LabelByCaption("שלוש")->SetSelected(true);
    Box->SetBounds(0, 0, 150, 129);
    ASSERT_TRUE(Box->Reflow());
    EXPECT_TRUE(LabelByCaption("שלוש")->Selected());
    EXPECT_EQ(Box->SelectedText(), "שלוש");
}

TEST_F(BiDi, StoredFormsHoldTheModeOnlyWhenItIsNotTheDefault) {
    layout::RegisterLayoutClasses();
    for (const TBiDiMode mode : {layout::bdLeftToRight, layout::bdRightToLeft, layout::bdAuto}) {
        SCOPED_TRACE(static_cast<int>(mode));
        TLayoutBox box(nullptr);
        box.SetBiDiMode(mode);
        const std::string bin = WriteComponentBinary(box);
        const std::string text = ObjectBinaryToText(bin);
        EXPECT_EQ(text.find("BiDiMode") != std::string::npos, mode != layout::bdLeftToRight)
            << text;
        std::unique_ptr<TComponent> back = ReadComponentBinary(bin);
        auto* read = dynamic_cast<TLayoutBox*>(back.get());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->BiDiMode(), mode);
        EXPECT_EQ(WriteComponentBinary(*read), bin);
    }
    std::unique_ptr<TComponent> fromText =
        ReadComponentText("object B: TLayoutBox\n  BiDiMode = bdRightToLeft\nend\n");
    ASSERT_NE(dynamic_cast<TLayoutBox*>(fromText.get()), nullptr);
    EXPECT_EQ(dynamic_cast<TLayoutBox*>(fromText.get())->BiDiMode(), layout::bdRightToLeft);
}

} // namespace
} // namespace layouttest
