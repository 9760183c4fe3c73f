// Other engines laying out the benchmark's page, each from the same HTML as QTextDocument:
// BM_Litehtml/N (parse and render at the box's width) and BM_FlHelpView/N (Fl_Help_View's
// value()). Each is built in only where its library was found; where not, registering it
// prints a note instead, returns null, and the rest of the benchmark runs as before. The same
// calls are subjects (Subjects.h) for the interleaved pairs and the instruction counts.
#pragma once

#include "Subjects.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace bench {

// The page of the given number of words as HTML.
using THtmlPage = std::function<std::string(int Words)>;

// The width the pages are laid out at, in pixels: the benchmark box's.
constexpr int PeerPageWidth = 369;

#ifdef LAYOUTBOX_BENCH_LITEHTML
benchmark::internal::Benchmark* RegisterLitehtml(const THtmlPage& Page);
// One call parses the page and renders it at the box's width.
std::unique_ptr<TSubject> MakeLitehtml(const std::string& Html, std::string& Why);
#else
inline benchmark::internal::Benchmark* RegisterLitehtml(const THtmlPage&) {
    std::printf("BM_Litehtml left out: liblitehtml-dev was not found when this was built\n");
    return nullptr;
}
inline std::unique_ptr<TSubject> MakeLitehtml(const std::string&, std::string& Why) {
    Why = "liblitehtml-dev was not found when this was built";
    return nullptr;
}
#endif

#ifdef LAYOUTBOX_BENCH_FLTK
// Needs an X display (bench/run_bench.sh starts one); without one the runs are skipped with a
// note, and FLTK is never initialised.
benchmark::internal::Benchmark* RegisterFlHelpView(const THtmlPage& Page);
// One call is value() with the page. Shown: the view fills a window on the display, and a
// call also draws it at once (Fl::flush()) and waits until the X server has drawn it.
std::unique_ptr<TSubject> MakeFlHelpView(const std::string& Html, bool Shown, std::string& Why);
#else
inline benchmark::internal::Benchmark* RegisterFlHelpView(const THtmlPage&) {
    std::printf("BM_FlHelpView left out: libfltk1.3-dev was not found when this was built\n");
    return nullptr;
}
inline std::unique_ptr<TSubject> MakeFlHelpView(const std::string&, bool, std::string& Why) {
    Why = "libfltk1.3-dev was not found when this was built";
    return nullptr;
}
#endif

} // namespace bench
