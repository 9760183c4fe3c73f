// Rules, framed boxes and pictures.

#include "LayoutState.h"

namespace layout {

void TagDrawLine(TLayoutState&) {}
void TagStartBox(TLayoutState&) {}
void TagStopBox(TLayoutState&) {}
void TagPicture(TLayoutState&) {}

} // namespace layout
