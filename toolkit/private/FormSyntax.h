// Private to the toolkit: not installed.
//
// What the form's readers and writers share: the characters of identifiers, the words that
// the text form reads as its own, and the messages of a form that cannot be stored.
#pragma once

#include <LayoutBox/Exceptions.h>
#include <LayoutBox/FormTree.h>

#include <string>
#include <string_view>

namespace tk::formsyntax {

inline bool IsIdentStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
inline bool IsIdentChar(char c) {
    return IsIdentStart(c) || (c >= '0' && c <= '9');
}

// Words that the text form reads as its own: a property may not be named like them, and an
// identifier value may not be True or False, or the text would read back as something else.
inline bool IsObjectKeyword(std::string_view S) {
    return SameIdentText(S, "object") || SameIdentText(S, "end") || SameIdentText(S, "inherited") ||
           SameIdentText(S, "inline");
}
inline bool IsBooleanWord(std::string_view S) {
    return SameIdentText(S, "True") || SameIdentText(S, "False");
}

// Text of a name for a message, cut short and with unprintable bytes shown as "?".
inline std::string Quoted(std::string_view S) {
    std::string out = "'";
    for (std::size_t i = 0; i < S.size() && i < 40; ++i) {
        const auto c = static_cast<unsigned char>(S[i]);
        out += c >= 32 && c < 127 ? static_cast<char>(c) : '?';
    }
    if (S.size() > 40)
        out += "...";
    return out + "'";
}

[[noreturn]] inline void CannotStore(const std::string& What) {
    throw EWriteError("Form cannot be stored: " + What);
}

inline void CheckIdent(std::string_view S, const char* What) {
    if (!IsFormIdent(S))
        CannotStore(std::string(What) + " " + Quoted(S) + " is not an identifier");
}

} // namespace tk::formsyntax
