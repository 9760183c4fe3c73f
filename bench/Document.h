// Pages of ordinary text for the benchmarks: a few thousand distinct words, deterministic.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct TDocumentOptions {
    int Words = 1000;
    int WordsPerLine = 12;
    bool StyleTags = false;      // a style tag every few lines
    bool RulesAndTables = false; // a rule and a small table every few hundred lines
};

// Markup lines holding the given number of words.
std::vector<std::string> MakeDocument(const TDocumentOptions& Options);

// The line without its tags.
std::string StripTags(const std::string& Line);

// The same words as HTML, styled the same way, for a rich-text document.
std::string MakeHtml(const std::vector<std::string>& Lines);

} // namespace bench
