#include <LayoutBox/Caption.h>

#include <cstdlib>
#include <new>

namespace tk {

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
    const std::size_t size = Text.size();
    if (size > static_cast<std::size_t>(-1) - sizeof size)
        throw std::bad_alloc();
    auto* block = static_cast<char*>(std::malloc(sizeof size + size));
    if (!block)
        throw std::bad_alloc();
    std::memcpy(block, &size, sizeof size);
    std::memcpy(block + sizeof size, Text.data(), size);
    if (OnHeap())
        Release();
    std::memcpy(FBytes, &block, sizeof block);
    FBytes[Room] = static_cast<char>(HeapMark);
}

void TCaption::Release() noexcept {
    std::free(const_cast<char*>(HeapBlock()));
    std::memset(FBytes, 0, sizeof FBytes);
}

} // namespace tk
