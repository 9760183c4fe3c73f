// Action icons and hidden text.

#include "LayoutState.h"

namespace layout {

void TagSound(TLayoutState&) {}
void TagHidden(TLayoutState&) {}

} // namespace layout
