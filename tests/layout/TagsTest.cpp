// Tag texts against the style and state they leave behind.

#include "LayoutFixture.h"

#include <functional>

namespace layouttest {
namespace {

struct StyleCase {
    std::vector<std::string> Lines;     // the last label laid out is the word looked at
    std::function<void(TFont&)> Expect; // turns the box's font into the expected one
};

void PrintTo(const StyleCase& c, std::ostream* os) {
    for (const auto& l : c.Lines)
        *os << "'" << l << "' ";
}

class StyleTags : public LayoutFixture, public ::testing::WithParamInterface<StyleCase> {};

// Builds the page, applies the case's Expect to a copy of DemoFont, then compares the last label's
// name, height, colour and style bits with that font. The width check shows the caption was
// measured with the new font as well as given it: W measures the caption in the expected font, and
// the label's width must match.
TEST_P(StyleTags, SetTheFontOfTheFollowingWords) {
    Build(GetParam().Lines);
    auto labels = Labels();
    // Stops the case before labels.back() could be read from an empty vector.
    ASSERT_FALSE(labels.empty());
    TFont expected = DemoFont();
    GetParam().Expect(expected);
    const TFont& got = labels.back()->Font();
    EXPECT_EQ(got.Name(), expected.Name());
    EXPECT_EQ(got.Height(), expected.Height());
    EXPECT_EQ(got.Color(), expected.Color());
    EXPECT_EQ(got.Style().Bits(), expected.Style().Bits());
    EXPECT_EQ(labels.back()->Width(), W(std::string(labels.back()->Caption()), expected));
}

// Each helper captures its value by copy and returns a callable that fits StyleCase::Expect;
// Unchanged leaves DemoFont as it is, meaning the tags had no lasting effect.
auto Color(TColor c) {
    return [c](TFont& f) { f.SetColor(c); };
}
auto Size(int s) {
    return [s](TFont& f) { f.SetSize(s); };
}
auto Name(std::string n) {
    return [n](TFont& f) { f.SetName(n); };
}
auto Style(TFontStyles s) {
    return [s](TFont& f) { f.SetStyle(s); };
}
void Unchanged(TFont&) {}

// Tag and colour names ignore case, and spaces inside the tag name are dropped. A space before or
// after the value, a "$" number or an unknown name leaves the colour alone. "n" or "Normal" after
// red returns to the box's colour. A tag left open on its line has no effect, while a closed tag
// alone on a line carries over to the next line's word.
INSTANTIATE_TEST_SUITE_P(Color, StyleTags,
                         ::testing::Values(StyleCase{{"{FontColor=Red}w"}, Color(clRed)},
                                           StyleCase{{"{fontcolor=RED}w"}, Color(clRed)},
                                           StyleCase{{"{ font color =red}w"}, Color(clRed)},
                                           StyleCase{{"{fontcolor=Fuchsia}w"}, Color(clFuchsia)},
                                           StyleCase{{"{fontcolor= red}w"}, Unchanged},
                                           StyleCase{{"{fontcolor=red }w"}, Unchanged},
                                           StyleCase{{"{fontcolor=$FF}w"}, Unchanged},
                                           StyleCase{{"{fontcolor=red}{fontcolor=n}w"}, Unchanged},
                                           StyleCase{{"{fontcolor=red}{fontcolor=Normal}w"},
                                                     Unchanged},
                                           StyleCase{{"{fontcolor=red", "w"}, Unchanged},
                                           StyleCase{{"{fontcolor=red}", "w"}, Color(clRed)}));

// Every colour name with its value; "N" and "NORMAL" return to the box's colour.
TEST_F(LayoutFixture, FontColorNamesTheSixteenColours) {
    struct Case {
        const char* Name;
        TColor Value;
    };
    // Eighteen entries: the sixteen named colours, then the two reset names, both expected to give
    // DemoFont's colour.
    const Case cases[] = {
        {.Name = "black", .Value = clBlack},        {.Name = "maroon", .Value = clMaroon},
        {.Name = "green", .Value = clGreen},        {.Name = "olive", .Value = clOlive},
        {.Name = "navy", .Value = clNavy},          {.Name = "purple", .Value = clPurple},
        {.Name = "teal", .Value = clTeal},          {.Name = "gray", .Value = clGray},
        {.Name = "silver", .Value = clSilver},      {.Name = "red", .Value = clRed},
        {.Name = "lime", .Value = clLime},          {.Name = "yellow", .Value = clYellow},
        {.Name = "blue", .Value = clBlue},          {.Name = "fuchsia", .Value = clFuchsia},
        {.Name = "aqua", .Value = clAqua},          {.Name = "white", .Value = clWhite},
        {.Name = "n", .Value = DemoFont().Color()}, {.Name = "normal", .Value = DemoFont().Color()},
    };
    // The values themselves, so that two names swapped in both places still show.
    EXPECT_EQ(clOlive, 0x008080);
    EXPECT_EQ(clTeal, 0x808000);
    EXPECT_EQ(clGray, 0x808080);
    for (const Case& c : cases) {
        // Lime is set first, so a name that fails to parse leaves lime rather than the default.
        // That way "n" and "normal" are seen resetting the colour, not merely doing nothing.
        Build({std::string("{fontcolor=lime}{fontcolor=") + c.Name + "}w"});
        ASSERT_EQ(Labels().size(), 1u);
        EXPECT_EQ(Labels().back()->Font().Color(), c.Value) << c.Name;
    }
}

// The value is trimmed at both ends and cut at the first "=" after the first, and "n" is taken
// literally as a font name. A blank value, or " nor mal" after Courier, leaves the box's font
// name.
INSTANTIATE_TEST_SUITE_P(
    Name, StyleTags,
    ::testing::Values(StyleCase{{"{fontname=Times New Roman}w"}, Name("Times New Roman")},
                      StyleCase{{"{fontname=  Courier }w"}, Name("Courier")},
                      StyleCase{{"{fontname=a=b}w"}, Name("a")},
                      StyleCase{{"{fontname=n}w"}, Name("n")},
                      StyleCase{{"{fontname=   }w"}, Unchanged},
                      StyleCase{{"{fontname=Courier}{fontname= nor mal}w"}, Unchanged}));

// Spaces anywhere in the value are ignored, and a tag left open still applies, unlike fontcolor.
// "$" reads hex: $10 is 16 and $e is 14. A sign before "$" makes the tag ignored, so 12 stays.
// 65548 keeps its low 16 bits: 65548 - 65536 = 12. "abc" keeps the earlier 12, and "normal"
// returns to DemoFont's size.
INSTANTIATE_TEST_SUITE_P(
    Size, StyleTags,
    ::testing::Values(StyleCase{{"{fontsize=12}w"}, Size(12)},
                      StyleCase{{"{fontsize= 1 2 }w"}, Size(12)},
                      StyleCase{{"{fontsize=12", "w"}, Size(12)},
                      StyleCase{{"{fontsize=$10}w"}, Size(16)},
                      StyleCase{{"{fontsize=$e}w"}, Size(14)},
                      StyleCase{{"{fontsize=12}{fontsize=+$10}w"}, Size(12)},
                      StyleCase{{"{fontsize=65548}w"}, Size(12)}, // the low 16 bits
                      StyleCase{{"{fontsize=n}w"}, Unchanged},
                      StyleCase{{"{fontsize=12}{fontsize=abc}w"}, Size(12)},
                      StyleCase{{"{fontsize=}w"}, Unchanged},
                      StyleCase{{"{fontsize=20}{fontsize=normal}w"},
                                [](TFont& f) { f.SetSize(DemoFont().Size()); }}));

// The results match each of b, i, u and s anywhere in the value switching its style on. So "bold"
// gives bold only, and "strike" gives strike-out plus italic. Each tag replaces the whole style:
// "i" then "u" leaves underline alone. An empty value, "normal", " normal" and "N" all restore the
// box's style.
INSTANTIATE_TEST_SUITE_P(
    Style, StyleTags,
    ::testing::Values(StyleCase{{"{fontstyle=bi}w"}, Style({fsBold, fsItalic})},
                      StyleCase{{"{fontstyle=bold}w"}, Style({fsBold})},
                      StyleCase{{"{fontstyle=strike}w"}, Style({fsStrikeOut, fsItalic})},
                      StyleCase{{"{fontstyle=U}w"}, Style({fsUnderline})},
                      StyleCase{{"{fontstyle=bius}w"},
                                Style({fsBold, fsItalic, fsUnderline, fsStrikeOut})},
                      StyleCase{{"{fontstyle=b}{fontstyle=}w"}, Unchanged},
                      StyleCase{{"{fontstyle=b}{fontstyle= normal}w"}, Unchanged},
                      StyleCase{{"{fontstyle=i}{fontstyle=u}w"}, Style({fsUnderline})},
                      StyleCase{{"{fontstyle=bi}{fontstyle=normal}w"}, Unchanged},
                      StyleCase{{"{fontstyle=bi}{fontstyle=N}w"}, Unchanged}));

// Empty braces, a bare "==" and a name that only begins with a known tag name all leave the font
// as the box has it.
INSTANTIATE_TEST_SUITE_P(NoTag, StyleTags,
                         ::testing::Values(StyleCase{{"{}w"}, Unchanged},
                                           StyleCase{{"{==}w"}, Unchanged},
                                           StyleCase{{"{fontcolorx=red}w"}, Unchanged}));

// A style holds until changed and never reaches back to a label already made.
TEST_F(LayoutFixture, StyleTagsNeverChangeEarlierLabels) {
    // "a" comes before any tag and "b" after all three. "c" shows colour and size crossing the
    // line break. "{fontcolor=n}" resets only the colour, so "d" is in window text yet still bold.
    Build({"a {fontcolor=red}{fontstyle=b}{fontsize=20}b", "c {fontcolor=n}d"});
    EXPECT_EQ(LabelByCaption("a")->Font(), DemoFont());
    EXPECT_EQ(LabelByCaption("b")->Font().Color(), clRed);
    EXPECT_EQ(LabelByCaption("c")->Font().Color(), clRed);
    EXPECT_EQ(LabelByCaption("c")->Font().Size(), 20);
    EXPECT_EQ(LabelByCaption("d")->Font().Color(), clWindowText);
    EXPECT_TRUE(LabelByCaption("d")->Font().Style().Contains(fsBold));
    // The next pass starts from the box's font again.
    Box->BuildLayout();
    EXPECT_EQ(LabelByCaption("a")->Font(), DemoFont());
}

// Flow tags, read back from where the words land.
struct FlowCase {
    std::vector<std::string> Lines;
    std::string Page; // caption@left,top|..., with "tab" standing for one tag's advance
};

// Gives gtest a readable name for each case, the quoted lines, in place of a byte dump of the
// struct.
void PrintTo(const FlowCase& c, std::ostream* os) {
    for (const auto& l : c.Lines)
        *os << "'" << l << "' ";
}

class FlowTags : public LayoutFixture, public ::testing::WithParamInterface<FlowCase> {};

TEST_P(FlowTags, MoveTheCursor) {
    Build(GetParam().Lines);
    // The unit behind "+tab" in the expected Page strings.
    const int tab = 5 * W("\x0B");
    ASSERT_GT(tab, 0) << "the vertical tab measures as a glyph, never 0";
    // Five widths of the glyph as drawn: one vertical tab alone is as wide as each of two, which
    // are measured as the text the label draws.
    ASSERT_NEAR(2 * W("\x0B"), W("\x0B\x0B"), 1);
    std::string page;
    for (auto* l : Labels()) {
        // 10 is the left margin the expected strings assume, so left becomes the offset from that
        // margin.
        int left = l->Left() - 10;
        std::string x = "10";
        // Express the left edge in tabs and plain pixels relative to the margin.
        for (; left >= tab && tab > 0; left -= tab)
            x += "+tab";
        if (left)
            x += "+" + std::to_string(left);
        page += std::string(l->Caption()) + "@" + x + "," + std::to_string(l->Top()) + "|";
    }
    EXPECT_EQ(page, GetParam().Page);
}

// A lineheight tag sets the step from its own line to the next, and the default step is 16: "c"
// under normal lands at 35 + 16 = 51. 0 stacks rows at 5, and -10 climbs. "abc" keeps 30, so "c"
// lands at 65. 65556 keeps its low 16 bits, 20. "-$A" is rejected, so "b" sits one default step
// down at 21. A tab tag ignores case and any value; inside a word it leaves one label, placed a
// tab in. After nonewline, the next line's word keeps the same top and starts at the margin again.
INSTANTIATE_TEST_SUITE_P(
    Flow, FlowTags,
    ::testing::Values(
        FlowCase{{"{lineheight=0}a", "b"}, "a@10,5|b@10,5|"},
        FlowCase{{"{lineheight=-10}a", "b", "c"}, "a@10,5|b@10,-5|c@10,-15|"},
        FlowCase{{"{lineheight=30}a", "{lineheight=normal}b", "c"}, "a@10,5|b@10,35|c@10,51|"},
        FlowCase{{"{lineheight=30}a", "{lineheight=abc}b", "c"}, "a@10,5|b@10,35|c@10,65|"},
        FlowCase{{"{lineheight= 2 0 }a", "b"}, "a@10,5|b@10,25|"},
        FlowCase{{"{lineheight=65556}a", "b"}, "a@10,5|b@10,25|"}, // the low 16 bits: 20
        FlowCase{{"{lineheight=-$A}a", "b"}, "a@10,5|b@10,21|"},   // no sign before "$"
        FlowCase{{"{tab}w"}, "w@10+tab,5|"}, FlowCase{{"{TAB=whatever}w"}, "w@10+tab,5|"},
        FlowCase{{"{tab}{tab}w"}, "w@10+tab+tab,5|"}, FlowCase{{"abc{tab}def"}, "abcdef@10+tab,5|"},
        FlowCase{{"{nonewline}a", "b"}, "a@10,5|b@10,5|"},
        FlowCase{{"x{nonewline}y", "c"}, "xy@10,5|c@10,5|"},
        FlowCase{{"a{nonewline}", "b", "c"}, "a@10,5|b@10,5|c@10,21|"}));

// NORMAL returns to the box's own LineHeight, whatever it is.
TEST_F(LayoutFixture, LineHeightNormalIsTheBoxsLineHeight) {
    // A box line height other than 16 shows that normal reads the box's value and is not a
    // constant: "c" lands at 5 + 30 + 22 = 57.
    Box->SetLineHeight(22);
    Build({"{lineheight=30}a", "{lineheight=normal}b", "c"});
    EXPECT_EQ(LabelByCaption("b")->Top(), 5 + 30);
    EXPECT_EQ(LabelByCaption("c")->Top(), 5 + 30 + 22);
}

} // namespace
} // namespace layouttest
