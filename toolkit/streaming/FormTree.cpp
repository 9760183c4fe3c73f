// Values of a stored form and the rules for its names; the two encodings are in
// FormBinary.cpp and FormText.cpp.

#include "FormSyntax.h"
#include <LayoutBox/FormTree.h>

#include <LayoutBox/TextUtil.h>

namespace tk {

using namespace formsyntax;

// ---------------------------------------------------------------- values

TFormValue TFormValue::Int(std::int32_t Value) {
    // Each factory starts from a default TFormValue and sets Kind together with its one matching
    // field; the other fields keep their defaults.
    TFormValue v;
    v.Kind = TKind::Integer;
    v.Integer = Value;
    return v;
}

TFormValue TFormValue::Str(std::string Value) {
    TFormValue v;
    v.Kind = TKind::String;
    v.Text = std::move(Value);
    return v;
}

TFormValue TFormValue::Ident(std::string Value) {
    TFormValue v;
    v.Kind = TKind::Ident;
    v.Text = std::move(Value);
    return v;
}

TFormValue TFormValue::Bool(bool Value) {
    TFormValue v;
    v.Kind = TKind::Boolean;
    v.Boolean = Value;
    return v;
}

TFormValue TFormValue::SetOf(std::vector<std::string> Elements) {
    TFormValue v;
    v.Kind = TKind::Set;
    v.Elements = std::move(Elements);
    return v;
}

TFormValue TFormValue::ListOf(std::vector<TFormValue> Items) {
    TFormValue v;
    v.Kind = TKind::List;
    v.Items = std::move(Items);
    return v;
}

// Only the field that belongs to the kind is compared. Sets compare element by element in order,
// so [a, b] differs from [b, a]. Lists compare item by item through this same operator.
bool TFormValue::operator==(const TFormValue& Other) const {
    if (Kind != Other.Kind)
        return false;
    switch (Kind) {
    case TKind::None:
        return true;
    case TKind::Integer:
        return Integer == Other.Integer;
    case TKind::String:
    case TKind::Ident:
        return Text == Other.Text;
    case TKind::Boolean:
        return Boolean == Other.Boolean;
    case TKind::Set:
        return Elements == Other.Elements;
    case TKind::List:
        return Items == Other.Items;
    }
    return false;
}

// Used in messages. The contents of a string are not shown.
std::string TFormValue::Describe() const {
    switch (Kind) {
    case TKind::None:
        return "no value";
    case TKind::Integer:
        return "the integer " + std::to_string(Integer);
    case TKind::String:
        return "a string";
    case TKind::Ident:
        return "the identifier " + Text;
    case TKind::Boolean:
        return Boolean ? "True" : "False";
    case TKind::Set:
        return "a set";
    case TKind::List:
        return "a list";
    }
    return "a value";
}

std::string FormPosition(TFormSource Source, std::size_t Pos) {
    return (Source == TFormSource::Binary ? " at byte " : " at line ") + std::to_string(Pos);
}

// ---------------------------------------------------------------- names

bool SameIdentText(std::string_view A, std::string_view B) {
    return textutil::SameTextUpper(A, B);
}

// The first character must pass IsIdentStart and every character IsIdentChar. Dots are refused,
// and the empty string is false.
bool IsFormIdent(std::string_view S) {
    if (S.empty() || !IsIdentStart(S[0]))
        return false;
    for (char c : S)
        if (!IsIdentChar(c))
            return false;
    return true;
}

bool IsFormPropertyName(std::string_view S) {
    // The name is split at each dot, and every piece must be an identifier. "Font.Name" passes,
    // while "Font." and ".Name" fail on their empty piece. When no dot is left, substr(start,
    // npos) takes the rest of the string.
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = S.find('.', start);
        if (!IsFormIdent(S.substr(start, dot == std::string_view::npos ? dot : dot - start)))
            return false;
        if (dot == std::string_view::npos)
            return true;
        start = dot + 1;
    }
}

} // namespace tk
