// BuildLayout against what a user would pick instead, on the same page of ordinary text:
// one rich-text document laid out by Qt, one Qt label per word, and the peers of Peers.h. The
// table after the run gives each anchor's time beside the layout box's and the ratio.

#include "DemoFont.h"
#include "Document.h"
#include "Peers.h"

#include <LayoutBox/Layout.h>
#include <LayoutBox/Toolkit.h>

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTextDocument>
#include <QWidget>

#include <malloc.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

using tk::DemoFont;

namespace {

QFont DemoQFont() {
    QFont f("System");
    f.setPixelSize(13);
    return f;
}

const std::vector<std::string>& Page(int Words) {
    static std::map<int, std::vector<std::string>> pages;
    auto& p = pages[Words];
    if (p.empty())
        p = bench::MakeDocument({Words, 12, true, true});
    return p;
}

// The word labels of the page the box holds.
double LabelCount(const layout::TLayoutBox& Box) {
    int labels = 0;
    for (int i = 0; i < Box.ControlCount(); ++i)
        labels += dynamic_cast<const layout::TLayoutLabel*>(Box.Controls(i)) != nullptr;
    return labels;
}

void BM_BuildLayout(benchmark::State& State) {
    const auto& lines = Page(static_cast<int>(State.range(0)));
    layout::TLayoutBox box(nullptr);
    box.SetFont(DemoFont());
    box.SetBounds(0, 0, 369, 129);
    for (const auto& l : lines)
        box.Lines().Add(l);
    for (auto _ : State)
        box.BuildLayout(); // frees the previous page first
    State.SetItemsProcessed(State.iterations() * State.range(0));
    State.counters["labels"] = LabelCount(box);
}

// The opening of Lu Xun's "A Madman's Diary" (1918, public domain), a paragraph a line, as a
// reader's page of modern Chinese has it: no spaces, the dictionary finds the words.
const char* const Diary[] = {
    "今天晚上，很好的月光。",
    "我不见他，已是三十多年；今天见了，精神分外爽快。才知道以前的三十多年，全是发昏；然而须十分小"
    "心。不然，那赵家的狗，何以看我两眼呢？",
    "我怕得有理。",
    "今天全没月光，我知道不妙。早上小心出门，赵贵翁的眼色便怪：似乎怕我，似乎想害我。还有七八个人"
    "，交头接耳的议论我，又怕我看见。一路上的人，都是如此。其中最凶的一个人，张着嘴，对我笑了一笑"
    "；我便从头直冷到脚跟，晓得他们布置，都已妥当了。",
    "我可不怕，仍旧走我的路。前面一伙小孩子，也在那里议论我；眼色也同赵贵翁一样，脸色也都铁青。我"
    "想我同小孩子有什么仇，他也这样。忍不住大声说，“你告诉我！”他们可就跑了。",
};

// The passage again and again, with a style tag now and then, until the dictionary cuts at
// least Words labels out of it.
const std::vector<std::string>& ChinesePage(int Words) {
    static std::map<int, std::vector<std::string>> pages;
    auto& p = pages[Words];
    if (!p.empty())
        return p;
    layout::TLayoutBox box(nullptr);
    box.SetFont(DemoFont());
    box.SetWordBreaks(layout::wbDictionary);
    for (const char* line : Diary)
        box.Lines().Add(line);
    box.BuildLayout();
    const int perPassage = static_cast<int>(LabelCount(box));
    for (int n = 0, i = 0; n < Words; n += perPassage, ++i)
        for (const char* line : Diary)
            p.push_back(i % 4 == 1 ? std::string("{fontstyle=b}") + line + "{fontstyle=n}" : line);
    return p;
}

// The same on a page of Chinese, where every line is cut into its words.
void BM_BuildLayoutChinese(benchmark::State& State) {
    const auto& lines = ChinesePage(static_cast<int>(State.range(0)));
    layout::TLayoutBox box(nullptr);
    box.SetFont(DemoFont());
    box.SetBounds(0, 0, 369, 129);
    box.SetWordBreaks(layout::wbDictionary);
    for (const auto& l : lines)
        box.Lines().Add(l);
    for (auto _ : State)
        box.BuildLayout();
    State.counters["labels"] = LabelCount(box);
    State.SetItemsProcessed(State.iterations() * static_cast<long long>(LabelCount(box)));
}

// The same page wrapped, laid out again at a new width by Reflow: widths take turns, so every
// iteration is one reflow at a width the page was not laid out at.
void BM_Reflow(benchmark::State& State) {
    const auto& lines = Page(static_cast<int>(State.range(0)));
    layout::TLayoutBox box(nullptr);
    box.SetFont(DemoFont());
    box.SetBounds(0, 0, 369, 129);
    box.SetWordWrap(true);
    for (const auto& l : lines)
        box.Lines().Add(l);
    box.BuildLayout();
    int turn = 0;
    for (auto _ : State) {
        box.SetBounds(0, 0, ++turn % 2 ? 329 : 369, 129);
        benchmark::DoNotOptimize(box.Reflow());
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}

// A page of empty tables (each one a windowed child) built and freed: freeing them must stay
// linear in their number.
void BM_TablesBuiltAndFreed(benchmark::State& State) {
    layout::TLayoutBox box(nullptr);
    box.SetFont(DemoFont());
    box.SetBounds(0, 0, 369, 129);
    box.Handle()->show();
    for (int i = 0; i < State.range(0); ++i) {
        box.Lines().Add("{STARTTABLE=1}");
        box.Lines().Add("{STOPTABLE}");
    }
    for (auto _ : State) {
        box.BuildLayout();
        box.ClearLayout();
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}

// The same on a box that is on screen, as a host has it.
void BM_BuildLayoutShown(benchmark::State& State) {
    const auto& lines = Page(static_cast<int>(State.range(0)));
    layout::TLayoutBox box(nullptr);
    box.SetFont(DemoFont());
    box.SetBounds(0, 0, 369, 129);
    box.Handle()->show();
    for (const auto& l : lines)
        box.Lines().Add(l);
    for (auto _ : State) {
        box.BuildLayout();
        QApplication::processEvents(); // the repaint that follows
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}

void BM_QTextDocument(benchmark::State& State) {
    const std::string html = bench::MakeHtml(Page(static_cast<int>(State.range(0))));
    const QString text = QString::fromStdString(html);
    for (auto _ : State) {
        QTextDocument doc;
        doc.setDefaultFont(DemoQFont());
        doc.setHtml(text);
        benchmark::DoNotOptimize(doc.documentLayout()->documentSize());
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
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
    const auto& lines = Page(static_cast<int>(State.range(0)));
    QWidget page;
    const QFont font = DemoQFont();
    for (auto _ : State) {
        qDeleteAll(page.findChildren<QLabel*>(Qt::FindDirectChildrenOnly));
        AddQLabels(page, lines, font);
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}

// Bytes held by the heap now.
double HeapBytes() {
    return static_cast<double>(mallinfo2().uordblks);
}

// Memory of a laid-out page: what the heap holds after the pass minus before it.
void BM_MemoryLayoutBox(benchmark::State& State) {
    const auto& lines = Page(static_cast<int>(State.range(0)));
    double bytes = 0;
    for (auto _ : State) {
        auto box = std::make_unique<layout::TLayoutBox>(nullptr);
        box->SetFont(DemoFont());
        for (const auto& l : lines)
            box->Lines().Add(l);
        box->BuildLayout(); // warms the caches that outlive a page
        box->ClearLayout();
        const double before = HeapBytes();
        box->BuildLayout();
        bytes = HeapBytes() - before;
    }
    State.counters["bytes_per_word"] = bytes / double(State.range(0));
}

void BM_MemoryQLabelPerWord(benchmark::State& State) {
    const auto& lines = Page(static_cast<int>(State.range(0)));
    const QFont font = DemoQFont();
    double bytes = 0;
    for (auto _ : State) {
        QWidget page;
        const double before = HeapBytes();
        AddQLabels(page, lines, font);
        bytes = HeapBytes() - before;
    }
    State.counters["bytes_per_word"] = bytes / double(State.range(0));
}

// A shown box holding a page, for painting, scrolling and pressing.
struct TShownPage {
    explicit TShownPage(int Words) : Box(nullptr) {
        Box.SetFont(DemoFont());
        Box.SetBounds(0, 0, 369, 129);
        for (const auto& l : Page(Words))
            Box.Lines().Add(l);
        Box.BuildLayout();
        Box.Handle()->show();
        Box.UpdateScrollRange();
        QApplication::processEvents();
    }
    layout::TLayoutBox Box;
};

// Repainting what is visible, in the middle of the page.
void BM_Repaint(benchmark::State& State) {
    TShownPage page(static_cast<int>(State.range(0)));
    // The pages begin with the same lines: both views show the same words, so what differs
    // is only the size of the page around them.
    page.Box.ScrollTo(0, 300);
    for (auto _ : State)
        page.Box.ClientWidget()->repaint();
}

// Scrolling down by one page and painting what comes into view.
void BM_ScrollPage(benchmark::State& State) {
    TShownPage page(static_cast<int>(State.range(0)));
    // Over the top of the page, which is the same in every page (see BM_Repaint).
    const int step = page.Box.ClientHeight();
    int y = 0;
    for (auto _ : State) {
        y = y + step < 600 ? y + step : 0;
        page.Box.VertScrollBar().SetPosition(y);
        page.Box.ClientWidget()->repaint();
    }
}

// A left press and release on a word in view: the hit test and the selection toggle.
void BM_PressWord(benchmark::State& State) {
    TShownPage page(static_cast<int>(State.range(0)));
    page.Box.ScrollTo(0, 300);
    tk::TControl* word = page.Box.ControlAtPos(20, page.Box.ScrollOffsetY() + 30);
    if (!word) {
        State.SkipWithError("no word in view");
        return;
    }
    const QPointF at(word->Left() + 1 - page.Box.ScrollOffsetX(),
                     word->Top() + 1 - page.Box.ScrollOffsetY());
    for (auto _ : State) {
        QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(page.Box.ClientWidget(), &press);
        QApplication::sendEvent(page.Box.ClientWidget(), &release);
    }
}

// Showing a hidden text walks the box's children once.
void BM_ToggleHiddenGroup(benchmark::State& State) {
    layout::TLayoutBox box(nullptr);
    box.SetFont(DemoFont());
    box.SetBounds(0, 0, 369, 129);
    box.Lines().Add("{hidden=the_hidden_text}");
    for (const auto& l : Page(static_cast<int>(State.range(0))))
        box.Lines().Add(l);
    box.BuildLayout();
    for (auto _ : State)
        box.ToggleHiddenGroup("1");
}

// A screen reader asking the box's document for child i, and for the index of a child: a
// thousand spread-out children, asked round and round once their objects exist.
void BM_AccessibleChild(benchmark::State& State) {
    layout::TLayoutBox box(nullptr);
    box.SetFont(DemoFont());
    box.SetBounds(0, 0, 369, 129);
    for (const auto& l : Page(static_cast<int>(State.range(0))))
        box.Lines().Add(l);
    box.BuildLayout();
    QAccessibleInterface* doc = QAccessible::queryAccessibleInterface(box.Handle());
    const int count = doc->childCount();
    std::vector<int> asked;
    for (int k = 0; k < 1000; ++k)
        asked.push_back(static_cast<int>((k * 7919LL) % count));
    for (int i : asked)
        doc->child(i);
    std::size_t k = 0;
    for (auto _ : State) {
        QAccessibleInterface* child = doc->child(asked[k]);
        benchmark::DoNotOptimize(doc->indexOfChild(child));
        k = (k + 1) % asked.size();
    }
}

BENCHMARK(BM_AccessibleChild)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ToggleHiddenGroup)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildLayout)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildLayoutChinese)->Arg(100000)->Unit(benchmark::kMillisecond);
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
    const bench::THtmlPage html = [](int Words) { return bench::MakeHtml(Page(Words)); };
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

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    tk::Application().Initialize(argc, argv);
    RegisterSlow(argc, argv);
    RegisterPeers();
    benchmark::Initialize(&argc, argv);
    TCollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatios(reporter.Seconds());
    PrintTargets(reporter);
    benchmark::Shutdown();
    tk::Application().Finalize();
    return 0;
}
