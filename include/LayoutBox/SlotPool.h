// Fixed-size slots carved from blocks: the word labels of every box, and the captions a little
// too long to stay in their control.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

// Under AddressSanitizer a slot on the free list and the untouched rest of a block are
// poisoned, so that a slot used after it was given back is reported as it would be on the heap.
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(Address, Size) ((void)(Address), (void)(Size))
#define ASAN_UNPOISON_MEMORY_REGION(Address, Size) ((void)(Address), (void)(Size))
#endif

namespace tk {

// Slots of one size, handed out from blocks of many and taken back one by one in any order.
// The blocks go back to the heap when the last slot is returned, so a program that frees its
// pages keeps nothing. Controls live on the GUI thread, and so does the pool.
class TSlotPool {
public:
    TSlotPool(std::size_t SlotSize, std::size_t Alignment);
    TSlotPool(const TSlotPool&) = delete;
    TSlotPool& operator=(const TSlotPool&) = delete;

    void* Allocate() {
        ++FLive;
        if (FFree) {
            TFreeSlot* slot = FFree;
            ASAN_UNPOISON_MEMORY_REGION(slot, FSlotSize);
            FFree = slot->Next;
            return slot;
        }
        if (FUnused == 0)
            return AllocateFromNewBlock();
        return TakeUnused();
    }
    void Free(void* Slot) noexcept {
        if (FLive == 1) {
            FreeLast();
            return;
        }
        --FLive;
        auto* slot = static_cast<TFreeSlot*>(Slot);
        slot->Next = FFree;
        FFree = slot;
        ASAN_POISON_MEMORY_REGION(slot, FSlotSize);
    }
    std::size_t SlotSize() const { return FSlotSize; }

private:
    void* AllocateFromNewBlock();
    // The last slot back: every block goes back at once.
    void FreeLast() noexcept;
    void* TakeUnused() {
        --FUnused;
        std::byte* slot = FBlocks.back().get() + FUnused * FSlotSize;
        ASAN_UNPOISON_MEMORY_REGION(slot, FSlotSize);
        return slot;
    }
    struct TFreeSlot {
        TFreeSlot* Next;
    };
    // Blocks stay below the heap's threshold for mapping pages of their own.
    static constexpr std::size_t BlockBytes = 60 * 1024;

    std::size_t FSlotSize;
    std::size_t FSlotsPerBlock;
    std::vector<std::unique_ptr<std::byte[]>> FBlocks;
    TFreeSlot* FFree = nullptr;
    std::size_t FUnused = 0; // untouched slots at the end of the newest block
    std::size_t FLive = 0;
};

} // namespace tk
