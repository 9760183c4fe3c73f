// layoutbox view: the page in a window that follows its file.
#pragma once

#include "Options.h"

namespace layoutboxtool {

// Shows the page of Options.Input in a window and lays it out again whenever the file changes
// on disk; while the file cannot be read the last good page stays. Each press on a word or a
// sound icon, and each new page, is one JSON line on standard output. Runs until the window
// is closed; returns the exit status (2 when the file cannot be read at the start).
int RunView(const TToolOptions& Options, int& Argc, char** Argv);

} // namespace layoutboxtool
