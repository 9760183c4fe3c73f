/*
 * Hands out fixed-size slots cut from blocks, reusing freed slots through FFree and the untouched
 * tail of the newest block counted by FUnused.
 */
#include <LayoutBox/SlotPool.h>

#include <algorithm>
#include <new>

namespace tk {

TSlotPool::TSlotPool(std::size_t SlotSize, std::size_t Alignment)
    : FSlotSize([&] {
          const std::size_t align = std::max(Alignment, alignof(TFreeSlot));
          // Rounded up to the alignment: a 20-byte slot aligned to 8, with a free link no larger,
          // takes 24 bytes.
          return (std::max(SlotSize, sizeof(TFreeSlot)) + align - 1) / align * align;
      }()),
      FSlotsPerBlock(std::max<std::size_t>(1, BlockBytes / FSlotSize)) {}

void* TSlotPool::AllocateFromNewBlock() {
    try {
        FBlocks.push_back(std::make_unique_for_overwrite<std::byte[]>(FSlotSize * FSlotsPerBlock));
    } catch (...) {
        // The slot was already counted as live; a failed block takes that count back.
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

} // namespace tk
