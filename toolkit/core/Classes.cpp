/*
 * Owns components in a tree and keeps lines of text. A component's name, owned list and self cell
 * live in a TMore record made on first need, so a component using none of them carries only a null
 * pointer. Inserting sets the owner's list and the child's FOwner together. Destroying a component
 * first clears its self cell, then deletes its children, then leaves its own owner's list.
 */
#include "Classes.h"

#include <algorithm>
#include <stdexcept>

namespace tk {

TComponent::TComponent(TComponent* AOwner) {
    if (AOwner)
        AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
    // Done before the children go, so anyone holding the self cell sees null before any child
    // destructor runs.
    BeginDestroy();
    DestroyComponents();
    if (FOwner)
        FOwner->RemoveComponent(this);
}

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

void TComponent::BeginDestroy() {
    if (FMore && FMore->SelfCell)
        *FMore->SelfCell = nullptr;
}

const std::shared_ptr<TComponent*>& TComponent::SelfCell() {
    auto& cell = More().SelfCell;
    if (!cell)
        cell = std::make_shared<TComponent*>(this);
    return cell;
}

void TComponent::DestroyComponents() {
    while (FMore && !FMore->Components.empty())
        delete FMore->Components.back(); // its destructor takes it out of the list
}

void TComponent::InsertComponent(TComponent* Component) {
    if (Component->FOwner)
        Component->FOwner->RemoveComponent(Component);
    More().Components.push_back(Component);
    Component->FOwner = this;
}

void TComponent::RemoveComponent(TComponent* Component) {
    if (FMore) {
        // Searched from the end: components are usually freed newest first.
        auto& list = FMore->Components;
        // std::next(it).base() is the forward iterator to the same element that the reverse
        // iterator it names.
        auto it = std::find(list.rbegin(), list.rend(), Component);
        if (it != list.rend())
            list.erase(std::next(it).base());
    }
    Component->FOwner = nullptr;
}

std::string TStringList::Text() const {
    std::string s;
    for (const auto& line : FItems) {
        s += line;
        s += '\n';
    }
    return s;
}

// Splits at CR, LF or CR LF, and a final empty line is not kept: "a\n\n" gives "a" and "", and
// Text() gives "a\n\n" back.
void TStringList::SetText(const std::string& Value) {
    FItems.clear();
    std::string line;
    for (std::size_t i = 0; i < Value.size(); ++i) {
        char c = Value[i];
        if (c == '\r' || c == '\n') {
            FItems.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < Value.size() && Value[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty())
        FItems.push_back(line);
}

} // namespace tk
