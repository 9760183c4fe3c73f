// Word cuts inside a token: private to the component, not installed.
//
// A token is what the pass collects between spaces, bars and tags. Scripts written without
// spaces between words (Han, Hiragana, Katakana, Thai, Lao, Khmer, Myanmar) make a whole
// sentence one token; under wbDictionary the pass cuts such a token into the labels these
// functions give, before any of them is placed.
#pragma once

#include <LayoutBox/Layout.h>

#include <cstddef>
#include <string>
#include <vector>

namespace layout {

// Whether Token is to be cut: valid UTF-8, with a character of one of the scripts above, and
// without "_" or "&" (the author's own join and mnemonic keep a token whole). A token of
// ASCII alone, or of nothing from U+0E00 up, is answered without asking ICU.
bool NeedsWordCuts(const std::string& Token);

// The byte offsets at which the labels of Token end, in order, the last being Token's size;
// a single offset keeps the token whole. Cuts come from Hook when it is set and answers
// (offsets that are not strictly increasing inside the token, on character boundaries, keep
// the token whole), and otherwise from ICU's word break iterator, where a piece that is no
// word joins a neighbouring word. Token must pass NeedsWordCuts.
void CutToken(const std::string& Token, const TWordCutEvent& Hook, std::vector<std::size_t>& Ends);

} // namespace layout
