// Private to the component: not installed.
#pragma once

#include <LayoutBox/Graphics.h>

namespace layout {

// Positions in the pass and its builders saturate at the ends of the control geometry range:
// a page too long or too wide for it piles its last rows or words up at the end instead of
// wrapping over itself.
inline int Advance(long long Position, long long By) {
    return tk::ClampCoord(Position + By);
}

} // namespace layout
