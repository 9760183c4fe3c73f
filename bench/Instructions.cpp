// Instruction counts: each subject set up in a process of its own under callgrind, with
// instrumentation and collection off while the page is made; then its first call counted on
// its own (it also measures every word once and fills the caches), and a few warm calls after
// it. Counts do not depend on what else the machine is doing, so a target read in them holds
// from run to run where times do not. Page memory is measured here too, without valgrind.

#include "Modes.h"
#include "Subjects.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define LAYOUTBOX_BENCH_CALLGRIND 1
#endif

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace bench {

namespace {

// The warm calls counted of a repaint and of a scroll. A scroll moves down a page at a time
// over the top of the page and back, five steps a round: it is counted over one round, after a
// first round that is not counted (in which the words it brings into view are drawn for the
// first time), as the benchmark's scroll has it after its first rounds.
constexpr int PaintWarmCalls = 5;
constexpr int ScrollSettleCalls = 5;

// Warm instructions per call of a full-viewport repaint (Repaint/100000) and of a one-page
// scroll with its paint (ScrollPage/100000), counted by this program at commit b4db954, the
// code the speed work of this round starts from. The repaint: the mean of two runs, which
// differed by 0.14%. The scroll: calls 7 to 11, from a count of calls 2 to 11 less the mean of
// four counts of calls 2 to 6 (which differed by up to 0.6%). The targets are half of these.
constexpr double RepaintBaseline = 3694143;
constexpr double ScrollPageBaseline = 3759665;

// What is counted, and how many warm calls after the first. The slow anchors get fewer, the
// cheap calls more, so that the whole run stays within about a quarter of an hour.
struct TCounted {
    const char* Name;
    int Warm;
    int Settle = 0; // calls not counted between the first and the warm ones
};
constexpr TCounted Counted[] = {
    {"BuildLayout/1000", 3},
    {"BuildLayout/10000", 3},
    {"BuildLayout/100000", 3},
    {"BuildLayout/1000000", 1},
    {"FlHelpView/1000", 3},
    {"FlHelpView/10000", 3},
    {"FlHelpView/100000", 3},
    {"QTextDocument/100000", 2},
    {"Litehtml/100000", 2},
    {"BuildLayoutShown/100000", 3},
    {"FlHelpViewShown/100000", 3},
    {"BuildLayoutChinese/100000", 3},
    {"Repaint/100000", PaintWarmCalls},
    {"ScrollPage/100000", PaintWarmCalls, ScrollSettleCalls},
    // The rest of the benchmark's figures, for comparing one run with another.
    {"Repaint/1000", PaintWarmCalls},
    {"ScrollPage/1000", PaintWarmCalls, ScrollSettleCalls},
    {"BuildLayoutShown/1000", 3},
    {"BuildLayoutBiDiAuto/100000", 3},
    {"BuildLayoutArabic/100000", 3},
    {"Reflow/100000", 4},
    {"TablesBuiltAndFreed/4000", 1}, // each call costs more than the one before
    {"PressWord/1000", 200},
    {"PressWord/100000", 200},
    {"ToggleHiddenGroup/100000", 20},
    {"AccessibleChild/100000", 100},
    {"AccessibleOffset/100000", 100},
};

// One subject's counts; calls 0 where it was not counted.
struct TCount {
    double First = 0;
    double Warm = 0; // all the warm calls together
    int WarmCalls = 0;
    double Labels = 0;
    std::string Why;     // why it was not counted
    bool Failed = false; // the run under valgrind failed or left no dump
    double WarmPerCall() const { return WarmCalls > 0 ? Warm / WarmCalls : -1; }
};

std::string FileName(std::string Name) {
    std::replace(Name.begin(), Name.end(), '/', '_');
    return Name;
}

// The instructions of the dump of the given trigger among callgrind's files named Prefix*.
double DumpTotal(const std::filesystem::path& Dir, const std::string& Prefix,
                 const std::string& Trigger) {
    for (const auto& entry : std::filesystem::directory_iterator(Dir)) {
        if (entry.path().filename().string().rfind(Prefix, 0) != 0)
            continue;
        std::ifstream in(entry.path());
        std::string line;
        bool ours = false;
        double total = -1;
        while (std::getline(in, line)) {
            if (line == "desc: Trigger: Client Request: " + Trigger)
                ours = true;
            else if (line.rfind("totals: ", 0) == 0 || line.rfind("summary: ", 0) == 0)
                total = std::atof(line.c_str() + line.find(' ') + 1);
        }
        if (ours)
            return total;
    }
    return -1;
}

// Runs the subject under callgrind in a process of its own and reads its dumps.
TCount CountInChild(const std::string& Self, const std::filesystem::path& Dir,
                    const TCounted& What) {
    const std::string base = FileName(What.Name);
    const std::filesystem::path log = Dir / (base + ".log");
    const std::string command =
        "valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no --callgrind-out-file='" +
        (Dir / (base + ".out")).string() + "' '" + Self + "' --count=" + What.Name +
        " --warm=" + std::to_string(What.Warm) + " --settle=" + std::to_string(What.Settle) +
        " >'" + log.string() + "' 2>&1";
    TCount count;
    const int status = std::system(command.c_str());
    std::ifstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("labels: ", 0) == 0)
            count.Labels = std::atof(line.c_str() + 8);
        if (line.rfind("not counted: ", 0) == 0)
            count.Why = line.substr(13);
    }
    if (!count.Why.empty())
        return count;
    if (status != 0) {
        count.Why = "the run failed: see " + log.string();
        count.Failed = true;
        return count;
    }
    count.First = DumpTotal(Dir, base + ".out", "first");
    count.Warm = DumpTotal(Dir, base + ".out", "warm");
    count.WarmCalls = count.First >= 0 && count.Warm >= 0 ? What.Warm : 0;
    if (count.WarmCalls == 0) {
        count.Why = "no dump found: see " + log.string();
        count.Failed = true;
    }
    return count;
}

// "124.9 M", "3,456": a count for the table.
std::string Amount(double N) {
    char text[32];
    if (N < 0)
        return "";
    if (N >= 1e6)
        std::snprintf(text, sizeof text, "%.1f M", N / 1e6);
    else if (N >= 1e4)
        std::snprintf(text, sizeof text, "%.1f k", N / 1e3);
    else
        std::snprintf(text, sizeof text, "%.0f", N);
    return text;
}

} // namespace

int CountSubject(const std::string& Name, int Warm, int Settle) {
#ifdef LAYOUTBOX_BENCH_CALLGRIND
    std::string why;
    auto subject = MakeSubject(Name, why);
    if (!subject) {
        std::printf("not counted: %s\n", why.c_str());
        return 0;
    }
    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_TOGGLE_COLLECT;
    subject->Call();
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT("first");
    for (int i = 0; i < Settle; ++i)
        subject->Call();
    CALLGRIND_TOGGLE_COLLECT;
    for (int i = 0; i < Warm; ++i)
        subject->Call();
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT("warm");
    CALLGRIND_STOP_INSTRUMENTATION;
    std::printf("labels: %.0f\n", subject->Labels());
    return 0;
#else
    (void)Name;
    (void)Warm;
    (void)Settle;
    std::printf("not counted: valgrind's headers were not found when this was built\n");
    return 1;
#endif
}

int RunInstructions(const std::string& Self, int Jobs, const std::string& Only) {
    if (std::system("valgrind --version >/dev/null 2>&1") != 0) {
        std::fprintf(stderr, "valgrind is missing (scripts/install-deps.sh installs it)\n");
        return 1;
    }
    // Qt seeds its hashes at random in every process; counts must not move with the seed.
    setenv("QT_HASH_SEED", "0", 1);

    // Page memory first, in this process, without valgrind.
    const double bytes100k = PageBytesPerWord(100000);
    const double bytes1m = PageBytesPerWord(1000000);

    auto wanted = [&](const std::string& Name) {
        if (Only.empty())
            return true;
        std::size_t from = 0;
        while (from <= Only.size()) {
            const std::size_t to = std::min(Only.find(',', from), Only.size());
            if (to > from && Name.find(Only.substr(from, to - from)) != std::string::npos)
                return true;
            from = to + 1;
        }
        return false;
    };
    std::vector<const TCounted*> queue;
    for (const auto& c : Counted)
        if (wanted(c.Name))
            queue.push_back(&c);

    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("layout_bench_counts." + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::map<std::string, TCount> counts;
    std::mutex lock;
    std::atomic<std::size_t> next = 0;
    std::vector<std::thread> workers;
    for (int j = 0; j < std::max(1, Jobs); ++j)
        workers.emplace_back([&] {
            for (std::size_t i; (i = next++) < queue.size();) {
                TCount count = CountInChild(Self, dir, *queue[i]);
                std::lock_guard<std::mutex> hold(lock);
                std::fprintf(stderr, "counted %s: first %s, warm %s a call%s%s\n", queue[i]->Name,
                             Amount(count.First).c_str(), Amount(count.WarmPerCall()).c_str(),
                             count.Why.empty() ? "" : ", not counted: ", count.Why.c_str());
                counts[queue[i]->Name] = count;
            }
        });
    for (auto& w : workers)
        w.join();
    bool failed = false;
    for (const auto& [name, count] : counts)
        failed |= count.Failed;
    if (!failed)
        std::filesystem::remove_all(dir);

    auto warm = [&](const std::string& Name) {
        auto it = counts.find(Name);
        return it == counts.end() ? -1.0 : it->second.WarmPerCall();
    };
    auto first = [&](const std::string& Name) {
        auto it = counts.find(Name);
        return it == counts.end() || it->second.WarmCalls == 0 ? -1.0 : it->second.First;
    };
    auto labels = [&](const std::string& Name) {
        auto it = counts.find(Name);
        return it == counts.end() ? 0.0 : it->second.Labels;
    };

    std::printf("\nInstruction counts under callgrind: the first call apart, then warm "
                "instructions per call; ratio = ours warm / anchor warm\n\n");
    std::printf("| figure | first call | warm, per call | anchor | anchor warm, per call | ratio "
                "| target | |\n");
    std::printf("|---|---:|---:|---|---:|---:|---:|---|\n");
    auto row = [](const std::string& What, double First, double Ours, const std::string& Anchor,
                  double AnchorWarm, double Target, const char* TargetText) {
        const bool run = Ours > 0 && AnchorWarm > 0;
        const double ratio = run ? Ours / AnchorWarm : -1;
        std::printf("| %s | %s | %s | %s | %s | %s | at most %s | %s |\n", What.c_str(),
                    Amount(First).c_str(), Amount(Ours).c_str(), Anchor.c_str(),
                    Amount(AnchorWarm).c_str(),
                    run ? (std::to_string(ratio).substr(0, 5)).c_str() : "", TargetText,
                    !run              ? "not run"
                    : ratio <= Target ? "ok"
                                      : "MISS");
    };
    auto versus = [&](const std::string& What, const std::string& Ours, const std::string& Anchor,
                      double Target, const char* TargetText) {
        row(What + " (" + Ours + ")", first(Ours), warm(Ours), Anchor, warm(Anchor), Target,
            TargetText);
    };
    versus("BuildLayout, 1,000 words", "BuildLayout/1000", "FlHelpView/1000", 0.6, "0.6");
    versus("BuildLayout, 10,000 words", "BuildLayout/10000", "FlHelpView/10000", 0.6, "0.6");
    versus("BuildLayout", "BuildLayout/100000", "FlHelpView/100000", 0.45, "0.45");
    versus("BuildLayout and repaint, shown", "BuildLayoutShown/100000", "FlHelpViewShown/100000",
           0.8, "0.8");
    versus("BuildLayout", "BuildLayout/100000", "QTextDocument/100000", 1.0 / 3, "1/3");
    versus("BuildLayout", "BuildLayout/100000", "Litehtml/100000", 1.0 / 3, "1/3");
    const double chinese = labels("BuildLayoutChinese/100000");
    const double latin = labels("BuildLayout/100000");
    row("BuildLayout per label, Chinese page (BuildLayoutChinese/100000)",
        chinese > 0 ? first("BuildLayoutChinese/100000") / chinese : -1,
        chinese > 0 ? warm("BuildLayoutChinese/100000") / chinese : -1,
        "Latin page per label (BuildLayout/100000)",
        latin > 0 ? warm("BuildLayout/100000") / latin : -1, 2, "2");
    row("full-viewport repaint (Repaint/100000)", first("Repaint/100000"), warm("Repaint/100000"),
        "the same at b4db954", RepaintBaseline, 0.5, "0.5");
    row("scroll one page and paint (ScrollPage/100000)", first("ScrollPage/100000"),
        warm("ScrollPage/100000"), "the same at b4db954", ScrollPageBaseline, 0.5, "0.5");
    versus("BuildLayout, 1,000,000 words", "BuildLayout/1000000", "BuildLayout/100000", 12, "12");

    std::printf("\nPage memory (heap after BuildLayout minus before, without valgrind)\n\n");
    std::printf("| figure | ours | anchor | ratio | target | |\n|---|---:|---:|---:|---:|---|\n");
    std::printf("| bytes per word, 100,000 words | %.1f B | 110 B | %.3f | at most 1 | %s |\n",
                bytes100k, bytes100k / 110, bytes100k <= 110 ? "ok" : "MISS");
    // Bytes per word times the words: a page of 1,000,000 words holds as many MB as it has
    // bytes per word, one of 100,000 a tenth of that.
    const double growth = bytes1m * 1e6 / (bytes100k * 1e5);
    std::printf("| page of 1,000,000 words vs 100,000 | %.1f MB | %.1f MB | %.3f | at most 10 | "
                "%s |\n",
                bytes1m, bytes100k * 0.1, growth, growth <= 10 ? "ok" : "MISS");

    std::printf("\nEvery count, warm instructions per call (compare one run with another)\n\n");
    std::printf("| subject | first call | warm, per call | warm calls | labels |\n");
    std::printf("|---|---:|---:|---:|---:|\n");
    for (const auto& c : Counted) {
        auto it = counts.find(c.Name);
        if (it == counts.end())
            continue;
        const TCount& n = it->second;
        if (n.WarmCalls == 0)
            std::printf("| %s | | | | not counted: %s |\n", c.Name, n.Why.c_str());
        else
            std::printf("| %s | %.0f | %.0f | %d | %.0f |\n", c.Name, n.First, n.WarmPerCall(),
                        n.WarmCalls, n.Labels);
    }
    if (failed)
        std::printf("\nThe callgrind files are kept in %s\n", dir.string().c_str());
    return failed ? 1 : 0;
}

} // namespace bench
