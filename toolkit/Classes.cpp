/*
 * TComponent keeps an ownership tree: each component records its owner, and the owner keeps a list
 * of the components it owns. Destroying an owner deletes its components newest first, and each
 * child's destructor unlinks it from that list. A shared cell holding the component's pointer is
 * made on first request and cleared at destruction. TStringList joins lines into text and splits
 * text back into lines.
 */
#include "Classes.h"

#include <algorithm>

namespace tk {

TComponent::TComponent(TComponent* AOwner) {
    if (AOwner)
        AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
    // The self cell is cleared before the children are freed, so a holder of the cell reads null
    // during the rest of the destruction.
    BeginDestroy();
    DestroyComponents();
    if (FOwner)
        FOwner->RemoveComponent(this);
}

void TComponent::BeginDestroy() {
    if (FSelfCell)
        *FSelfCell = nullptr;
}

const std::shared_ptr<TComponent*>& TComponent::SelfCell() {
    if (!FSelfCell)
        FSelfCell = std::make_shared<TComponent*>(this);
    return FSelfCell;
}

void TComponent::DestroyComponents() {
    // Each delete shrinks FComponents through RemoveComponent, so the loop ends; taking from the
    // back frees the newest first.
    while (!FComponents.empty())
        delete FComponents.back(); // its destructor takes it out of the list
}

void TComponent::InsertComponent(TComponent* Component) {
    // A component moving to a new owner leaves the old owner's list first, so it is never in two
    // lists.
    if (Component->FOwner)
        Component->FOwner->RemoveComponent(Component);
    FComponents.push_back(Component);
    Component->FOwner = this;
}

void TComponent::RemoveComponent(TComponent* Component) {
    // Searched from the end: components are usually freed newest first.
    auto it = std::find(FComponents.rbegin(), FComponents.rend(), Component);
    if (it != FComponents.rend())
        FComponents.erase(std::next(it).base());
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

void TStringList::SetText(const std::string& Value) {
    FItems.clear();
    std::string line;
    for (std::size_t i = 0; i < Value.size(); ++i) {
        char c = Value[i];
        // CR, LF and CRLF each end one line: "a\r\nb" gives "a","b", while "a\n\nb" gives
        // "a","","b".
        if (c == '\r' || c == '\n') {
            FItems.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < Value.size() && Value[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    // A final line break adds no empty item, so the output of Text() reads back to the same items
    // when no item holds a line break: "a\n" gives "a".
    if (!line.empty())
        FItems.push_back(line);
}

} // namespace tk
