// Tables.

#include "LayoutState.h"

namespace layout {

void TagStartTable(TLayoutState&) {}
void TagStopTable(TLayoutState&) {}
bool CaptureTableRow(TLayoutState&) {
    return false;
}

} // namespace layout
