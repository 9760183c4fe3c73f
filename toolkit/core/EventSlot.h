// An event member that takes one pointer until a handler is set.
#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace tk {

template <typename F> class TEventSlot;

// Holds a std::function handler out of line: a control that never gets one (a word label of
// a page, say) pays 8 bytes instead of 32. Set it from anything that converts to the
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
    template <typename G>
    requires std::is_constructible_v<TFunction, G&&> TEventSlot& operator=(G&& Handler) {
        TFunction f(std::forward<G>(Handler));
        if (f)
            FHandler = std::make_unique<TFunction>(std::move(f));
        else
            FHandler.reset();
        return *this;
    }

    explicit operator bool() const { return FHandler && *FHandler; }
    // A copy of the handler; empty when none is set.
    TFunction Get() const { return FHandler ? *FHandler : TFunction(); }
    operator TFunction() const { return Get(); }
    // The handler itself, or null.
    const TFunction* Target() const { return FHandler.get(); }

private:
    std::unique_ptr<TFunction> FHandler;
};

} // namespace tk
