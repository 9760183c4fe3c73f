// The benchmark's page as HTML in FLTK's help view: value() parses the text and lays it out in
// one pass, a rectangle per block and no object per word. FLTK needs an X display; it is opened
// here first, so that FLTK, which ends the process where it cannot open one itself, is never
// started without it.

#include "Peers.h"

#include <FL/Fl_Group.H>
#include <FL/Fl_Help_View.H>
#include <FL/x.H>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace bench {

namespace {

// Opens the display named by DISPLAY and gives it to FLTK; false where there is none.
bool OpenDisplay() {
    static const bool open = [] {
        const char* name = std::getenv("DISPLAY");
        if (!name || !*name)
            return false;
        Display* display = XOpenDisplay(name);
        if (!display)
            return false;
        fl_open_display(display);
        return true;
    }();
    return open;
}

void BM_FlHelpView(benchmark::State& State, const THtmlPage& Page) {
    if (!OpenDisplay()) {
        State.SkipWithError("no X display: bench/run_bench.sh starts one");
        return;
    }
    const std::string html = Page(static_cast<int>(State.range(0)));
    Fl_Group::current(nullptr);
    auto view = std::make_unique<Fl_Help_View>(0, 0, PeerPageWidth, 129);
    view->textfont(FL_HELVETICA);
    view->textsize(13);
    for (auto _ : State)
        view->value(html.c_str()); // frees the previous page, then lays this one out
    // The page's height in pixels: none means nothing was laid out.
    if (view->size() <= 0)
        State.SkipWithError("Fl_Help_View laid out nothing");
    State.SetItemsProcessed(State.iterations() * State.range(0));
    State.counters["page_height_px"] = view->size();
}

} // namespace

benchmark::internal::Benchmark* RegisterFlHelpView(const THtmlPage& Page) {
    return benchmark::RegisterBenchmark(
        "BM_FlHelpView", [Page](benchmark::State& State) { BM_FlHelpView(State, Page); });
}

} // namespace bench
