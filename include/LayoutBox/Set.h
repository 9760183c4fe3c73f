// Small sets of enumerators, stored as bits.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace tk {

// A set of up to 32 enumerators, stored as bits.
template <typename E> class TSet {
public:
    constexpr TSet() = default;
    // Each item ORs in its own bit, so a repeated enumerator in the list gives the same set as
    // one.
    constexpr TSet(std::initializer_list<E> Items) {
        for (E e : Items)
            FBits |= Bit(e);
    }
    constexpr bool Contains(E e) const { return (FBits & Bit(e)) != 0; }
    constexpr TSet& Include(E e) {
        FBits |= Bit(e);
        return *this;
    }
    constexpr TSet& Exclude(E e) {
        FBits &= ~Bit(e);
        return *this;
    }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr std::uint32_t Bits() const { return FBits; }
    // The inverse of Bits(): the word is taken as it is, so bits that belong to no enumerator are
    // kept.
    static constexpr TSet FromBits(std::uint32_t Bits) {
        TSet s;
        s.FBits = Bits;
        return s;
    }
    // + is union, - difference and * intersection of the bit words; for example {0, 2} - {2}
    // leaves {0}.
    friend constexpr TSet operator+(TSet a, TSet b) { return FromBits(a.FBits | b.FBits); }
    friend constexpr TSet operator-(TSet a, TSet b) { return FromBits(a.FBits & ~b.FBits); }
    friend constexpr TSet operator*(TSet a, TSet b) { return FromBits(a.FBits & b.FBits); }
    friend constexpr bool operator==(TSet a, TSet b) { return a.FBits == b.FBits; }

private:
    // The enumerator's value is its bit index and must lie in 0..31; value 12 maps to 0x1000.
    static constexpr std::uint32_t Bit(E e) { return std::uint32_t(1) << static_cast<int>(e); }
    std::uint32_t FBits = 0;
};

} // namespace tk
