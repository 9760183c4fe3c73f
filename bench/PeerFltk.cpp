// The benchmark's page as HTML in FLTK's help view: value() parses the text and lays it out in
// one pass, a rectangle per block and no object per word. FLTK needs an X display; it is opened
// here first, so that FLTK, which ends the process where it cannot open one itself, is never
// started without it.

#include "Peers.h"

#include <FL/Fl.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Help_View.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include <benchmark/benchmark.h>

#include <cstdio>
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

// A help view of the box's size, alone or filling a window on the display.
class THelpView final : public TSubject {
public:
    THelpView(std::string Html, bool Shown) : Html(std::move(Html)) {
        Fl_Group::current(nullptr);
        if (Shown) {
            Window = std::make_unique<Fl_Window>(PeerPageWidth, 129);
            View = new Fl_Help_View(0, 0, PeerPageWidth, 129); // the window owns it
            Window->end();
            Window->show();
            // FLTK draws a window only once the server has sent its first Expose: waits for
            // that (the damage of the first drawing cleared), bounded for a server that
            // never sends one.
            for (int i = 0; i < 1000 && Window->damage(); ++i)
                Fl::wait(0.01);
            if (Window->damage())
                std::fprintf(stderr, "Fl_Help_View: the window was never exposed\n");
        } else {
            Owned = std::make_unique<Fl_Help_View>(0, 0, PeerPageWidth, 129);
            View = Owned.get();
        }
        View->textfont(FL_HELVETICA);
        View->textsize(13);
    }
    ~THelpView() override {
        if (Window)
            Window->hide();
    }

    void Call() override {
        View->value(Html.c_str()); // frees the previous page, then lays this one out
        if (Window) {
            Fl::flush();              // draws what value() damaged: the visible part of the page
            XSync(fl_display, False); // and waits until the server has drawn it
        }
    }

    // The page's height in pixels: none means nothing was laid out.
    int PageHeight() const { return View->size(); }

private:
    std::string Html;
    std::unique_ptr<Fl_Window> Window;
    std::unique_ptr<Fl_Help_View> Owned;
    Fl_Help_View* View = nullptr;
};

void BM_FlHelpView(benchmark::State& State, const THtmlPage& Page) {
    if (!OpenDisplay()) {
        State.SkipWithError("no X display: bench/run_bench.sh starts one");
        return;
    }
    THelpView view(Page(static_cast<int>(State.range(0))), false);
    for (auto _ : State)
        view.Call();
    if (view.PageHeight() <= 0)
        State.SkipWithError("Fl_Help_View laid out nothing");
    State.SetItemsProcessed(State.iterations() * State.range(0));
    State.counters["page_height_px"] = view.PageHeight();
}

} // namespace

benchmark::internal::Benchmark* RegisterFlHelpView(const THtmlPage& Page) {
    return benchmark::RegisterBenchmark(
        "BM_FlHelpView", [Page](benchmark::State& State) { BM_FlHelpView(State, Page); });
}

std::unique_ptr<TSubject> MakeFlHelpView(const std::string& Html, bool Shown, std::string& Why) {
    if (!OpenDisplay()) {
        Why = "no X display: bench/run_bench.sh starts one";
        return nullptr;
    }
    return std::make_unique<THelpView>(Html, Shown);
}

} // namespace bench
