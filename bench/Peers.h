// Other engines laying out the benchmark's page, each from the same HTML as QTextDocument:
// BM_Litehtml/N (parse and render at the box's width) and BM_FlHelpView/N (Fl_Help_View's
// value()). Each is built in only where its library was found; where not, registering it
// prints a note instead, returns null, and the rest of the benchmark runs as before.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <string>

namespace bench {

// The page of the given number of words as HTML.
using THtmlPage = std::function<std::string(int Words)>;

// The width the pages are laid out at, in pixels: the benchmark box's.
constexpr int PeerPageWidth = 369;

#ifdef LAYOUTBOX_BENCH_LITEHTML
benchmark::internal::Benchmark* RegisterLitehtml(const THtmlPage& Page);
#else
inline benchmark::internal::Benchmark* RegisterLitehtml(const THtmlPage&) {
    std::printf("BM_Litehtml left out: liblitehtml-dev was not found when this was built\n");
    return nullptr;
}
#endif

#ifdef LAYOUTBOX_BENCH_FLTK
// Needs an X display (bench/run_bench.sh starts one); without one the runs are skipped with a
// note, and FLTK is never initialised.
benchmark::internal::Benchmark* RegisterFlHelpView(const THtmlPage& Page);
#else
inline benchmark::internal::Benchmark* RegisterFlHelpView(const THtmlPage&) {
    std::printf("BM_FlHelpView left out: libfltk1.3-dev was not found when this was built\n");
    return nullptr;
}
#endif

} // namespace bench
