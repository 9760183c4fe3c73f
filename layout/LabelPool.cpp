#include "LabelPool.h"

#include <LayoutBox/Layout.h>

namespace layout {

// A word label is a pool slot of its own size; at 88 bytes a 60 KiB block holds 698 of them
// (docs/performance.md, "Label pool").
static_assert(sizeof(void*) != 8 || sizeof(TLayoutLabel) <= 88,
              "TLayoutLabel outgrew its 88-byte slot on a 64-bit target");

TSlotPool* GLabelPool = nullptr;

TSlotPool& MakeLabelPool() {
    GLabelPool = new TSlotPool(sizeof(TLayoutLabel), alignof(TLayoutLabel));
    return *GLabelPool;
}

void TLayoutLabel::operator delete(void* Pointer, std::size_t Size) noexcept {
    if (!Pointer)
        return;
    if (Size != sizeof(TLayoutLabel)) {
        ::operator delete(Pointer);
        return;
    }
    TheLabelPool().Free(Pointer);
}

} // namespace layout
