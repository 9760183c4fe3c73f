/*
 * Turns text into a 32-bit int, decimal or "$" hexadecimal, raising EConvertError with the text
 * quoted on anything else, and formats integers back.
 */
#include <LayoutBox/Conversions.h>

#include <cstdint>

namespace tk {

namespace {
[[noreturn]] void BadInteger(const std::string& S) {
    throw EConvertError("'" + S + "' is not a valid integer value");
}

// -1 marks a character that is no hexadecimal digit.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

int StrToInt(const std::string& S) {
    // "$" and hexadecimal digits, taken as the 32 bits of the value ("$FFFFFFFF" is -1); a
    // sign goes only with decimal digits.
    std::size_t i = 0;
    if (!S.empty() && S[0] == '$') {
        if (S.size() == 1)
            BadInteger(S);
        std::uint64_t v = 0;
        for (i = 1; i < S.size(); ++i) {
            int d = HexDigit(S[i]);
            if (d < 0)
                BadInteger(S);
            v = v * 16 + d;
            // Checked after every digit, so v never gets near overflowing: "$100000000" fails at
            // its ninth digit.
            if (v > 0xFFFFFFFFull)
                BadInteger(S);
        }
        // Kept as 32 bits, so "$80000000" gives -2147483648.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    }
    bool negative = false;
    if (i < S.size() && (S[i] == '+' || S[i] == '-')) {
        negative = S[i] == '-';
        ++i;
    }
    // The empty text and a lone sign are refused.
    if (i >= S.size())
        BadInteger(S);
    std::int64_t v = 0;
    for (; i < S.size(); ++i) {
        char c = S[i];
        if (c < '0' || c > '9')
            BadInteger(S);
        v = v * 10 + (c - '0');
        // 2147483648 passes here only so "-2147483648" can be read; without the minus it is
        // refused at the last check.
        if (v > 2147483648LL)
            BadInteger(S);
    }
    if (negative)
        v = -v;
    if (v > 2147483647LL)
        BadInteger(S);
    return static_cast<int>(v);
}

std::string IntToStr(long long Value) {
    return std::to_string(Value);
}

} // namespace tk
