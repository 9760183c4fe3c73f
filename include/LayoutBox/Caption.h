// A control's caption in twelve bytes: a page holds one per word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tk {

// Any bytes, of any length. Up to eleven are kept in place (nearly every word of a page); a
// longer text lives apart, with its length before it: up to 24 bytes in a slot of a shared
// pool, longer on the heap. The object is four-byte aligned so that a control can place it
// between its four-byte fields.
class TCaption {
public:
    TCaption() noexcept { std::memset(FBytes, 0, sizeof FBytes); }
    TCaption(const TCaption&) = delete;
    TCaption& operator=(const TCaption&) = delete;
    ~TCaption() {
        if (OnHeap())
            Release();
    }

    std::string_view View() const noexcept {
        if (!OnHeap()) [[likely]]
            return {FBytes, static_cast<unsigned char>(FBytes[Room])};
        const char* block = HeapBlock();
        std::size_t size;
        std::memcpy(&size, block, sizeof size);
        return {block + sizeof size, size};
    }
    void Assign(std::string_view Text) {
        if (Text.size() <= Room && !OnHeap()) [[likely]] {
            CopyInPlace(Text);
            FBytes[Room] = static_cast<char>(Text.size());
            return;
        }
        AssignAnew(Text);
    }

    // The most bytes kept in place.
    static constexpr std::size_t Room = 11;

private:
    // The last byte: the length of a text kept in place, or HeapMark.
    static constexpr unsigned char HeapMark = 0xFF;
    bool OnHeap() const noexcept { return static_cast<unsigned char>(FBytes[Room]) == HeapMark; }
    const char* HeapBlock() const noexcept {
        const char* block;
        std::memcpy(&block, FBytes, sizeof block);
        return block;
    }
    // Up to Room bytes in a few loads of fixed size, which overlap where the text is shorter
    // than they are, all made before the first store: Text may be this caption's own bytes.
    [[gnu::always_inline]] void CopyInPlace(std::string_view Text) noexcept {
        const char* p = Text.data();
        const std::size_t n = Text.size();
        if (n >= 8) {
            std::uint64_t head;
            std::uint32_t tail;
            std::memcpy(&head, p, sizeof head);
            std::memcpy(&tail, p + n - sizeof tail, sizeof tail);
            std::memcpy(FBytes, &head, sizeof head);
            std::memcpy(FBytes + n - sizeof tail, &tail, sizeof tail);
        } else if (n >= 4) {
            std::uint32_t head, tail;
            std::memcpy(&head, p, sizeof head);
            std::memcpy(&tail, p + n - sizeof tail, sizeof tail);
            std::memcpy(FBytes, &head, sizeof head);
            std::memcpy(FBytes + n - sizeof tail, &tail, sizeof tail);
        } else if (n > 0) {
            const char first = p[0], middle = p[n / 2], last = p[n - 1];
            FBytes[0] = first;
            FBytes[n / 2] = middle;
            FBytes[n - 1] = last;
        }
    }
    void AssignAnew(std::string_view Text);
    void Release() noexcept;

    alignas(4) char FBytes[Room + 1];
};

static_assert(sizeof(TCaption) == 12 && sizeof(void*) <= TCaption::Room);

} // namespace tk
