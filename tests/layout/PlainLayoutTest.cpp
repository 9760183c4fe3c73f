// Plain text: words, spaces, bars and the cutting out of tags, row by row.

#include "LayoutFixture.h"

#include <sstream>

namespace layouttest {
namespace {

struct PlainCase {
    const char* Name;
    std::vector<std::string> Lines;
    std::string Page; // expected labels, in the box's list order
};

void PrintTo(const PlainCase& c, std::ostream* os) {
    *os << c.Name;
}

class PlainLayout : public LayoutFixture, public ::testing::WithParamInterface<PlainCase> {
protected:
    std::string Page() const {
        std::string out;
        for (auto* l : Labels())
            out += std::string(l->Caption()) + "@" + std::to_string(l->Left()) + "," +
                   std::to_string(l->Top()) + "|";
        return out;
    }
};

TEST_P(PlainLayout, PlacesWords) {
    const PlainCase& c = GetParam();
    Build(c.Lines);
    EXPECT_EQ(Page(), ExpectedPage(c.Page)) << c.Name;
}

const std::string Long300(300, 'x');

INSTANTIATE_TEST_SUITE_P(
    Lines, PlainLayout,
    ::testing::Values(
        PlainCase{"sentence",
                  {"Put your text here.", "next"},
                  "Put@10,5|your@10+w(Put)+sp,5|text@10+w(Put)+sp+w(your)+sp,5|"
                  "here.@10+w(Put)+sp+w(your)+sp+w(text)+sp,5|next@10,21"},
        PlainCase{"two spaces", {"a  b"}, "a@10,5|b@10+w(a)+sp+sp,5"},
        PlainCase{"leading spaces", {"   a"}, "a@10+sp+sp+sp,5"},
        PlainCase{"tab inside a word", {"a\tb c"}, "a\tb@10,5|c@10+w(a\tb)+sp,5"},
        PlainCase{"empty line is an empty row", {"", "x"}, "x@10,21"},
        PlainCase{"bars", {"a|b||c"}, "a@10,5|b@10+w(a),5|c@10+w(a)+w(b),5"},
        PlainCase{"bars alone", {"||", "x"}, "x@10,21"},
        PlainCase{"closing brace is a word character", {"a}b"}, "a}b@10,5"},
        PlainCase{"tag inside a word", {"abc{xyz}def"}, "abcdef@10,5"},
        PlainCase{"unknown tag, space skipped", {"{xyz} word"}, "word@10,5"},
        PlainCase{"only one space skipped", {"{xyz}  word"}, "word@10+sp,5"},
        PlainCase{"tag after a space", {"a {xyz} b"}, "a@10,5|b@10+w(a)+sp,5"},
        PlainCase{"space after tag does not end the word", {"abc{xyz} def"}, "abcdef@10,5"},
        PlainCase{"unterminated tag swallows the rest", {"a {xyz b c", "d"}, "a@10,5|d@10,21"},
        // The mends: the word before an unterminated tag or a tag that ends the line is laid
        // out, and long lines keep their last word.
        PlainCase{"word before an unterminated tag", {"ab{xyz"}, "ab@10,5"},
        PlainCase{"word before a closing tag", {"abc{nonewline}", "d"}, "abc@10,5|d@10,5"},
        PlainCase{"long line keeps its last word",
                  {"a " + Long300},
                  "a@10,5|" + Long300 + "@10+w(a)+sp,5"},
        PlainCase{"row height from the box", {"a", "b", "c"}, "a@10,5|b@10,21|c@10,37"}),
    CaseName());

TEST_F(LayoutFixture, RowsBeyondSixteenBitsDoNotWrap) {
    std::vector<std::string> lines(3000, "w");
    Build(lines);
    auto labels = Labels();
    ASSERT_EQ(labels.size(), 3000u);
    EXPECT_EQ(labels.back()->Top(), 5 + 2999 * 16);
    EXPECT_EQ(Box->VertScrollBar().Range(), labels.back()->Top() + labels.back()->Height());
}

TEST_F(LayoutFixture, EmptyLinesFreeEverything) {
    Build({"a b c"});
    ASSERT_EQ(Box->ControlCount(), 3);
    Build({});
    EXPECT_EQ(Box->ControlCount(), 0);
    EXPECT_EQ(Box->ComponentCount(), 0);
}

TEST_F(LayoutFixture, ClearLayoutFreesHostControlsAndRebuildGivesTheSamePage) {
    auto* own = new TLabel(Box.get());
    own->SetParent(Box.get());
    TComponentRef<TLabel> ref(own);
    Build({"one two", "three"});
    EXPECT_FALSE(ref) << "a control the host placed in the box is freed by the pass";
    auto snapshot = [&] {
        std::string s;
        for (auto* l : Labels())
            s += std::string(l->Caption()) + "@" + std::to_string(l->Left()) + "," +
                 std::to_string(l->Top());
        return s;
    };
    const std::string first = snapshot();
    Box->BuildLayout();
    EXPECT_EQ(snapshot(), first);
    EXPECT_EQ(Box->ControlCount(), 3);
}

// Words of one to twenty letters end at a space or a bar, wherever the end falls among the
// bytes read together; letters outside ASCII are letters.
TEST_F(LayoutFixture, WordsEndAtEverySeparatorWhateverTheirLength) {
    std::string line;
    std::vector<std::string> words;
    const char* separators[] = {" ", "|", " {fontstyle=n}", "  "};
    for (int length = 1; length <= 20; ++length) {
        std::string word;
        for (int i = 0; i < length; ++i)
            word += i % 5 == 4 ? "\xc3\xa9" : std::string(1, static_cast<char>('a' + i));
        words.push_back(word);
        line += word + separators[length % 4];
    }
    Build({line});
    std::vector<std::string> captions;
    for (auto* l : Labels())
        captions.push_back(std::string(l->Caption()));
    EXPECT_EQ(captions, words);
}

// The box's own list of components follows the freeing of its children whatever their order:
// children placed in another order than they were made, a child that another component owns,
// a component of the box that is no child, and the words of a page.
TEST_F(LayoutFixture, ClearLayoutLeavesTheOwnersListsWhole) {
    Build({"one two three"});
    tk::TComponent other(nullptr);
    auto* first = new TLabel(Box.get());
    auto* second = new TLabel(Box.get());
    auto* foreign = new TLabel(&other);
    auto* keeper = new tk::TComponent(Box.get()); // owned, never a child
    second->SetParent(Box.get());
    foreign->SetParent(Box.get());
    first->SetParent(Box.get());
    TComponentRef<TLabel> firstRef(first), secondRef(second), foreignRef(foreign);
    ASSERT_EQ(Box->ComponentCount(), 6);

    Box->ClearLayout();
    EXPECT_FALSE(firstRef);
    EXPECT_FALSE(secondRef);
    EXPECT_FALSE(foreignRef) << "a child is freed whoever owns it";
    EXPECT_EQ(other.ComponentCount(), 0);
    ASSERT_EQ(Box->ComponentCount(), 1);
    EXPECT_EQ(Box->Components(0), keeper);
    EXPECT_EQ(Box->ControlCount(), 0);

    Build({"again"});
    EXPECT_EQ(Box->ComponentCount(), 2);
}

TEST_F(LayoutFixture, ExceptionAbandonsOnlyTheRestOfItsLine) {
    Box->OnLayoutStep = [](const layout::TLayoutStepInfo& Info) {
        if (Info.Step == layout::TLayoutStep::lsTag && Info.Tag == "boom")
            throw std::runtime_error("boom");
    };
    Build({"a {boom} b", "c", "d{boom}e f"});
    std::string s;
    for (auto* l : Labels())
        s += std::string(l->Caption()) + "@" + std::to_string(l->Top()) + " ";
    // The word being collected when the exception came ("d") is lost with the line.
    EXPECT_EQ(s, "a@5 c@21 ");
}

TEST_F(LayoutFixture, LabelsGetTheTextStyleAndTheBoxColours) {
    Box->SetSelColor(clYellow);
    Box->SetNonSelColor(clAqua);
    Build({"plain {fontcolor=red}red"});
    auto* plain = LabelByCaption("plain");
    auto* red = LabelByCaption("red");
    ASSERT_TRUE(plain && red);
    EXPECT_EQ(plain->Font().Color(), clWindowText);
    EXPECT_EQ(red->Font().Color(), clRed);
    EXPECT_EQ(red->SelColor(), clYellow);
    EXPECT_EQ(red->NonSelColor(), clAqua);
    EXPECT_EQ(red->Color(), clAqua);
    EXPECT_TRUE(red->Transparent());
    EXPECT_EQ(red->Width(), W("red"));

    // Colours are copied when a label is made: a later change touches no label.
    Box->SetSelColor(clLime);
    EXPECT_EQ(red->SelColor(), clYellow);
    Box->BuildLayout();
    EXPECT_EQ(LabelByCaption("red")->SelColor(), clLime);
}

} // namespace
} // namespace layouttest
