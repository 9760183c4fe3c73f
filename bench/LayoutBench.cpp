// BuildLayout against what a user would pick instead, on the same page of ordinary text:
// one rich-text document laid out by Qt, one Qt label per word, and the peers of Peers.h. The
// table after the run gives each anchor's time beside the layout box's and the ratio. Its flags
// for the interleaved pairs and the instruction counts are in Modes.h.

#include "Document.h"
#include "Modes.h"
#include "Peers.h"
#include "Subjects.h"

#include <LayoutBox/Layout.h>
#include <LayoutBox/Toolkit.h>

#include <QFontMetrics>
#include <QLabel>
#include <QRegularExpression>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

using bench::LatinPage;

namespace {

// What a benchmark counts as its items.
enum class TItems { None, Words, Labels };

// Runs the subject of the benchmark's name (without "BM_") and argument; Labels: the items are
// the page's word labels, and the count is shown beside the time.
void RunSubject(benchmark::State& State, const char* Kind, TItems Items) {
    std::string why;
    auto subject = bench::MakeSubject(Kind + ("/" + std::to_string(State.range(0))), why);
    if (!subject) {
        State.SkipWithError(why.c_str());
        return;
    }
    for (auto _ : State)
        subject->Call();
    if (Items == TItems::Words)
        State.SetItemsProcessed(State.iterations() * State.range(0));
    if (Items == TItems::Labels) {
        State.counters["labels"] = subject->Labels();
        State.SetItemsProcessed(State.iterations() * static_cast<long long>(subject->Labels()));
    }
}

// BuildLayout of the Latin page in the demo's box; each frees the previous page first.
void BM_BuildLayout(benchmark::State& State) {
    RunSubject(State, "BuildLayout", TItems::Labels);
}

// The same on a page of Chinese, where every line is cut into its words by the dictionary.
void BM_BuildLayoutChinese(benchmark::State& State) {
    RunSubject(State, "BuildLayoutChinese", TItems::Labels);
}

// The Latin page under bdAuto: no line holds a right-to-left character, so none runs the
// bidirectional algorithm.
void BM_BuildLayoutBiDiAuto(benchmark::State& State) {
    RunSubject(State, "BuildLayoutBiDiAuto", TItems::Labels);
}

// A page of Arabic under bdAuto: every line runs the algorithm and its rows stand right to
// left. Items are words, as on the Latin page.
void BM_BuildLayoutArabic(benchmark::State& State) {
    RunSubject(State, "BuildLayoutArabic", TItems::Labels);
}

// The page wrapped, laid out again at a new width by Reflow each time.
void BM_Reflow(benchmark::State& State) {
    RunSubject(State, "Reflow", TItems::Words);
}

// A page of empty tables (each one a windowed child) built and freed.
void BM_TablesBuiltAndFreed(benchmark::State& State) {
    RunSubject(State, "TablesBuiltAndFreed", TItems::Words);
}

// BuildLayout on a box that is on screen, as a host has it, with the repaint that follows.
void BM_BuildLayoutShown(benchmark::State& State) {
    RunSubject(State, "BuildLayoutShown", TItems::Words);
}

void BM_QTextDocument(benchmark::State& State) {
    RunSubject(State, "QTextDocument", TItems::Words);
}

// The page as one Qt label per word, placed the way the layout places words.
void AddQLabels(QWidget& Page, const std::vector<std::string>& Lines, const QFont& Font) {
    const int space = QFontMetrics(Font).horizontalAdvance(' ');
    const QRegularExpression separators("[ |]");
    int y = 5;
    for (const auto& line : Lines) {
        int x = 10;
        const QString text = QString::fromStdString(bench::StripTags(line));
        for (const QString& w : text.split(separators, Qt::SkipEmptyParts)) {
            auto* label = new QLabel(w, &Page);
            label->setFont(Font);
            label->move(x, y);
            label->adjustSize();
            x += label->width() + space;
        }
        y += 16;
    }
}

void BM_QLabelPerWord(benchmark::State& State) {
    const auto& lines = LatinPage(static_cast<int>(State.range(0)));
    QWidget page;
    const QFont font = bench::DemoQFont();
    for (auto _ : State) {
        qDeleteAll(page.findChildren<QLabel*>(Qt::FindDirectChildrenOnly));
        AddQLabels(page, lines, font);
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}

// Memory of a laid-out page: what the heap holds after the pass minus before it.
void BM_MemoryLayoutBox(benchmark::State& State) {
    double bytesPerWord = 0;
    for (auto _ : State)
        bytesPerWord = bench::PageBytesPerWord(static_cast<int>(State.range(0)));
    State.counters["bytes_per_word"] = bytesPerWord;
}

void BM_MemoryQLabelPerWord(benchmark::State& State) {
    const auto& lines = LatinPage(static_cast<int>(State.range(0)));
    const QFont font = bench::DemoQFont();
    double bytes = 0;
    for (auto _ : State) {
        QWidget page;
        const double before = bench::HeapBytes();
        AddQLabels(page, lines, font);
        bytes = bench::HeapBytes() - before;
    }
    State.counters["bytes_per_word"] = bytes / double(State.range(0));
}

// Repainting what is visible, in the middle of the page.
void BM_Repaint(benchmark::State& State) {
    RunSubject(State, "Repaint", TItems::None);
}

// Scrolling down by one page and painting what comes into view.
void BM_ScrollPage(benchmark::State& State) {
    RunSubject(State, "ScrollPage", TItems::None);
}

// A left press and release on a word in view: the hit test and the selection toggle.
void BM_PressWord(benchmark::State& State) {
    RunSubject(State, "PressWord", TItems::None);
}

// Showing a hidden text walks the box's children once.
void BM_ToggleHiddenGroup(benchmark::State& State) {
    RunSubject(State, "ToggleHiddenGroup", TItems::None);
}

// A screen reader asking the box's document for child i, and for the index of a child.
void BM_AccessibleChild(benchmark::State& State) {
    RunSubject(State, "AccessibleChild", TItems::None);
}

// A screen reader's text commands: the item at an offset and that item's place in the text.
void BM_AccessibleOffset(benchmark::State& State) {
    RunSubject(State, "AccessibleOffset", TItems::None);
}

BENCHMARK(BM_AccessibleChild)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AccessibleOffset)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ToggleHiddenGroup)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildLayout)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildLayoutChinese)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildLayoutBiDiAuto)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildLayoutArabic)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reflow)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TablesBuiltAndFreed)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildLayoutShown)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryLayoutBox)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Repaint)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollPage)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PressWord)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QTextDocument)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QLabelPerWord)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The peers, from the same HTML as BM_QTextDocument.
void RegisterPeers() {
    const bench::THtmlPage html = [](int Words) { return bench::HtmlPage(Words); };
    for (auto* peer : {bench::RegisterLitehtml(html), bench::RegisterFlHelpView(html)})
        if (peer)
            peer->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}

// One QLabel per word takes about half a minute to build and free at 100,000 words: it runs in
// a run without a filter, or where the filter names it, and is left out of other filtered runs.
void RegisterSlow(int Argc, char** Argv) {
    const char* env = std::getenv("BENCHMARK_FILTER");
    std::string filter = env ? env : "";
    const std::string flag = "--benchmark_filter=";
    for (int i = 1; i < Argc; ++i)
        if (std::string(Argv[i]).rfind(flag, 0) == 0)
            filter = Argv[i] + flag.size();
    if (filter.empty() || filter == "." || filter == "all" ||
        filter.find("MemoryQLabel") != std::string::npos)
        benchmark::RegisterBenchmark("BM_MemoryQLabelPerWord", BM_MemoryQLabelPerWord)
            ->Arg(100000)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    else
        std::printf("BM_MemoryQLabelPerWord left out of this filtered run: name it to run it\n");
}

// Keeps the seconds per iteration of every run for the tables; a benchmark repeated
// (--benchmark_repetitions) counts with the median of its runs.
class TCollectingReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, std::vector<double>> Runs;
    std::map<std::string, double> BytesPerWord;
    std::map<std::string, double> Labels;
    void ReportRuns(const std::vector<Run>& Reported) override {
        for (const auto& r : Reported) {
            if (r.error_occurred || r.iterations <= 0 || r.run_type != Run::RT_Iteration)
                continue;
            const std::string name = r.run_name.function_name + "/" + r.run_name.args;
            // Processor time: steadier than wall time on a machine that does other work.
            Runs[name].push_back(r.cpu_accumulated_time / double(r.iterations));
            auto c = r.counters.find("bytes_per_word");
            if (c != r.counters.end())
                BytesPerWord[name] = c->second;
            auto l = r.counters.find("labels");
            if (l != r.counters.end())
                Labels[name] = l->second;
        }
        ConsoleReporter::ReportRuns(Reported);
    }
    std::map<std::string, double> Seconds() const {
        std::map<std::string, double> medians;
        for (auto [name, times] : Runs) {
            std::sort(times.begin(), times.end());
            const std::size_t n = times.size();
            medians[name] = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
        }
        return medians;
    }
};

double Get(const std::map<std::string, double>& M, const std::string& Name) {
    auto it = M.find(Name);
    return it == M.end() ? -1.0 : it->second;
}

void PrintLine(const char* What, double Ours, double Anchor, const char* AnchorName,
               double Target) {
    const double ratio = Ours > 0 && Anchor > 0 ? Ours / Anchor : -1;
    // A figure that was not measured (filtered out, skipped, or its peer not built in) is
    // neither met nor missed.
    const char* verdict = ratio < 0 ? "not run, <=" : ratio <= Target ? "ok  <=" : "MISS <=";
    std::printf("%-44s %12.4g %12.4g  %-22s %8.3f  %s %.3g\n", What, Ours, Anchor, AnchorName,
                ratio, verdict, Target);
}

void PrintTargets(const TCollectingReporter& R) {
    const auto S = R.Seconds();
    std::printf("\n%-44s %12s %12s  %-22s %8s  %s\n", "figure (100,000 words unless said)", "ours",
                "anchor", "anchor is", "ratio", "target");
    const double build = Get(S, "BM_BuildLayout/100000");
    PrintLine("BuildLayout, s", build, Get(S, "BM_QTextDocument/100000"), "QTextDocument, s",
              1.0 / 3);
    PrintLine("BuildLayout, s", build, Get(S, "BM_QLabelPerWord/100000"), "QLabel per word, s",
              0.1);
    PrintLine("BuildLayout, s", build, Get(S, "BM_Litehtml/100000"), "litehtml, s", 1.0 / 3);
    const double helpView = Get(S, "BM_FlHelpView/100000");
    PrintLine("BuildLayout, s", build, helpView, "Fl_Help_View, s", 0.9);
    PrintLine("BuildLayout on a shown box, s", Get(S, "BM_BuildLayoutShown/100000"), helpView,
              "Fl_Help_View, s", 0.9);
    const double bytesPerWord = Get(R.BytesPerWord, "BM_MemoryLayoutBox/100000");
    PrintLine("page memory, bytes per word", bytesPerWord,
              Get(R.BytesPerWord, "BM_MemoryQLabelPerWord/100000"), "QLabel per word, B/word", 0.2);
    PrintLine("page memory, bytes per word", bytesPerWord, 150, "150 B/word", 1);
    PrintLine("BuildLayout 1,000,000 words, s", Get(S, "BM_BuildLayout/1000000"), build,
              "100,000 words, s", 12);
    const double latinLabels = Get(R.Labels, "BM_BuildLayout/100000");
    const double chineseLabels = Get(R.Labels, "BM_BuildLayoutChinese/100000");
    PrintLine("BuildLayout, Chinese page, per label, s",
              chineseLabels > 0 ? Get(S, "BM_BuildLayoutChinese/100000") / chineseLabels : -1,
              latinLabels > 0 ? build / latinLabels : -1, "Latin page, per label, s", 2);
    PrintLine("Reflow, wrapped, at a new width, s", Get(S, "BM_Reflow/100000"), build,
              "BuildLayout, s", 1.5);
    PrintLine("repaint the visible part, s", Get(S, "BM_Repaint/100000"), Get(S, "BM_Repaint/1000"),
              "same with 1,000 words", 1.5);
    PrintLine("scroll one page and paint, s", Get(S, "BM_ScrollPage/100000"),
              Get(S, "BM_ScrollPage/1000"), "same with 1,000 words", 1.5);
    PrintLine("press and release a word, s", Get(S, "BM_PressWord/100000"),
              Get(S, "BM_PressWord/1000"), "same with 1,000 words", 1.5);
    // Each BuildLayout first frees the page before. Linear growth is read between pages that
    // both outgrow the processor's caches: a 10,000-word page stays in them.
    PrintLine("BuildLayout again, 1,000,000 words, s", Get(S, "BM_BuildLayout/1000000"), build * 10,
              "10 x 100,000 words, s", 1.5);
    PrintLine("ToggleHiddenGroup, s", Get(S, "BM_ToggleHiddenGroup/100000"),
              Get(S, "BM_ToggleHiddenGroup/10000") * 10, "10 x 10,000 words, s", 1.5);
    // O(log n) steps: 17 for 100,000 items against 10 for 1,000; the larger page also outgrows
    // the processor's caches, which the steps do not show.
    PrintLine("accessible child i and its index, s", Get(S, "BM_AccessibleChild/100000"),
              Get(S, "BM_AccessibleChild/1000"), "same with 1,000 words", 5);
    PrintLine("item at a text offset and its offsets, s", Get(S, "BM_AccessibleOffset/100000"),
              Get(S, "BM_AccessibleOffset/1000"), "same with 1,000 words", 5);
}

void PrintRatios(const std::map<std::string, double>& S) {
    static const char* anchors[][2] = {{"BM_QTextDocument", "QTextDocument"},
                                       {"BM_QLabelPerWord", "QLabel/word"},
                                       {"BM_Litehtml", "litehtml"},
                                       {"BM_FlHelpView", "Fl_Help_View"}};
    std::printf("\n%-8s %14s", "words", "BuildLayout ms");
    for (const auto& a : anchors)
        std::printf(" %13s ms %8s", a[1], "ratio");
    std::printf("\n");
    for (int words : {1000, 10000, 100000}) {
        const std::string n = "/" + std::to_string(words);
        auto get = [&](const char* name) {
            auto it = S.find(std::string(name) + n);
            return it == S.end() ? -1.0 : it->second * 1000.0;
        };
        const double ours = get("BM_BuildLayout");
        if (ours <= 0)
            continue;
        std::printf("%-8d %14.2f", words, ours);
        for (const auto& a : anchors) {
            const double anchor = get(a[0]);
            std::printf(" %16.2f %8.3f", anchor, anchor > 0 ? ours / anchor : 0.0);
        }
        std::printf("\n");
    }
    std::printf("(ratio = BuildLayout time / anchor time; below 1 is faster than the anchor; "
                "-1 and 0 where the anchor was not run)\n");
}

// The value of a flag "--Name=value" or "--Name" among the arguments, which takes it out of
// them; Fallback where it has no value, null where it is not there.
const char* TakeFlag(int& Argc, char** Argv, const char* Name, const char* Fallback) {
    const std::string flag = std::string("--") + Name;
    for (int i = 1; i < Argc; ++i) {
        const std::string arg = Argv[i];
        if (arg != flag && arg.rfind(flag + "=", 0) != 0)
            continue;
        const char* value = arg == flag ? Fallback : Argv[i] + flag.size() + 1;
        std::copy(Argv + i + 1, Argv + Argc, Argv + i);
        --Argc;
        return value;
    }
    return nullptr;
}

// The benchmark's own run; or, given one of the flags of Modes.h, that measurement instead.
int Run(int argc, char** argv) {
    if (const char* name = TakeFlag(argc, argv, "count", "")) {
        const char* warm = TakeFlag(argc, argv, "warm", "3");
        const char* settle = TakeFlag(argc, argv, "settle", "0");
        return bench::CountSubject(name, std::atoi(warm ? warm : "3"),
                                   std::atoi(settle ? settle : "0"));
    }
    if (const char* only = TakeFlag(argc, argv, "instructions", "")) {
        const char* jobs = TakeFlag(argc, argv, "jobs", "2");
        return bench::RunInstructions(std::filesystem::read_symlink("/proc/self/exe").string(),
                                      std::atoi(jobs ? jobs : "2"), only);
    }
    if (const char* pairs = TakeFlag(argc, argv, "pairs", "15")) {
        const char* words = TakeFlag(argc, argv, "max-words", "0");
        return bench::RunPairs(std::max(1, std::atoi(pairs)), std::atoi(words ? words : "0"));
    }
    RegisterSlow(argc, argv);
    RegisterPeers();
    benchmark::Initialize(&argc, argv);
    TCollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatios(reporter.Seconds());
    PrintTargets(reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    tk::Application().Initialize(argc, argv);
    const int status = Run(argc, argv);
    tk::Application().Finalize();
    return status;
}
