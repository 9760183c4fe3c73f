// BuildLayout against what a user would pick instead, on the same page of ordinary text:
// one rich-text document laid out by Qt, and one Qt label per word. The table after the run
// gives each anchor's time beside the layout box's and the ratio.

#include "Document.h"

#include "Layout.h"
#include "Toolkit.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QTextDocument>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

tk::TFont DemoFont() {
    tk::TFont f;
    f.SetName("System");
    f.SetHeight(-13);
    return f;
}

QFont DemoQFont() {
    QFont f("System");
    f.setPixelSize(13);
    return f;
}

const std::vector<std::string>& Page(int Words) {
    static std::map<int, std::vector<std::string>> pages;
    auto& p = pages[Words];
    if (p.empty())
        p = bench::MakeDocument({Words});
    return p;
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

void BM_QLabelPerWord(benchmark::State& State) {
    const auto& lines = Page(static_cast<int>(State.range(0)));
    QWidget page;
    const QFont font = DemoQFont();
    const QFontMetrics metrics(font);
    const int space = metrics.horizontalAdvance(' ');
    for (auto _ : State) {
        qDeleteAll(page.findChildren<QLabel*>(Qt::FindDirectChildrenOnly));
        int y = 5;
        for (const auto& line : lines) {
            int x = 10;
            for (const QString& w : QString::fromStdString(line).split(' ', Qt::SkipEmptyParts)) {
                auto* label = new QLabel(w, &page);
                label->setFont(font);
                label->move(x, y);
                label->adjustSize();
                x += label->width() + space;
            }
            y += 16;
        }
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}

BENCHMARK(BM_BuildLayout)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTextDocument)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QLabelPerWord)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Keeps the seconds per iteration of every run for the table.
class TCollectingReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> Seconds;
    void ReportRuns(const std::vector<Run>& Runs) override {
        for (const auto& r : Runs)
            if (r.iterations > 0 && r.run_type == Run::RT_Iteration)
                Seconds[r.run_name.str()] = r.real_accumulated_time / double(r.iterations);
        ConsoleReporter::ReportRuns(Runs);
    }
};

void PrintRatios(const std::map<std::string, double>& S) {
    std::printf("\n%-8s %14s %16s %8s %16s %8s\n", "words", "BuildLayout ms", "QTextDocument ms",
                "ratio", "QLabel/word ms", "ratio");
    for (int words : {1000, 10000, 100000}) {
        const std::string n = "/" + std::to_string(words);
        auto get = [&](const char* name) {
            auto it = S.find(std::string(name) + n);
            return it == S.end() ? -1.0 : it->second * 1000.0;
        };
        const double ours = get("BM_BuildLayout"), doc = get("BM_QTextDocument"),
                     labels = get("BM_QLabelPerWord");
        if (ours <= 0)
            continue;
        std::printf("%-8d %14.2f %16.2f %8.3f %16.2f %8.3f\n", words, ours, doc,
                    doc > 0 ? ours / doc : 0.0, labels, labels > 0 ? ours / labels : 0.0);
    }
    std::printf("(ratio = BuildLayout time / anchor time; below 1 is faster than the anchor)\n");
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    tk::Application().Initialize(argc, argv);
    benchmark::Initialize(&argc, argv);
    TCollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatios(reporter.Seconds);
    benchmark::Shutdown();
    tk::Application().Finalize();
    return 0;
}
