#include "LabelPool.h"

#include <LayoutBox/Layout.h>

#include <algorithm>
#include <new>

// Under AddressSanitizer a slot on the free list and the untouched rest of a block are
// poisoned, so that a label used after it was freed is reported as it would be on the heap.
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(Address, Size) ((void)(Address), (void)(Size))
#define ASAN_UNPOISON_MEMORY_REGION(Address, Size) ((void)(Address), (void)(Size))
#endif

namespace layout {

// A word label is a pool slot of its own size; at 128 bytes a 60 KiB block holds 480 of them
// (docs/performance.md, "Label pool").
static_assert(sizeof(void*) != 8 || sizeof(TLayoutLabel) <= 128,
              "TLayoutLabel outgrew its 128-byte slot on a 64-bit target");

TSlotPool::TSlotPool(std::size_t SlotSize, std::size_t Alignment)
    : FSlotSize([&] {
          const std::size_t align = std::max(Alignment, alignof(TFreeSlot));
          return (std::max(SlotSize, sizeof(TFreeSlot)) + align - 1) / align * align;
      }()),
      FSlotsPerBlock(std::max<std::size_t>(1, BlockBytes / FSlotSize)) {}

void* TSlotPool::Allocate() {
    ++FLive;
    if (FFree) {
        TFreeSlot* slot = FFree;
        ASAN_UNPOISON_MEMORY_REGION(slot, FSlotSize);
        FFree = slot->Next;
        return slot;
    }
    if (FUnused == 0) {
        try {
            FBlocks.push_back(
                std::make_unique_for_overwrite<std::byte[]>(FSlotSize * FSlotsPerBlock));
        } catch (...) {
            --FLive;
            throw;
        }
        FUnused = FSlotsPerBlock;
        ASAN_POISON_MEMORY_REGION(FBlocks.back().get(), FSlotSize * FSlotsPerBlock);
    }
    --FUnused;
    std::byte* slot = FBlocks.back().get() + FUnused * FSlotSize;
    ASAN_UNPOISON_MEMORY_REGION(slot, FSlotSize);
    return slot;
}

void TSlotPool::Free(void* Slot) noexcept {
    if (--FLive == 0) {
        // The last one: every block goes back at once.
        for (const auto& block : FBlocks)
            ASAN_UNPOISON_MEMORY_REGION(block.get(), FSlotSize * FSlotsPerBlock);
        FBlocks.clear();
        FFree = nullptr;
        FUnused = 0;
        return;
    }
    auto* slot = static_cast<TFreeSlot*>(Slot);
    slot->Next = FFree;
    FFree = slot;
    ASAN_POISON_MEMORY_REGION(slot, FSlotSize);
}

namespace {
TSlotPool& LabelPool() {
    // Never destroyed: labels freed while the program ends still return their slots.
    static TSlotPool* pool = new TSlotPool(sizeof(TLayoutLabel), alignof(TLayoutLabel));
    return *pool;
}
} // namespace

void* TLayoutLabel::operator new(std::size_t Size) {
    // A class derived from the label may be larger: it goes to the heap.
    if (Size != sizeof(TLayoutLabel))
        return ::operator new(Size);
    return LabelPool().Allocate();
}

void TLayoutLabel::operator delete(void* Pointer, std::size_t Size) noexcept {
    if (!Pointer)
        return;
    if (Size != sizeof(TLayoutLabel)) {
        ::operator delete(Pointer);
        return;
    }
    LabelPool().Free(Pointer);
}

} // namespace layout
