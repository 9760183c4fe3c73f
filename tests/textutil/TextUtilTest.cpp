#include <LayoutBox/TextUtil.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <string>
#include <vector>

using namespace textutil;

namespace {

using Items = std::vector<std::string>;

struct CountedCase {
    std::string Text;
    Items Expected;
};

// Indexes that name no item of a text with Count items.
std::vector<int> IndexesOutside(int Count) {
    return {INT_MIN, -1, 0, Count + 1, INT_MAX};
}

std::string Quoted(const std::string& Text) {
    return "\"" + Text + "\"";
}

// Each expected item at its index, through the member and through ItemAt in Mode, and "" at
// every index outside them.
void ExpectItems(const CountedCase& Case, std::string (*At)(const std::string&, int), int Mode) {
    SCOPED_TRACE(Quoted(Case.Text));
    for (std::size_t K = 0; K < Case.Expected.size(); ++K) {
        const int I = static_cast<int>(K) + 1;
        EXPECT_EQ(At(Case.Text, I), Case.Expected[K]) << "index " << I;
        EXPECT_EQ(ItemAt(Case.Text, Mode, I), Case.Expected[K]) << "index " << I;
    }
    for (int I : IndexesOutside(static_cast<int>(Case.Expected.size()))) {
        EXPECT_EQ(At(Case.Text, I), "") << "index " << I;
        EXPECT_EQ(ItemAt(Case.Text, Mode, I), "") << "index " << I;
    }
}

// Every text over the alphabet up to MaxLength bytes, the empty text included.
std::vector<std::string> AllTexts(const std::string& Alphabet, std::size_t MaxLength) {
    std::vector<std::string> Texts{""};
    for (std::size_t Begin = 0, Length = 1; Length <= MaxLength; ++Length) {
        const std::size_t End = Texts.size();
        for (std::size_t I = Begin; I < End; ++I)
            for (char C : Alphabet)
                Texts.push_back(Texts[I] + C);
        Begin = End;
    }
    return Texts;
}

} // namespace

TEST(TextUtilWords, CountAndFetchEveryWord) {
    const std::vector<CountedCase> Cases = {
        {"", {}},
        {" ", {}},
        {"a b", {"a", "b"}},
        {"  a  b  ", {"a", "b"}},
        {"a | b", {"a", "|", "b"}},
        {"word", {"word"}},
        // Only the space separates: tabs and other control bytes belong to the word.
        {"a\tb c\n", {"a\tb", "c\n"}},
        {"x_y {tag=v}", {"x_y", "{tag=v}"}},
        {"caf\xC3\xA9 \xE9t\xE9", {"caf\xC3\xA9", "\xE9t\xE9"}},
    };
    for (const auto& Case : Cases) {
        const int Count = static_cast<int>(Case.Expected.size());
        EXPECT_EQ(CountWords(Case.Text), Count) << Quoted(Case.Text);
        EXPECT_EQ(CountItems(Case.Text, 1), Count) << Quoted(Case.Text);
        ExpectItems(Case, WordAt, 1);
    }
}

TEST(TextUtilCells, CountAndFetchEveryCell) {
    const std::vector<CountedCase> Cases = {
        {"", {}},
        {"a", {"a"}},
        {" ", {" "}},
        {"a||b", {"a", "", "b"}},
        {"|a", {"", "a"}},
        {"a|", {"a"}},
        {"|", {""}},
        {"||", {"", ""}},
        {"|a|", {"", "a"}},
        {"a|b|", {"a", "b"}},
        {"a | b", {"a ", " b"}},
        {"3|fixedcolumn", {"3", "fixedcolumn"}},
        {" | x=1 |  |", {" ", " x=1 ", "  "}},
    };
    for (const auto& Case : Cases) {
        const int Count = static_cast<int>(Case.Expected.size());
        EXPECT_EQ(CountCells(Case.Text), Count) << Quoted(Case.Text);
        EXPECT_EQ(CountItems(Case.Text, 2), Count) << Quoted(Case.Text);
        ExpectItems(Case, CellAt, 2);
    }
}

// Over every short text of cell-relevant bytes: the cells, joined with bars, give back the
// text (a trailing bar closes the last cell and adds none), only the empty text has no cells,
// and CellAt answers "" for every index CountCells does not cover. Together these pin down
// the cells of each text exactly.
TEST(TextUtilCells, CountAndCellAtDescribeTheTextExactly) {
    for (const std::string& Text : AllTexts("a |", 7)) {
        SCOPED_TRACE(Quoted(Text));
        const int Count = CountCells(Text);
        EXPECT_EQ(Count == 0, Text.empty());

        std::string Joined;
        for (int I = 1; I <= Count; ++I) {
            const std::string Cell = CellAt(Text, I);
            EXPECT_FALSE(HasChar(Cell, '|')) << "index " << I;
            if (I > 1)
                Joined += '|';
            Joined += Cell;
        }
        if (!Text.empty() && Text.back() == '|')
            Joined += '|';
        EXPECT_EQ(Joined, Text);

        for (int I : IndexesOutside(Count))
            EXPECT_EQ(CellAt(Text, I), "") << "index " << I;
    }
}

TEST(TextUtilParts, FetchEveryPart) {
    const std::vector<CountedCase> Cases = {
        {"", {}},
        {"=", {}},
        {"fontcolor=red", {"fontcolor", "red"}},
        {"drawline", {"drawline"}},
        {"a==b", {"a", "b"}},
        {"=a=", {"a"}},
        {"x=a=b", {"x", "a", "b"}},
        {" font = Times New Roman ", {" font ", " Times New Roman "}},
        {"STARTTABLE=3|fixedcolumn", {"STARTTABLE", "3|fixedcolumn"}},
    };
    for (const auto& Case : Cases)
        ExpectItems(Case, PartAt, 3);
}

TEST(TextUtilSpaces, TrimAndRemove) {
    struct Case {
        std::string Text;
        std::string Trimmed;
        std::string Removed;
    };
    const std::vector<Case> Cases = {
        {"", "", ""},
        {" ", "", ""},
        {"     ", "", ""},
        {"a", "a", "a"},
        {" a b ", "a b", "ab"},
        {"  a  b  c", "a  b  c", "abc"},
        {"a  ", "a", "a"},
        // Tabs and line ends are not spaces: they stay, and trimming stops at them.
        {" \ta \n ", "\ta \n", "\ta\n"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(Quoted(C.Text));
        EXPECT_EQ(TrimSpaces(C.Text), C.Trimmed);
        EXPECT_EQ(CleanText(C.Text, 2), C.Trimmed);
        EXPECT_EQ(RemoveSpaces(C.Text), C.Removed);
        EXPECT_EQ(CleanText(C.Text, 1), C.Removed);
    }
}

TEST(TextUtilUpper, CapitalisesAsciiLettersOnly) {
    struct Case {
        std::string Text;
        std::string Upper;
    };
    const std::vector<Case> Cases = {
        {"", ""},
        {"fontcolor=red", "FONTCOLOR=RED"},
        {"azAZ", "AZAZ"},
        // The bytes either side of both letter ranges, digits and markup stay as they are.
        {"`{@[09_|} ", "`{@[09_|} "},
        // Accented letters, in UTF-8 and in a single-byte code page alike, are not letters here.
        {"\xC3\xA9t\xC3\xA9 \xE9t\xE9", "\xC3\xA9T\xC3\xA9 \xE9T\xE9"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(Quoted(C.Text));
        EXPECT_EQ(UpperText(C.Text), C.Upper);
    }
}

TEST(TextUtilChars, ReplaceChar) {
    struct Case {
        std::string Text;
        char OldChar;
        char NewChar;
        std::string Expected;
    };
    const std::vector<Case> Cases = {
        {"a_b", '_', ' ', "a b"}, {"__a__b", '_', ' ', "  a  b"},   {"abc", '_', ' ', "abc"},
        {"", '_', ' ', ""},       {"caf\xE9", '\xE9', 'e', "cafe"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(Quoted(C.Text));
        EXPECT_EQ(ReplaceChar(C.Text, C.OldChar, C.NewChar), C.Expected);
    }
}

TEST(TextUtilChars, HasChar) {
    struct Case {
        std::string Text;
        char Ch;
        bool Expected;
    };
    const std::vector<Case> Cases = {
        {"BI", 'B', true},  {"bi", 'B', false},     {"", 'B', false},
        {"IUS", 'S', true}, {"\xE9", '\xE9', true}, {"e", '\xE9', false},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(Quoted(C.Text) + " for " + std::string(1, C.Ch));
        EXPECT_EQ(HasChar(C.Text, C.Ch), C.Expected);
    }
}

// One text on which every member of each family gives a non-empty answer, so a mode that
// falls through to a member shows up.
TEST(TextUtilModes, OnlyTheListedModesSelectAMember) {
    const std::string Text = " k=v | w ";
    struct Case {
        int Mode;
        std::string Cleaned;
        int Counted;
        std::string SecondItem;
    };
    const std::vector<Case> Cases = {
        {INT_MIN, "", 0, ""},     {-1, "", 0, ""},      {0, "", 0, ""}, {1, "k=v|w", 3, "|"},
        {2, "k=v | w", 2, " w "}, {3, "", 0, "v | w "}, {4, "", 0, ""}, {INT_MAX, "", 0, ""},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE("mode " + std::to_string(C.Mode));
        EXPECT_EQ(CleanText(Text, C.Mode), C.Cleaned);
        EXPECT_EQ(CountItems(Text, C.Mode), C.Counted);
        EXPECT_EQ(ItemAt(Text, C.Mode, 2), C.SecondItem);
    }
}

// Texts are not cut at any length and counts go beyond 16 bits.
TEST(TextUtilLongTexts, NoLengthLimit) {
    const int N = 40000;
    std::string Words;
    std::string Cells;
    for (int I = 1; I <= N; ++I) {
        Words += "  w" + std::to_string(I);
        Cells += "c" + std::to_string(I) + "|";
    }
    EXPECT_EQ(CountWords(Words), N);
    EXPECT_EQ(WordAt(Words, N), "w" + std::to_string(N));
    EXPECT_EQ(WordAt(Words, N + 1), "");
    EXPECT_EQ(CountCells(Cells), N);
    EXPECT_EQ(CellAt(Cells, N), "c" + std::to_string(N));
    EXPECT_EQ(CellAt(Cells, N + 1), "");

    const std::string Inner = std::string(300, 'x') + " " + std::string(300, 'y');
    const std::string Padded = "   " + Inner + "   ";
    EXPECT_EQ(TrimSpaces(Padded), Inner);
    EXPECT_EQ(RemoveSpaces(Padded).size(), 600u);
    EXPECT_EQ(UpperText(Padded),
              "   " + std::string(300, 'X') + " " + std::string(300, 'Y') + "   ");
    EXPECT_EQ(PartAt(Inner + "=" + Inner, 2), Inner);
}
