// Lists of strings.
#pragma once

#include "Component.h"

#include <string>
#include <vector>

namespace tk {

// Strings and SetStrings check the index through at() and throw std::out_of_range when it is
// outside 0 to Count()-1.
class TStringList : public TObject {
public:
    TStringList() = default;
    const char* ClassName() const override { return "TStringList"; }
    int Count() const { return static_cast<int>(FItems.size()); }
    const std::string& Strings(int Index) const { return FItems.at(Index); }
    void SetStrings(int Index, const std::string& Value) { FItems.at(Index) = Value; }
    // Returns the new string's index, which is always the last one: on a list of three strings Add
    // returns 3.
    int Add(const std::string& S) {
        FItems.push_back(S);
        return Count() - 1;
    }
    // An Index equal to Count() appends; the strings from Index onward move up by one.
    void Insert(int Index, const std::string& S) { FItems.insert(FItems.begin() + Index, S); }
    void Delete(int Index) { FItems.erase(FItems.begin() + Index); }
    void Clear() { FItems.clear(); }
    void Assign(const TStringList& Source) { FItems = Source.FItems; }
    // The lines joined with "\n" after each; setting splits at "\n", "\r\n" or "\r".
    std::string Text() const;
    void SetText(const std::string& Value);
    const std::vector<std::string>& Items() const { return FItems; }

private:
    std::vector<std::string> FItems;
};

} // namespace tk
