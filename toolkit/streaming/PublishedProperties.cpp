/*
 * Converts between the program's property values and TFormValue, and checks a value against a
 * property kind. SetToValue and ValueToSetBits map set bits to names by index. PropValueFromText
 * turns edited text into a value and then validates it through CheckPropValue. TPropInfo::IsStored
 * decides whether a property is written, and FontProperties lists the parts of a font stored under
 * Font. TClassInfo lookups walk the FBase chain from a class to its bases. NewClassInfo and
 * FindClassInfo call RegisterToolkitClasses first, so the toolkit's classes are always declared
 * before any lookup or new declaration.
 */
#include <LayoutBox/PublishedProperties.h>

#include <LayoutBox/Conversions.h>

#include <memory>

namespace tk {

// ---------------------------------------------------------------- names and values

TFormValue SetToValue(std::uint32_t Bits, const std::vector<std::string>& Names) {
    std::vector<std::string> elements;
    // Bit i stands for Names[i], for at most 32 names, and bits past the last name are dropped.
    // For example, Bits 5 with names {a, b, c} gives [a, c].
    for (std::size_t i = 0; i < Names.size() && i < 32; ++i)
        if (Bits & (std::uint32_t(1) << i))
            elements.push_back(Names[i]);
    return TFormValue::SetOf(std::move(elements));
}

std::uint32_t ValueToSetBits(const TFormValue& Value, const std::vector<std::string>& Names) {
    std::uint32_t bits = 0;
    // Reads Elements whatever the Kind is, and element names not in Names add no bit. For example,
    // [c, a] with names {a, b, c} gives 5.
    for (const auto& e : Value.Elements)
        for (std::size_t i = 0; i < Names.size() && i < 32; ++i)
            if (SameIdentText(Names[i], e))
                bits |= std::uint32_t(1) << i;
    return bits;
}

namespace {
std::string JoinNames(const std::vector<std::string>& Names) {
    std::string s;
    for (const auto& n : Names) {
        if (!s.empty())
            s += ", ";
        s += n;
    }
    return s;
}

bool IsOneOf(const std::string& Name, const std::vector<std::string>& Names) {
    for (const auto& n : Names)
        if (SameIdentText(n, Name))
            return true;
    return false;
}
} // namespace

TFormValue PropValueFromText(TPropKind Kind, const std::vector<std::string>& Names,
                             const std::string& Text) {
    // The value starts as a string, which is what pkText keeps. For pkBoolean, text other than
    // True, False, 1 or 0 also stays a string, so the check below rejects it with "True or False".
    TFormValue value = TFormValue::Str(Text);
    switch (Kind) {
    case TPropKind::pkInteger:
    case TPropKind::pkColor:
        try {
            // "12" becomes Int 12, and "clRed" becomes Ident clRed. For pkColor, CheckPropValue
            // then accepts an identifier only if IdentToColor knows it. For pkInteger, any
            // identifier is rejected.
            value = TFormValue::Int(StrToInt(Text));
        } catch (const EConvertError&) {
            value = TFormValue::Ident(Text);
        }
        break;
    case TPropKind::pkBoolean:
        if (SameIdentText(Text, "True") || Text == "1")
            value = TFormValue::Bool(true);
        else if (SameIdentText(Text, "False") || Text == "0")
            value = TFormValue::Bool(false);
        break;
    case TPropKind::pkEnum:
        value = TFormValue::Ident(Text);
        break;
    case TPropKind::pkText:
        break;
    case TPropKind::pkSet:
    case TPropKind::pkFont:
    case TPropKind::pkStrings:
    case TPropKind::pkEvent:
        throw EConvertError("a value that cannot be written as text");
    }
    // The check's non-empty answer describes what was expected and becomes the EConvertError
    // message.
    const std::string expected = CheckPropValue(Kind, Names, value);
    if (!expected.empty())
        throw EConvertError(expected);
    return value;
}

TFormValue ColorValue(TColor Color) {
    std::string name;
    // A colour with a name is stored by that name, and any other colour as its integer value.
    return ColorToIdent(Color, name) ? TFormValue::Ident(name) : TFormValue::Int(Color);
}

std::string CheckPropValue(TPropKind Kind, const std::vector<std::string>& Names,
                           const TFormValue& Value) {
    using K = TFormValue::TKind;
    // Returns "" when the value fits the kind, or otherwise a phrase naming what was expected.
    // Empty sets and empty lists are accepted, and pkFont always fails, since a font is stored
    // only through its parts.
    switch (Kind) {
    case TPropKind::pkInteger:
        return Value.Kind == K::Integer ? "" : "an integer";
    case TPropKind::pkBoolean:
        return Value.Kind == K::Boolean ? "" : "True or False";
    case TPropKind::pkColor: {
        TColor c;
        if (Value.Kind == K::Integer || (Value.Kind == K::Ident && IdentToColor(Value.Text, c)))
            return "";
        return "a colour (an integer or a name such as clRed)";
    }
    case TPropKind::pkText:
        return Value.Kind == K::String ? "" : "a string";
    case TPropKind::pkEnum:
        if (Value.Kind == K::Ident && IsOneOf(Value.Text, Names))
            return "";
        return "one of " + JoinNames(Names);
    case TPropKind::pkSet:
        if (Value.Kind == K::Set) {
            bool known = true;
            for (const auto& e : Value.Elements)
                known = known && IsOneOf(e, Names);
            if (known)
                return "";
        }
        return "a set of " + JoinNames(Names);
    case TPropKind::pkStrings:
        if (Value.Kind == K::List) {
            bool strings = true;
            for (const auto& item : Value.Items)
                strings = strings && item.Kind == K::String;
            if (strings)
                return "";
        }
        return "a list of strings";
    case TPropKind::pkEvent:
        return Value.Kind == K::Ident ? "" : "a method name";
    case TPropKind::pkFont:
        return "the parts of a font (such as Font.Name)";
    }
    return "a value";
}

// ---------------------------------------------------------------- properties

std::string TPropInfo::StoredName() const {
    // A strings list is stored under Name plus ".Strings", such as Lines.Strings, which the reader
    // accepts as a dotted property name.
    return Kind == TPropKind::pkStrings ? Name + ".Strings" : Name;
}

bool TPropInfo::IsStored(const TObject& Object) const {
    // The tests run in order: the StoredWhen condition, a getter being present, the value not
    // being None, and the value differing from the default. For example, Tag is 0 by default, so a
    // Tag of 0 is not written.
    if (StoredWhen && !StoredWhen(Object))
        return false;
    if (!Get)
        return false;
    const TFormValue v = Get(Object);
    if (v.Kind == TFormValue::TKind::None)
        return false;
    return !(Default && v == *Default);
}

const std::vector<TFontPropInfo>& FontProperties() {
    // The list is built once, on the first call, and the same vector is returned after that.
    static const std::vector<TFontPropInfo> props = [] {
        std::vector<TFontPropInfo> p;
        p.push_back({"Color",
                     TPropKind::pkColor,
                     {},
                     std::nullopt,
                     [](const TFont& f) { return ColorValue(f.Color()); },
                     [](TFont& f, const TFormValue& v) {
                         // v.Integer is taken first, and for a colour name IdentToColor overwrites
                         // it; the result of IdentToColor is not checked.
                         TColor c = v.Integer;
                         if (v.Kind == TFormValue::TKind::Ident)
                             IdentToColor(v.Text, c);
                         f.SetColor(c);
                     }});
        p.push_back({"Height",
                     TPropKind::pkInteger,
                     {},
                     std::nullopt,
                     [](const TFont& f) { return TFormValue::Int(f.Height()); },
                     [](TFont& f, const TFormValue& v) { f.SetHeight(v.Integer); }});
        p.push_back({"Name",
                     TPropKind::pkText,
                     {},
                     std::nullopt,
                     [](const TFont& f) { return TFormValue::Str(f.Name()); },
                     [](TFont& f, const TFormValue& v) { f.SetName(v.Text); }});
        // pitches is static so the lambdas can use it without capturing it. The index of each name
        // is the TFontPitch value, so at() throws for a pitch past the third.
        static const std::vector<std::string> pitches = {"fpDefault", "fpVariable", "fpFixed"};
        p.push_back({"Pitch", TPropKind::pkEnum, pitches, TFormValue::Ident("fpDefault"),
                     [](const TFont& f) {
                         return TFormValue::Ident(pitches.at(static_cast<std::size_t>(f.Pitch())));
                     },
                     [](TFont& f, const TFormValue& v) {
                         // The name is matched with SameIdentText, and a name that matches none
                         // leaves the pitch as it was.
                         for (std::size_t i = 0; i < pitches.size(); ++i)
                             if (SameIdentText(pitches[i], v.Text))
                                 f.SetPitch(static_cast<TFontPitch>(i));
                     }});
        static const std::vector<std::string> styles = {"fsBold", "fsItalic", "fsUnderline",
                                                        "fsStrikeOut"};
        // The order of styles gives the bit of each style: fsBold is bit 0 and fsStrikeOut is bit
        // 3.
        p.push_back({"Style", TPropKind::pkSet, styles, std::nullopt,
                     [](const TFont& f) { return SetToValue(f.Style().Bits(), styles); },
                     [](TFont& f, const TFormValue& v) {
                         f.SetStyle(TFontStyles::FromBits(ValueToSetBits(v, styles)));
                     }});
        return p;
    }();
    return props;
}

// ---------------------------------------------------------------- classes

bool TClassInfo::InheritsFrom(const TClassInfo* Other) const {
    // A class counts as inheriting from itself, because the walk starts at this.
    for (const TClassInfo* c = this; c; c = c->FBase)
        if (c == Other)
            return true;
    return false;
}

bool TClassInfo::InheritsFrom(std::type_index Other) const {
    for (const TClassInfo* c = this; c; c = c->FBase)
        if (c->FType == Other)
            return true;
    return false;
}

std::vector<const TPropInfo*> TClassInfo::Properties() const {
    // The base class's list comes first, recursively. A redeclared property takes the slot of the
    // base property with the same name, so the order stays as declared in the base. A new property
    // is appended.
    std::vector<const TPropInfo*> all =
        FBase ? FBase->Properties() : std::vector<const TPropInfo*>{};
    for (const auto& p : FProperties) {
        if (p.Redeclared)
            for (auto& q : all)
                if (SameIdentText(q->Name, p.Name)) {
                    q = &p;
                    break;
                }
        if (!p.Redeclared)
            all.push_back(&p);
    }
    return all;
}

const TPropInfo* TClassInfo::FindProperty(std::string_view Name) const {
    // The class's own entries are searched before its bases', so a redeclared property is found
    // before the one it replaces.
    for (const TClassInfo* c = this; c; c = c->FBase)
        for (const auto& p : c->FProperties)
            if (SameIdentText(p.Name, Name))
                return &p;
    return nullptr;
}

const TMethodInfo* TClassInfo::FindMethod(std::string_view Name) const {
    for (const TClassInfo* c = this; c; c = c->FBase)
        for (const auto& m : c->FMethods)
            if (SameIdentText(m.Name, Name))
                return &m;
    return nullptr;
}

const TFieldInfo* TClassInfo::FindField(std::string_view Name) const {
    for (const TClassInfo* c = this; c; c = c->FBase)
        for (const auto& f : c->FFields)
            if (SameIdentText(f.Name, Name))
                return &f;
    return nullptr;
}

namespace {
// Declared once at start-up and never changed after; a few dozen classes, searched in order.
std::vector<std::unique_ptr<TClassInfo>>& Registry() {
    // The entries are unique_ptrs, so the TClassInfo pointers handed out stay valid when the
    // vector grows.
    static std::vector<std::unique_ptr<TClassInfo>> classes;
    return classes;
}

// Unlike FindClassInfo, Lookup does not call RegisterToolkitClasses, so NewClassInfo can use it
// while the toolkit's classes are still being declared.
const TClassInfo* Lookup(std::type_index Type) {
    for (const auto& c : Registry())
        if (c->Type() == Type)
            return c.get();
    return nullptr;
}
} // namespace

TClassInfo& NewClassInfo(std::string Name, std::type_index Type, std::type_index Base) {
    // Runs the toolkit's declarations first, so a program's class declared before any lookup still
    // comes after them. The started flag in RegisterToolkitClasses stops the re-entry from
    // repeating.
    RegisterToolkitClasses();
    if (!IsFormIdent(Name))
        throw EInvalidOperation("a class needs an identifier as its name");
    for (const auto& c : Registry())
        if (SameIdentText(c->Name(), Name) || c->Type() == Type)
            throw EInvalidOperation("the class " + Name + " is declared already");
    const TClassInfo* base = nullptr;
    // typeid(void) marks a class with no base. Any other base must already be declared, so base
    // classes are declared first.
    if (Base != typeid(void)) {
        base = Lookup(Base);
        if (!base)
            throw EInvalidOperation("the base class of " + Name + " is not declared");
    }
    Registry().push_back(std::make_unique<TClassInfo>(std::move(Name), Type, base));
    // The reference stays valid for as long as the registry lives, since the object is held by its
    // unique_ptr.
    return *Registry().back();
}

const TClassInfo* FindClassInfo(std::string_view Name) {
    RegisterToolkitClasses();
    for (const auto& c : Registry())
        if (SameIdentText(c->Name(), Name))
            return c.get();
    return nullptr;
}

const TClassInfo* FindClassInfo(std::type_index Type) {
    RegisterToolkitClasses();
    return Lookup(Type);
}

const TClassInfo* ClassInfoOf(const TObject& Object) {
    // Goes by the object's runtime class name and returns null when no class of that name is
    // declared.
    return FindClassInfo(std::string_view(Object.ClassName()));
}

} // namespace tk
