#include "LabelPool.h"

#include "Layout.h"

#include <algorithm>
#include <new>

namespace layout {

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
    }
    --FUnused;
    return FBlocks.back().get() + FUnused * FSlotSize;
}

void TSlotPool::Free(void* Slot) noexcept {
    if (--FLive == 0) {
        // The last one: every block goes back at once.
        FBlocks.clear();
        FFree = nullptr;
        FUnused = 0;
        return;
    }
    auto* slot = static_cast<TFreeSlot*>(Slot);
    slot->Next = FFree;
    FFree = slot;
}

// Under AddressSanitizer every label is a heap allocation of its own, so that a use after
// free is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define LAYOUTBOX_POOL_LABELS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LAYOUTBOX_POOL_LABELS 0
#endif
#endif
#ifndef LAYOUTBOX_POOL_LABELS
#define LAYOUTBOX_POOL_LABELS 1
#endif

namespace {
TSlotPool& LabelPool() {
    // Never destroyed: labels freed while the program ends still return their slots.
    static TSlotPool* pool = new TSlotPool(sizeof(TLayoutLabel), alignof(TLayoutLabel));
    return *pool;
}
} // namespace

void* TLayoutLabel::operator new(std::size_t Size) {
    // A class derived from the label may be larger: it goes to the heap.
    if (!LAYOUTBOX_POOL_LABELS || Size != sizeof(TLayoutLabel))
        return ::operator new(Size);
    return LabelPool().Allocate();
}

void TLayoutLabel::operator delete(void* Pointer, std::size_t Size) noexcept {
    if (!Pointer)
        return;
    if (!LAYOUTBOX_POOL_LABELS || Size != sizeof(TLayoutLabel)) {
        ::operator delete(Pointer);
        return;
    }
    LabelPool().Free(Pointer);
}

} // namespace layout
