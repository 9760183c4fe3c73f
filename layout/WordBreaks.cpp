// Word cuts inside a token, from ICU's word break iterator or the host's own dictionary.

#include "WordBreaks.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace layout {

namespace {

bool IsCutScript(UChar32 C) {
    // Below Thai no script of the list has a letter: Latin, Greek, Cyrillic, Arabic and the
    // like never reach ICU.
    if (C < 0x0E00)
        return false;
    UErrorCode status = U_ZERO_ERROR;
    switch (uscript_getScript(C, &status)) {
    case USCRIPT_HAN:
    case USCRIPT_HIRAGANA:
    case USCRIPT_KATAKANA:
    case USCRIPT_THAI:
    case USCRIPT_LAO:
    case USCRIPT_KHMER:
    case USCRIPT_MYANMAR:
        return U_SUCCESS(status);
    default:
        return false;
    }
}

struct TBreakIteratorClose {
    void operator()(UBreakIterator* Iterator) const { ubrk_close(Iterator); }
};

// Opening an iterator loads its rules and dictionaries: each thread opens one, once.
UBreakIterator* WordIterator() {
    thread_local std::unique_ptr<UBreakIterator, TBreakIteratorClose> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        UBreakIterator* it = ubrk_open(UBRK_WORD, "", nullptr, 0, &status);
        if (U_FAILURE(status)) {
            ubrk_close(it);
            it = nullptr;
        }
        return std::unique_ptr<UBreakIterator, TBreakIteratorClose>(it);
    }();
    return iterator.get();
}

// Whether the piece at From opens what follows it: an opening bracket or quotation mark.
bool Opens(const std::string& Token, std::size_t From) {
    UChar32 c = 0;
    std::int32_t i = static_cast<std::int32_t>(From);
    U8_NEXT(Token.data(), i, static_cast<std::int32_t>(Token.size()), c);
    const auto type = static_cast<UCharCategory>(u_charType(c));
    return type == U_START_PUNCTUATION || type == U_INITIAL_PUNCTUATION;
}

// The host's cuts as label ends, or false when they are not cuts of Token.
bool TakeHostCuts(const std::string& Token, const std::vector<int>& Cuts,
                  std::vector<std::size_t>& Ends) {
    std::size_t last = 0;
    for (const int cut : Cuts) {
        if (cut <= 0 || static_cast<std::size_t>(cut) <= last ||
            static_cast<std::size_t>(cut) >= Token.size() ||
            U8_IS_TRAIL(static_cast<unsigned char>(Token[static_cast<std::size_t>(cut)])))
            return false;
        last = static_cast<std::size_t>(cut);
        Ends.push_back(last);
    }
    Ends.push_back(Token.size());
    return true;
}

void IcuCuts(const std::string& Token, std::vector<std::size_t>& Ends) {
    UBreakIterator* it = WordIterator();
    // The iterator reads UTF-16 faster than UTF-8 through a UText: the token is converted
    // once, with the byte offset of every UTF-16 unit kept to bring the boundaries back.
    thread_local std::vector<UChar> units;
    thread_local std::vector<std::size_t> byteAt;
    units.clear();
    byteAt.clear();
    const auto length = static_cast<std::int32_t>(Token.size());
    for (std::int32_t i = 0; i < length;) {
        const auto from = static_cast<std::size_t>(i);
        UChar32 c = 0;
        U8_NEXT_UNSAFE(Token.data(), i, c);
        if (U_IS_BMP(c)) {
            units.push_back(static_cast<UChar>(c));
        } else {
            units.push_back(U16_LEAD(c));
            units.push_back(U16_TRAIL(c));
            byteAt.push_back(from);
        }
        byteAt.push_back(from);
    }
    byteAt.push_back(Token.size());
    UErrorCode status = U_ZERO_ERROR;
    if (it)
        ubrk_setText(it, units.data(), static_cast<std::int32_t>(units.size()), &status);
    if (!it || U_FAILURE(status)) {
        Ends.push_back(Token.size());
        return;
    }
    // Labels are runs of pieces: each holds one word piece and the pieces that are no word
    // around it. A piece that is no word goes with the word before it in the token, or with
    // the word after it when it opens or when no word comes before it.
    std::size_t pendingFrom = 0; // where pieces waiting for the next word start
    bool pending = false, anyWord = false;
    std::int32_t from = ubrk_first(it);
    for (std::int32_t to = ubrk_next(it); to != UBRK_DONE; from = to, to = ubrk_next(it)) {
        const bool word = ubrk_getRuleStatus(it) >= UBRK_WORD_NONE_LIMIT;
        const std::size_t start = byteAt[static_cast<std::size_t>(from)];
        if (word) {
            // The label before ends where this one's waiting pieces start, or here.
            if (anyWord)
                Ends.push_back(pending ? pendingFrom : start);
            anyWord = true;
            pending = false;
        } else if (!pending && (!anyWord || Opens(Token, start))) {
            pending = true;
            pendingFrom = start;
        }
    }
    // The iterator keeps no hold on the text once another is set; this one goes empty.
    ubrk_setText(it, nullptr, 0, &status);
    Ends.push_back(Token.size());
}

} // namespace

bool NeedsWordCuts(const std::string& Token) {
    bool ascii = true;
    for (const char c : Token) {
        if (c == '_' || c == '&')
            return false;
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    }
    if (ascii)
        return false;
    // An ill-formed byte sequence keeps the token whole: ICU would read it as U+FFFD, and a
    // cut there could split the sequence.
    bool found = false;
    const auto length = static_cast<std::int32_t>(Token.size());
    for (std::int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(Token.data(), i, length, c);
        if (c < 0)
            return false;
        found = found || IsCutScript(c);
    }
    return found;
}

void CutToken(const std::string& Token, const TWordCutEvent& Hook, std::vector<std::size_t>& Ends) {
    Ends.clear();
    if (Hook) {
        // From a copy: the host may replace its hook while it runs.
        const TWordCutEvent hook = Hook;
        if (const std::optional<std::vector<int>> cuts = hook(Token)) {
            if (!TakeHostCuts(Token, *cuts, Ends)) {
                Ends.clear();
                Ends.push_back(Token.size());
            }
            return;
        }
    }
    IcuCuts(Token, Ends);
}

} // namespace layout
