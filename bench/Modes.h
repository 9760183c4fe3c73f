// layout_bench's measurements besides its Google Benchmark run, each chosen by a flag that
// main() reads before the benchmark library sees the arguments:
//   --pairs[=N]       interleaved time pairs of ours and each anchor (Pairs.cpp)
//   --instructions    instruction counts of every figure under callgrind (Instructions.cpp)
//   --count=NAME      one subject counted, the first call apart from the warm ones: what
//                     --instructions runs under callgrind for each figure
#pragma once

#include <string>

namespace bench {

// N interleaved pairs for each figure of the target table, then the table. MaxWords caps every
// page's size (0: the figures' own sizes), for a quick check that the mode runs.
int RunPairs(int Pairs, int MaxWords);

// Counts every figure, each in a callgrind run of this program (Self) of its own, Jobs at a
// time; Only, where not empty, keeps the subjects whose names contain one of its
// comma-separated parts. Then prints the tables.
int RunInstructions(const std::string& Self, int Jobs, const std::string& Only);

// Sets the subject up, then counts its first call and, after Settle calls that are not
// counted, Warm calls, each under a collect toggle with a dump of its own ("first", "warm").
// Run under callgrind with --collect-atstart=no; prints the subject's word labels for the
// per-label figures.
int CountSubject(const std::string& Name, int Warm, int Settle);

} // namespace bench
