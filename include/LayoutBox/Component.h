// Objects, components and ownership, and weak references to components.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tk {

class TObject {
public:
    virtual ~TObject() = default;
    virtual const char* ClassName() const { return "TObject"; }
};

class TComponent;

// A weak reference to a component: it reads as null once the component is freed. Event
// paths hold one across a call into a handler that may free the component.
template <typename T> class TComponentRef {
public:
    TComponentRef() = default;
    explicit TComponentRef(T* Component);
    T* Get() const { return FCell && *FCell ? static_cast<T*>(*FCell) : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }

private:
    std::shared_ptr<TComponent*> FCell;
};

// A component frees the components it owns when it is freed, newest first. Freeing a
// component takes it out of its owner's list; freeing from the end of that list is O(1).
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner) {
        if (AOwner)
            AOwner->InsertComponent(this);
    }
    ~TComponent() override {
        BeginDestroy();
        DestroyComponents();
        if (FOwner)
            FOwner->RemoveComponent(this);
        if (FFlags & cfHasMore)
            DropMore();
    }
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;
    const char* ClassName() const override { return "TComponent"; }

    TComponent* Owner() const { return FOwner; }
    int ComponentCount() const {
        return (FFlags & cfHasMore) ? static_cast<int>(FindMore().Components.size()) : 0;
    }
    TComponent* Components(int Index) const;
    // Frees every owned component, newest first.
    void DestroyComponents() {
        while (FFlags & cfHasMore) {
            std::vector<TComponent*>& list = FindMore().Components;
            if (list.empty())
                return;
            delete list.back(); // its destructor takes it out of the list
        }
    }
    void InsertComponent(TComponent* Component) {
        // A page adds a component per word to an owner that has its list already.
        if ((FFlags & cfHasMore) && !Component->FOwner) [[likely]] {
            FindMore().Components.push_back(Component);
            Component->FOwner = this;
            return;
        }
        InsertComponentAnew(Component);
    }
    void RemoveComponent(TComponent* Component);

    const std::string& Name() const;
    void SetName(const std::string& Value);
    int Tag() const { return FTag; }
    void SetTag(int Value) {
        if (Value == FTag)
            return;
        const int old = FTag;
        FTag = Value;
        TagChanged(old);
    }

    // The cell that TComponentRef watches; made on first use.
    const std::shared_ptr<TComponent*>& SelfCell();

    // True while the form reader sets the component's properties one by one. A component
    // that would redo work after each of them (a label measuring itself) waits for Loaded.
    bool Loading() const { return FFlags & cfLoading; }
    void SetLoading(bool Value) { FFlags = Value ? FFlags | cfLoading : FFlags & ~cfLoading; }
    // Called by the form reader once the whole form is read; the base ends Loading, so an
    // override calls it first.
    virtual void Loaded() { SetLoading(false); }

protected:
    // After the Tag changed, for whoever keeps components by their Tag.
    virtual void TagChanged(int OldTag) {}
    // Marks the component as going: references read null from here on.
    void BeginDestroy() {
        if (FFlags & cfHasMore)
            if (const auto& cell = FindMore().SelfCell)
                *cell = nullptr;
    }
    // Frees Components, newest (last) first, with Free, taking each that this one owns out of
    // its list just before, as its destructor would. Components that lie in this one's list
    // in the order given take one sweep of the list all together.
    template <typename T, typename F> void FreeComponents(std::span<T* const> Components, F Free) {
        std::vector<TComponent*>* list = (FFlags & cfHasMore) ? &FindMore().Components : nullptr;
        // Walking the list from its end: [0, read) not reached yet, [write, end) kept.
        std::size_t read = list ? list->size() : 0, write = read;
        std::vector<std::uintptr_t> missed; // owned, but not where the walk looked for them
        for (auto it = Components.rbegin(); it != Components.rend(); ++it) {
            T* item = *it;
            TComponent* c = item;
            if (c->FOwner == this) {
                c->FOwner = nullptr;
                while (read > 0 && (*list)[read - 1] != c)
                    (*list)[--write] = (*list)[--read];
                if (read == 0)
                    missed.push_back(reinterpret_cast<std::uintptr_t>(c));
                else
                    --read;
            }
            Free(item);
        }
        if (write != read)
            list->erase(list->begin() + read, list->begin() + write);
        if (!missed.empty())
            DropFreed(missed);
    }

private:
    // What most components never use, kept apart so that a page of word labels stays small:
    // in a table by the component's address, made on first use (cfHasMore says there is one).
    struct TMore {
        std::vector<TComponent*> Components; // owned, oldest first
        std::string Name;
        std::shared_ptr<TComponent*> SelfCell;
    };
    TMore& More();
    // The component's entry, which must exist. The two entries looked up last are kept at
    // hand: a page adds its words one after another to one owner, and a press goes between
    // the box and the word.
    TMore& FindMore() const {
        if (GLastMore[0].Owner == this) [[likely]]
            return *GLastMore[0].More;
        return LookUpMore();
    }
    TMore& LookUpMore() const;
    void DropMore() noexcept;
    struct TLastMore {
        const TComponent* Owner;
        TMore* More;
    };
    static inline TLastMore GLastMore[2] = {{nullptr, nullptr}, {nullptr, nullptr}};
    static void KeepAtHand(const TComponent* Owner, TMore* More) {
        GLastMore[1] = GLastMore[0];
        GLastMore[0] = {Owner, More};
    }
    // InsertComponent for a component that has an owner, or an owner without a list yet.
    void InsertComponentAnew(TComponent* Component);
    // Takes the components at the given addresses, freed already, out of the list.
    void DropFreed(std::vector<std::uintptr_t>& Addresses);

    enum : std::uint8_t { cfLoading = 1, cfHasMore = 2 };
    TComponent* FOwner = nullptr;
    int FTag = 0;
    std::uint8_t FFlags = 0;
};

template <typename T>
TComponentRef<T>::TComponentRef(T* Component)
    : FCell(Component ? static_cast<TComponent*>(Component)->SelfCell() : nullptr) {}

} // namespace tk
