// Interleaved pairs: ours and its anchor set up once in one process, each warmed by one call
// that is not counted, then N pairs of samples, one of each, the side that goes first taking
// turns. A pair's ratio is ours per call over the anchor per call, so whatever slows the
// machine down for a moment slows both halves of a pair alike; the table gives the median of
// the ratios and their quartiles. Times are the process's processor time, as in the Google
// Benchmark tables: time the process spent waiting for a core while the machine's other work
// ran is not in it.

#include "Modes.h"
#include "Subjects.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace bench {

namespace {

// A sample lasts at least this long, in seconds of processor time: a short call is repeated in
// a batch of a fixed size for the whole run.
constexpr double MinSample = 0.02;

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The value at fraction Q of the sorted values, between neighbours where it falls between them.
double Quantile(std::vector<double> Values, double Q) {
    std::sort(Values.begin(), Values.end());
    const double at = Q * static_cast<double>(Values.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(at));
    const std::size_t above = std::min(below + 1, Values.size() - 1);
    return Values[below] + (Values[above] - Values[below]) * (at - static_cast<double>(below));
}

// "1.23 ms", "456 us": a time for the table.
std::string Duration(double Seconds) {
    char text[32];
    if (Seconds >= 1e-3)
        std::snprintf(text, sizeof text, "%.3g ms", Seconds * 1e3);
    else
        std::snprintf(text, sizeof text, "%.3g us", Seconds * 1e6);
    return text;
}

// One side of a pair: its subject, the calls a sample makes, and what a call is divided by.
struct TSide {
    explicit TSide(std::unique_ptr<TSubject> Made) : Subject(std::move(Made)) {}
    std::unique_ptr<TSubject> Subject;
    int Batch = 1;
    double PerCall = 1;          // the labels of a per-label figure, else 1
    std::vector<double> Seconds; // per call (per label), one a sample

    // The call that warms the subject (not counted), then one more to size the batch.
    void Prepare(bool PerLabel) {
        Subject->Call();
        const double start = CpuSeconds();
        Subject->Call();
        const double once = CpuSeconds() - start;
        Batch =
            once >= MinSample ? 1 : static_cast<int>(std::ceil(MinSample / std::max(once, 1e-7)));
        if (PerLabel)
            PerCall = std::max(1.0, Subject->Labels());
    }

    double Sample() {
        const double start = CpuSeconds();
        for (int i = 0; i < Batch; ++i)
            Subject->Call();
        const double seconds = (CpuSeconds() - start) / Batch / PerCall;
        Seconds.push_back(seconds);
        return seconds;
    }
};

struct TFigure {
    const char* What;
    std::string Ours;
    std::string Anchor;
    double Target; // the median ratio at most
    const char* TargetText;
    bool PerLabel = false; // both sides per word label
};

} // namespace

int RunPairs(int Pairs, int MaxWords) {
    auto size = [&](int Words) {
        return std::to_string(MaxWords > 0 ? std::min(Words, MaxWords) : Words);
    };
    const std::string large = size(100000);
    const std::vector<TFigure> figures = {
        {"BuildLayout vs Fl_Help_View value(), 1,000 words", "BuildLayout/" + size(1000),
         "FlHelpView/" + size(1000), 0.6, "0.6"},
        {"BuildLayout vs Fl_Help_View value(), 10,000 words", "BuildLayout/" + size(10000),
         "FlHelpView/" + size(10000), 0.6, "0.6"},
        {"BuildLayout vs Fl_Help_View value()", "BuildLayout/" + large, "FlHelpView/" + large, 0.8,
         "0.8"},
        {"BuildLayout and repaint, shown, vs value() and redraw, shown",
         "BuildLayoutShown/" + large, "FlHelpViewShown/" + large, 0.8, "0.8"},
        {"BuildLayout vs QTextDocument", "BuildLayout/" + large, "QTextDocument/" + large, 1.0 / 3,
         "1/3"},
        {"BuildLayout vs litehtml", "BuildLayout/" + large, "Litehtml/" + large, 1.0 / 3, "1/3"},
        {"BuildLayout per label, Chinese page vs Latin page", "BuildLayoutChinese/" + large,
         "BuildLayout/" + large, 2, "2", true},
    };

    std::vector<std::string> rows;
    for (std::size_t f = 0; f < figures.size(); ++f) {
        const TFigure& figure = figures[f];
        std::fprintf(stderr, "pairs %zu/%zu: %s against %s\n", f + 1, figures.size(),
                     figure.Ours.c_str(), figure.Anchor.c_str());
        std::string why;
        TSide ours(MakeSubject(figure.Ours, why));
        TSide anchor(ours.Subject ? MakeSubject(figure.Anchor, why) : nullptr);
        char row[512];
        if (!ours.Subject || !anchor.Subject) {
            std::snprintf(row, sizeof row, "| %s | 0 | | | | | | at most %s | not run: %s |",
                          figure.What, figure.TargetText, why.c_str());
            rows.push_back(row);
            continue;
        }
        ours.Prepare(figure.PerLabel);
        anchor.Prepare(figure.PerLabel);
        std::vector<double> ratios;
        for (int i = 0; i < Pairs; ++i) {
            // Even pairs time ours first, odd pairs the anchor first.
            double a = 0;
            double b = 0;
            if (i % 2 == 0) {
                a = ours.Sample();
                b = anchor.Sample();
            } else {
                b = anchor.Sample();
                a = ours.Sample();
            }
            ratios.push_back(a / b);
        }
        const double median = Quantile(ratios, 0.5);
        const char* unit = figure.PerLabel ? " a label" : "";
        std::snprintf(row, sizeof row,
                      "| %s (%s / %s) | %d | %s%s | %s%s | %.3f | %.3f | %.3f | at most %s | %s |",
                      figure.What, figure.Ours.c_str(), figure.Anchor.c_str(), Pairs,
                      Duration(Quantile(ours.Seconds, 0.5)).c_str(), unit,
                      Duration(Quantile(anchor.Seconds, 0.5)).c_str(), unit, median,
                      Quantile(ratios, 0.25), Quantile(ratios, 0.75), figure.TargetText,
                      median <= figure.Target ? "ok" : "MISS");
        rows.push_back(row);
    }

    std::printf("\nInterleaved pairs: processor time of the process, samples of at least %.0f ms, "
                "ratio = ours / anchor per call\n\n",
                MinSample * 1e3);
    std::printf("| figure (ours / anchor) | pairs | ours, median | anchor, median | median ratio "
                "| lowest quartile | highest quartile | target | |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---|\n");
    for (const auto& r : rows)
        std::printf("%s\n", r.c_str());
    return 0;
}

} // namespace bench
