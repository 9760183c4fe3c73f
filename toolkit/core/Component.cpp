/*
 * Keeps the same component tree, but each component's TMore record sits in a table keyed by its
 * address, and the flag cfHasMore says whether that entry exists. More makes the entry when the
 * flag is clear; otherwise reads go through FindMore. GLastMore holds owner and record pairs that
 * LookUpMore tries before the table. DropMore clears the cached pairs, the entry and the flag
 * together.
 */
#include <LayoutBox/Component.h>

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

namespace tk {

namespace {
// Never destroyed: components freed while the program ends still find their entries.
auto& MoreTable() {
    // The deleter is stored with each entry, so the void pointer is freed as a TMore.
    static auto* table =
        new std::unordered_map<const TComponent*, std::unique_ptr<void, void (*)(void*)>>;
    return *table;
}
} // namespace

TComponent::TMore& TComponent::More() {
    if (FFlags & cfHasMore)
        return FindMore();
    auto more = std::make_unique<TMore>();
    TMore* p = more.get();
    MoreTable().emplace(this, std::unique_ptr<void, void (*)(void*)>(
                                  more.release(), [](void* m) { delete static_cast<TMore*>(m); }));
    FFlags |= cfHasMore;
    KeepAtHand(this, p);
    return *p;
}

TComponent::TMore& TComponent::LookUpMore() const {
    // Slot 1 is tried before hashing into the table.
    TMore* more = GLastMore[1].Owner == this
                      ? GLastMore[1].More
                      : static_cast<TMore*>(MoreTable().find(this)->second.get());
    KeepAtHand(this, more);
    return *more;
}

void TComponent::DropMore() noexcept {
    // Every cached pair for this component goes, so a later component at the same address never
    // gets this freed record.
    for (TLastMore& last : GLastMore)
        if (last.Owner == this)
            last = {nullptr, nullptr};
    MoreTable().erase(this);
    FFlags &= ~cfHasMore;
}

TComponent* TComponent::Components(int Index) const {
    if (!(FFlags & cfHasMore))
        throw std::out_of_range("component index out of range");
    return FindMore().Components.at(Index);
}

const std::string& TComponent::Name() const {
    static const std::string none;
    return (FFlags & cfHasMore) ? FindMore().Name : none;
}

void TComponent::SetName(const std::string& Value) {
    if ((FFlags & cfHasMore) || !Value.empty())
        More().Name = Value;
}

const std::shared_ptr<TComponent*>& TComponent::SelfCell() {
    // Every press on a word takes a reference: the entry kept at hand is looked at in line.
    auto& cell = ((FFlags & cfHasMore) ? FindMore() : More()).SelfCell;
    if (!cell)
        cell = std::make_shared<TComponent*>(this);
    return cell;
}

void TComponent::InsertComponentAnew(TComponent* Component) {
    if (Component->FOwner)
        Component->FOwner->RemoveComponent(Component);
    More().Components.push_back(Component);
    Component->FOwner = this;
}

void TComponent::DropFreed(std::vector<std::uintptr_t>& Addresses) {
    // Sorted so each owned component is tested by binary search: one pass over the list removes
    // all freed ones, and the caller's vector is left sorted.
    std::sort(Addresses.begin(), Addresses.end());
    std::erase_if(FindMore().Components, [&](TComponent* c) {
        return std::binary_search(Addresses.begin(), Addresses.end(),
                                  reinterpret_cast<std::uintptr_t>(c));
    });
}

void TComponent::RemoveComponent(TComponent* Component) {
    if (FFlags & cfHasMore) {
        // Searched from the end: components are usually freed newest first.
        auto& list = FindMore().Components;
        auto it = std::find(list.rbegin(), list.rend(), Component);
        if (it != list.rend())
            list.erase(std::next(it).base());
    }
    Component->FOwner = nullptr;
}

} // namespace tk
