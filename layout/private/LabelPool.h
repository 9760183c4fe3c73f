// Fixed-size slots carved from blocks, for the word labels of every box.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace layout {

// Slots of one size, handed out from blocks of many and taken back one by one in any order.
// The blocks go back to the heap when the last slot is returned, so a program that frees its
// pages keeps nothing. Controls live on the GUI thread, and so does the pool.
class TSlotPool {
public:
    TSlotPool(std::size_t SlotSize, std::size_t Alignment);
    TSlotPool(const TSlotPool&) = delete;
    TSlotPool& operator=(const TSlotPool&) = delete;

    void* Allocate();
    void Free(void* Slot) noexcept;
    std::size_t SlotSize() const { return FSlotSize; }

private:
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

} // namespace layout
