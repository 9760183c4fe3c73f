#include <LayoutBox/Caption.h>

#include <LayoutBox/SlotPool.h>

#include <cstdlib>
#include <new>

namespace tk {

namespace {

using TLength = std::size_t;

// A text a little too long to stay in place (a word of six to twelve letters of two bytes
// each, say) takes a 32-byte slot, its length first, from a pool rather than a heap
// allocation of its own.
constexpr std::size_t SlotBytes = 32;
constexpr std::size_t MaxSlotted = SlotBytes - sizeof(TLength);

// Made on first use and never destroyed: captions freed while the program ends still give
// their slots back.
TSlotPool& ShortTexts() {
    static auto* pool = new TSlotPool(SlotBytes, alignof(TLength));
    return *pool;
}

} // namespace

void TCaption::AssignAnew(std::string_view Text) {
    if (Text.size() <= Room) {
        // Copied out first: Text may lie in the block given back here.
        char bytes[Room] = {};
        if (!Text.empty())
            std::memcpy(bytes, Text.data(), Text.size());
        if (OnHeap())
            Release();
        std::memcpy(FBytes, bytes, Room);
        FBytes[Room] = static_cast<char>(Text.size());
        return;
    }
    const TLength size = Text.size();
    if (size > static_cast<TLength>(-1) - sizeof size)
        throw std::bad_alloc();
    char* block;
    if (size <= MaxSlotted) {
        block = static_cast<char*>(ShortTexts().Allocate());
    } else {
        block = static_cast<char*>(std::malloc(sizeof size + size));
        if (!block)
            throw std::bad_alloc();
    }
    std::memcpy(block, &size, sizeof size);
    std::memcpy(block + sizeof size, Text.data(), size);
    if (OnHeap())
        Release();
    std::memcpy(FBytes, &block, sizeof block);
    FBytes[Room] = static_cast<char>(HeapMark);
}

void TCaption::Release() noexcept {
    char* block = const_cast<char*>(HeapBlock());
    TLength size;
    std::memcpy(&size, block, sizeof size);
    if (size <= MaxSlotted)
        ShortTexts().Free(block);
    else
        std::free(block);
    std::memset(FBytes, 0, sizeof FBytes);
}

} // namespace tk
