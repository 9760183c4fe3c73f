// Text to integer: an optional sign and decimal digits, or "$" and hexadecimal digits taken as
// 32 bits; anything else raises.

#include <LayoutBox/Conversions.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace tk;

// Decimal accepts exactly the int range. Hexadecimal takes eight digits as an unsigned 32-bit
// pattern: $80000000 becomes the most negative int, and $FFFFFFFF becomes -1. The most negative
// value is written as -2147483647 - 1 because 2147483648 alone does not fit in an int.
TEST(StrToInt, ReadsDecimalAndHexadecimal) {
    struct Case {
        const char* Text;
        int Value;
    };
    const Case cases[] = {
        {.Text = "0", .Value = 0},
        {.Text = "42", .Value = 42},
        {.Text = "+42", .Value = 42},
        {.Text = "-42", .Value = -42},
        {.Text = "007", .Value = 7},
        {.Text = "2147483647", .Value = 2147483647},
        {.Text = "-2147483648", .Value = -2147483647 - 1},
        {.Text = "$10", .Value = 16},
        {.Text = "$ff", .Value = 255},
        {.Text = "$FF", .Value = 255},
        {.Text = "$aBc", .Value = 0xABC},
        {.Text = "$7FFFFFFF", .Value = 2147483647},
        {.Text = "$80000000", .Value = -2147483647 - 1},
        {.Text = "$FFFFFFFF", .Value = -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StrToInt(c.Text), c.Value) << c.Text;
}

// Rejected inputs include: surrounding spaces, doubled signs, a sign next to "$", a "0x" prefix, a
// fraction, values one past either decimal limit, and a ninth hexadecimal digit.
TEST(StrToInt, RaisesOnAnythingElse) {
    for (const char* text : {"",
                             "+",
                             "-",
                             "$",
                             " 1",
                             "1 ",
                             "1a",
                             "a1",
                             "--1",
                             "+-1",
                             "-$A",
                             "+$10",
                             "$-1",
                             "$G",
                             "0x10",
                             "2147483648",
                             "-2147483649",
                             "$100000000",
                             "99999999999999999999",
                             "1.5"})
        EXPECT_THROW(StrToInt(text), EConvertError) << "'" << text << "'";
}

} // namespace
