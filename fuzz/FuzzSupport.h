// What every fuzz target shares: the windowing system, started once, headless.
#pragma once

#include <LayoutBox/Layout.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// Starts the windowing system offscreen; safe to call more than once.
void StartApplication();

// A shown layout box in the demo's size and font, made on first use and kept.
layout::TLayoutBox& Box();

// Splits bytes into lines at "\n".
std::vector<std::string> Lines(const std::uint8_t* Data, std::size_t Size);

// Sends a real left (or right) press and release through the box's widget at the centre of
// the child at Index, scrolled into view first.
void PressChild(layout::TLayoutBox& Box, int Index, bool Right);

} // namespace fuzz
