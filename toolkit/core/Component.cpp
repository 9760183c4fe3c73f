#include <LayoutBox/Component.h>

#include <algorithm>
#include <stdexcept>

namespace tk {

TComponent::TMore& TComponent::More() {
    if (!FMore)
        FMore = std::make_unique<TMore>();
    return *FMore;
}

TComponent* TComponent::Components(int Index) const {
    if (!FMore)
        throw std::out_of_range("component index out of range");
    return FMore->Components.at(Index);
}

const std::string& TComponent::Name() const {
    static const std::string none;
    return FMore ? FMore->Name : none;
}

void TComponent::SetName(const std::string& Value) {
    if (FMore || !Value.empty())
        More().Name = Value;
}

const std::shared_ptr<TComponent*>& TComponent::SelfCell() {
    auto& cell = More().SelfCell;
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
    std::sort(Addresses.begin(), Addresses.end());
    std::erase_if(FMore->Components, [&](TComponent* c) {
        return std::binary_search(Addresses.begin(), Addresses.end(),
                                  reinterpret_cast<std::uintptr_t>(c));
    });
}

void TComponent::RemoveComponent(TComponent* Component) {
    if (FMore) {
        // Searched from the end: components are usually freed newest first.
        auto& list = FMore->Components;
        auto it = std::find(list.rbegin(), list.rend(), Component);
        if (it != list.rend())
            list.erase(std::next(it).base());
    }
    Component->FOwner = nullptr;
}

} // namespace tk
