// A memo: a windowed control for editing several lines of plain text.
#pragma once

#include "Controls.h"
#include "StringList.h"

#include <string>
#include <vector>

namespace tk {

class TMemo;

// The lines of a memo: a view of the editor's text, read and written through it, so what the
// user typed is what the lines hold. Every line of the text ends with a line break; a last
// line with nothing on it (the text ends with a break, or is empty) is not counted.
class TMemoStrings {
public:
    explicit TMemoStrings(TMemo& Memo) : FMemo(Memo) {}
    TMemoStrings(const TMemoStrings&) = delete;
    TMemoStrings& operator=(const TMemoStrings&) = delete;

    int Count() const;
    std::string Strings(int Index) const;
    void SetStrings(int Index, const std::string& Value);
    int Add(const std::string& S);
    void Insert(int Index, const std::string& S);
    void Delete(int Index);
    void Clear();
    void Assign(const TStringList& Source);
    // Every line, in order.
    const std::vector<std::string>& Items() const { return Read(); }
    // The lines joined with "\n" after each; setting splits at "\n", "\r\n" or "\r".
    std::string Text() const;
    void SetText(const std::string& Value);

private:
    const std::vector<std::string>& Read() const;
    void Write(const std::vector<std::string>& Lines);

    TMemo& FMemo;
};

class TMemo : public TWinControl {
public:
    explicit TMemo(TComponent* AOwner);
    ~TMemo() override;
    const char* ClassName() const override { return "TMemo"; }

    TMemoStrings& Lines() { return FLines; }
    const TMemoStrings& Lines() const { return FLines; }

protected:
    void FontChanged() override;
    void ColorChanged() override;

private:
    friend class TMemoStrings;
    class TMemoWidget* Editor() const;

    TMemoStrings FLines{*this};
    // The editor's text split into lines, read again after every change of the text.
    mutable std::vector<std::string> FCache;
    mutable bool FCacheValid = false;
};

} // namespace tk
