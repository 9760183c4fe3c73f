// An event member that takes four bytes until a handler is set.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace tk {

namespace detail {
// Runs Release when the application ends: when Qt's application object is destroyed.
void ReleaseAtApplicationEnd(void (*Release)());

// The handlers of every event slot of one function type, by number; slots hold the number.
// Controls and their events belong to the GUI thread, and so does the table. The table itself
// stays, so that slots of objects that outlive the application can still give their numbers
// back; the handlers, and whatever they hold, are let go of when the application ends.
template <typename F> class THandlerTable {
public:
    static THandlerTable& Instance() {
        static auto* table = [] {
            ReleaseAtApplicationEnd([] { Instance().ReleaseHandlers(); });
            return new THandlerTable;
        }();
        return *table;
    }
    std::uint32_t Add(F Handler) {
        if (!FFree.empty()) {
            const std::uint32_t n = FFree.back();
            FFree.pop_back();
            FItems[n - 1] = std::move(Handler);
            return n;
        }
        FItems.push_back(std::move(Handler));
        return static_cast<std::uint32_t>(FItems.size());
    }
    void Remove(std::uint32_t N) {
        FItems[N - 1] = nullptr;
        FFree.push_back(N);
    }
    F& At(std::uint32_t N) { return FItems[N - 1]; }
    // Every handler becomes empty; each number still belongs to its slot until the slot lets
    // go of it.
    void ReleaseHandlers() {
        for (F& f : FItems)
            f = nullptr;
    }

private:
    std::vector<F> FItems;
    std::vector<std::uint32_t> FFree;
};
} // namespace detail

template <typename F> class TEventSlot;

// Holds a std::function handler out of the object: a control that never gets one (a word label
// of a page, say) pays 4 bytes instead of 32. Set it from anything that converts to the
// function, test it like one, and call it through a copy, which a handler that frees its
// control needs anyway:
//
//     Button->OnClick = [](TObject* Sender) { ... };
//     if (const TNotifyEvent handler = OnClick)
//         handler(this);
template <typename R, typename... A> class TEventSlot<std::function<R(A...)>> {
public:
    using TFunction = std::function<R(A...)>;

    TEventSlot() = default;
    TEventSlot(const TEventSlot& Other) { *this = Other.Get(); }
    TEventSlot& operator=(const TEventSlot& Other) {
        if (this != &Other)
            *this = Other.Get();
        return *this;
    }
    ~TEventSlot() { Reset(); }

    template <typename G>
    requires std::is_constructible_v<TFunction, G&&> TEventSlot& operator=(G&& Handler) {
        TFunction f(std::forward<G>(Handler));
        if (!f) {
            Reset();
        } else if (FNumber) {
            Table().At(FNumber) = std::move(f);
        } else {
            FNumber = Table().Add(std::move(f));
        }
        return *this;
    }

    explicit operator bool() const { return FNumber != 0 && Table().At(FNumber); }
    // A copy of the handler; empty when none is set.
    TFunction Get() const { return FNumber ? Table().At(FNumber) : TFunction(); }
    // No call operator: a slot that could be called would be wrapped whole by the std::function
    // that a caller copies it into, and that copy would never read as empty.
    operator TFunction() const { return Get(); }
    // The handler itself, or null; valid until a handler of this type is set or cleared.
    const TFunction* Target() const { return FNumber ? &Table().At(FNumber) : nullptr; }

private:
    static detail::THandlerTable<TFunction>& Table() {
        return detail::THandlerTable<TFunction>::Instance();
    }
    void Reset() {
        if (FNumber)
            Table().Remove(std::exchange(FNumber, 0));
    }
    std::uint32_t FNumber = 0;
};

} // namespace tk
