// Stateless operations on the texts the markup is taken apart with.
//
// Everything here works byte by byte: only the exact separator byte separates, letters are
// compared as bytes, and bytes above 127 pass through untouched, so UTF-8 text is safe as long
// as the separators are ASCII. Items are numbered from 1; an index or a mode that names no item
// gives the empty text (or 0 for a count) rather than an error.
#pragma once

#include <string>
#include <string_view>

namespace textutil {

// Text with every OldChar replaced by NewChar; the length never changes.
std::string ReplaceChar(const std::string& Text, char OldChar, char NewChar);

// Text with every space removed.
std::string RemoveSpaces(const std::string& Text);

// Text without its leading and trailing spaces; inner spaces stay.
std::string TrimSpaces(const std::string& Text);

// Mode 1: RemoveSpaces, mode 2: TrimSpaces, any other mode: "".
std::string CleanText(const std::string& Text, int Mode);

// Text with "a" to "z" in capitals. Deliberately not locale-aware: keywords are ASCII, and
// accented letters of the text must come back exactly as they went in. Every case-blind
// comparison of names in this project goes through these.
std::string UpperText(const std::string& Text);
constexpr char UpperChar(char C) {
    return C >= 'a' && C <= 'z' ? static_cast<char>(C - ('a' - 'A')) : C;
}
// Whether A and B are the same text but for the case of "a" to "z".
bool SameTextUpper(std::string_view A, std::string_view B);

// Words are the maximal runs of bytes other than ' '; a tab is an ordinary byte.
int CountWords(const std::string& Text);

// Cells are the pieces between '|' bars. Every piece counts, empty ones included, except an
// empty last piece: a trailing bar closes the last cell without opening another, and the empty
// text has no cells.
int CountCells(const std::string& Text);

// Mode 1: CountWords, mode 2: CountCells, any other mode: 0. Parts have no count.
int CountItems(const std::string& Text, int Mode);

// The Index-th word, or "" when there is none.
std::string WordAt(const std::string& Text, int Index);

// The Index-th cell with all its bytes, spaces included; "" for an empty cell or when there is
// none. For every Index from 1 to CountCells(Text) this is that cell.
std::string CellAt(const std::string& Text, int Index);

// The Index-th part, parts being the maximal runs of bytes other than '='; "" when there is
// none. A tag's name is its first part and its value the second, so a value ends at the next '='.
std::string PartAt(const std::string& Text, int Index);

// Mode 1: WordAt, mode 2: CellAt, mode 3: PartAt, any other mode: "".
std::string ItemAt(const std::string& Text, int Mode, int Index);

// Whether Ch occurs anywhere in Text. Inline and a plain loop: the texts asked about are words.
inline bool HasChar(std::string_view Text, char Ch) {
    for (char c : Text)
        if (c == Ch)
            return true;
    return false;
}

} // namespace textutil
