// What the benchmarks measure, each set up once and then called again and again: the layout
// box's operations and the peers' on the same pages. The Google Benchmark run, the interleaved
// pairs (Pairs.cpp) and the instruction counts (Instructions.cpp) all go through these, so the
// three measure the same calls on the same pages.
#pragma once

#include <LayoutBox/Layout.h>

#include <QFont>

#include <memory>
#include <string>
#include <vector>

namespace bench {

// One measured operation on a page that is already set up.
class TSubject {
public:
    virtual ~TSubject() = default;
    // One call of what is measured, e.g. one BuildLayout of the whole page.
    virtual void Call() = 0;
    // What a per-item figure divides one call by: the page's word labels, once a call has been
    // made. 0 where the subject has no items.
    virtual double Labels() const { return 0; }
};

// The subject of a benchmark's name and argument, e.g. "BuildLayout/100000" (the name without
// its "BM_" prefix). Null where it cannot be made in this build or on this machine (a peer not
// built in, no X display, no word in view), with the reason in Why.
std::unique_ptr<TSubject> MakeSubject(const std::string& Name, std::string& Why);

// The page of ordinary text of the given number of words, as markup lines.
const std::vector<std::string>& LatinPage(int Words);

// A page of modern Chinese with at least the given number of dictionary words.
const std::vector<std::string>& ChinesePage(int Words);

// A page of Arabic verses with the given number of words.
const std::vector<std::string>& ArabicPage(int Words);

// The Latin page as HTML, for QTextDocument and the peers.
std::string HtmlPage(int Words);

// The font the Qt anchors use: the demo's family at 13 pixels.
QFont DemoQFont();

// The word labels of the page the box holds.
double LabelCount(const layout::TLayoutBox& Box);

// Sets the box up as the demo has it (font, 369 by 129 pixels) and gives it the lines.
void FillBox(layout::TLayoutBox& Box, const std::vector<std::string>& Lines);

// Bytes held by the heap now.
double HeapBytes();

// What a laid-out page of the Latin text holds on the heap, in bytes per word: the heap after
// a BuildLayout minus before it, on a box whose caches were warmed by a first page.
double PageBytesPerWord(int Words);

} // namespace bench
