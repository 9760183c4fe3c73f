#include "LabelPool.h"

#include <LayoutBox/Layout.h>

#include <algorithm>
#include <new>

namespace layout {

// A word label is a pool slot of its own size; at 88 bytes a 60 KiB block holds 698 of them
// (docs/performance.md, "Label pool").
static_assert(sizeof(void*) != 8 || sizeof(TLayoutLabel) <= 88,
              "TLayoutLabel outgrew its 88-byte slot on a 64-bit target");

TSlotPool::TSlotPool(std::size_t SlotSize, std::size_t Alignment)
    : FSlotSize([&] {
          const std::size_t align = std::max(Alignment, alignof(TFreeSlot));
          return (std::max(SlotSize, sizeof(TFreeSlot)) + align - 1) / align * align;
      }()),
      FSlotsPerBlock(std::max<std::size_t>(1, BlockBytes / FSlotSize)) {}

void* TSlotPool::AllocateFromNewBlock() {
    try {
        FBlocks.push_back(std::make_unique_for_overwrite<std::byte[]>(FSlotSize * FSlotsPerBlock));
    } catch (...) {
        --FLive;
        throw;
    }
    FUnused = FSlotsPerBlock;
    ASAN_POISON_MEMORY_REGION(FBlocks.back().get(), FSlotSize * FSlotsPerBlock);
    return TakeUnused();
}

void TSlotPool::FreeLast() noexcept {
    FLive = 0;
    for (const auto& block : FBlocks)
        ASAN_UNPOISON_MEMORY_REGION(block.get(), FSlotSize * FSlotsPerBlock);
    FBlocks.clear();
    FFree = nullptr;
    FUnused = 0;
}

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
