// Published properties: what a class shows to the form writer and reader.
//
// Each class declares its published properties once, in one table, in declaration order;
// a class's full list is its base's list followed by its own. A form class (the root of a
// stored form) also declares its published methods, which event properties are bound to by
// name, and its published fields, which the reader points at the components it creates.
//
//     tk::DeclareClass<TLayoutBox, tk::TScrollBox>("TLayoutBox")
//         .Creatable()
//         .Integer("LeftMargin", &TLayoutBox::LeftMargin, &TLayoutBox::SetLeftMargin, 10)
//         .Event("OnWordClick", &TLayoutBox::OnWordClick)
//         .Boolean("ClickEnable", &TLayoutBox::ClickEnable, &TLayoutBox::SetClickEnable, false);
//
//     tk::DeclareClass<TForm1, tk::TForm>("TForm1")
//         .Creatable()
//         .Field("LayoutBox1", &TForm1::LayoutBox1)
//         .Method("Button2Click", &TForm1::Button2Click);
//
// A property given a declared default is left out of a stored form while its value equals
// that default; one declared without a default is always stored. Reading sets each property
// through its writer, so write rules hold as a form loads.
#pragma once

#include "ColorNames.h"
#include "Component.h"
#include "EventSlot.h"
#include "Exceptions.h"
#include "FormTree.h"
#include "Graphics.h"
#include "Set.h"
#include "StringList.h"

#include <any>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace tk {

enum class TPropKind {
    pkInteger, // stored as an integer
    pkBoolean, // True or False
    pkColor,   // a colour name (clRed, clBtnFace) where there is one, otherwise an integer
    pkText,    // a string
    pkEnum,    // one of the enumerator names
    pkSet,     // a set of enumerator names
    pkFont,    // nested: Font.Color, Font.Height, Font.Name, Font.Pitch, Font.Style
    pkStrings, // a string list, stored as Name.Strings = ( ... )
    pkEvent,   // the name of a published method of the form's root class
};

// One published property. Accessors take the object as TObject and cast it to the declaring
// class; the streaming code only hands them objects of that class or a descendant.
struct TPropInfo {
    std::string Name;
    TPropKind Kind = TPropKind::pkInteger;
    // Enumerator names by ordinal, for pkEnum and pkSet.
    std::vector<std::string> Names;
    // Absent: no declared default, stored whatever its value.
    std::optional<TFormValue> Default;
    // A base's property given another default by a descendant: it takes the base's place.
    bool Redeclared = false;
    // A further condition for storing the property at all; empty means always.
    std::function<bool(const TObject&)> StoredWhen;

    // Every kind but pkFont. An event reads as the identifier of its method, or as no value
    // when it is unassigned or holds a handler that is no published method.
    std::function<TFormValue(const TObject&)> Get;
    // Every kind but pkFont and pkEvent. The value has been checked against the kind.
    std::function<void(TObject&, const TFormValue&)> Set;

    // pkEvent: the handler's std::function type, and the handler itself as a std::any of it.
    std::type_index EventType = typeid(void);
    std::function<std::any(const TObject&)> GetHandler;
    std::function<void(TObject&, const std::any&)> SetHandler;

    // pkFont.
    std::function<TFont(const TObject&)> GetFont;
    std::function<void(TObject&, const TFont&)> SetFont;

    // The name under which a form stores the property ("Lines.Strings" for string lists).
    std::string StoredName() const;
    // Whether an object's value goes into a stored form: the further condition holds and the
    // value differs from the declared default. Not for pkFont, whose parts decide each.
    bool IsStored(const TObject& Object) const;
};

// A part of a font property, stored as "Font.<Name>".
struct TFontPropInfo {
    std::string Name;
    TPropKind Kind;
    std::vector<std::string> Names;
    std::optional<TFormValue> Default;
    TFormValue (*Get)(const TFont&);
    void (*Set)(TFont&, const TFormValue&);
};
// Color, Height, Name, Pitch, Style: every part but Pitch is stored whenever the font is.
const std::vector<TFontPropInfo>& FontProperties();

// Checks a value against a kind; returns what was expected ("an integer", "one of fpDefault,
// fpVariable, fpFixed") or an empty text when it fits. Events are checked by the reader.
std::string CheckPropValue(TPropKind Kind, const std::vector<std::string>& Names,
                           const TFormValue& Value);

// A value of Kind written as a person types it on a command line: an integer in decimal or
// "$" hexadecimal, True or False (or 1 and 0), a colour by name (clRed) or number, an
// enumerator by name, a text as it stands. Raises EConvertError with what the kind expects
// ("an integer") as its message; a font, a string list or an event cannot be written so.
TFormValue PropValueFromText(TPropKind Kind, const std::vector<std::string>& Names,
                             const std::string& Text);

// A colour as a stored value: its name where it has one, otherwise the integer.
TFormValue ColorValue(TColor Color);

// A set as a stored value, its elements in ordinal order, and back.
TFormValue SetToValue(std::uint32_t Bits, const std::vector<std::string>& Names);
std::uint32_t ValueToSetBits(const TFormValue& Value, const std::vector<std::string>& Names);

// A handler bound to a published method of a form's root. It remembers the method's name,
// so that the form writer can store the event as that name again.
template <typename F> struct TMethodCall;
template <typename... Args> struct TMethodCall<std::function<void(Args...)>> {
    std::string Name;
    std::function<void(Args...)> Call;
    void operator()(Args... A) const { Call(std::forward<Args>(A)...); }
};

// The name of the published method that a handler is bound to, or empty.
template <typename F> std::string MethodNameOf(const F& Handler) {
    const auto* call = Handler.template target<TMethodCall<F>>();
    return call ? call->Name : std::string();
}

template <typename F> std::string MethodNameOf(const TEventSlot<F>& Slot) {
    return Slot.Target() ? MethodNameOf<F>(*Slot.Target()) : std::string();
}

struct TMethodInfo {
    std::string Name;
    // The std::function type of the events it fits.
    std::type_index Type = typeid(void);
    // The method bound to a root object, as a std::any holding that std::function.
    std::function<std::any(TComponent& Root)> Bind;
};

struct TFieldInfo {
    std::string Name;
    // The class the field points to: a component stored under this name must be one.
    std::type_index Type = typeid(void);
    std::function<void(TComponent& Root, TComponent* Value)> Bind;
};

class TClassInfo {
public:
    TClassInfo(std::string Name, std::type_index Type, const TClassInfo* Base)
        : FName(std::move(Name)), FType(Type), FBase(Base) {}

    const std::string& Name() const { return FName; }
    std::type_index Type() const { return FType; }
    const TClassInfo* Base() const { return FBase; }
    bool InheritsFrom(const TClassInfo* Other) const;
    bool InheritsFrom(std::type_index Other) const;

    // Whether the reader may create it by name; Create makes one with the given owner.
    bool Creatable() const { return static_cast<bool>(FCreate); }
    TComponent* Create(TComponent* Owner) const { return FCreate(Owner); }

    const std::vector<TPropInfo>& OwnProperties() const { return FProperties; }
    // The base's properties first, then the class's own.
    std::vector<const TPropInfo*> Properties() const;
    // Names are compared without regard to case, as everywhere in a stored form.
    const TPropInfo* FindProperty(std::string_view Name) const;
    const TMethodInfo* FindMethod(std::string_view Name) const;
    const TFieldInfo* FindField(std::string_view Name) const;

    // For DeclareClass.
    std::vector<TPropInfo>& MutableProperties() { return FProperties; }
    std::vector<TMethodInfo>& MutableMethods() { return FMethods; }
    std::vector<TFieldInfo>& MutableFields() { return FFields; }
    void SetCreate(std::function<TComponent*(TComponent*)> Create) { FCreate = std::move(Create); }

private:
    std::string FName;
    std::type_index FType;
    const TClassInfo* FBase;
    std::function<TComponent*(TComponent*)> FCreate;
    std::vector<TPropInfo> FProperties;
    std::vector<TMethodInfo> FMethods;
    std::vector<TFieldInfo> FFields;
};

// The toolkit's own classes are declared on first use of the registry; other libraries call
// their own registration function (layout::RegisterLayoutClasses) before reading a form.
const TClassInfo* FindClassInfo(std::string_view Name);
const TClassInfo* FindClassInfo(std::type_index Type);
// The class an object says it is (its ClassName), or null when that is not declared.
const TClassInfo* ClassInfoOf(const TObject& Object);

// The published method Name of Root's class as a handler of type F, for code that assigns an
// event by hand and wants a stored form to name it; raises EInvalidOperation when the class
// has no published method of that name and type.
template <typename F> F MethodHandler(TComponent& Root, std::string_view Name) {
    const TClassInfo* info = ClassInfoOf(Root);
    const TMethodInfo* m = info ? info->FindMethod(Name) : nullptr;
    if (!m || m->Type != std::type_index(typeid(F)))
        throw EInvalidOperation(std::string(Root.ClassName()) + " has no published method " +
                                std::string(Name) + " of this type");
    return std::any_cast<F>(m->Bind(Root));
}

// Adds a class to the registry; raises EInvalidOperation for a name or type declared before,
// or a base that is not declared. Base is void only for TComponent.
TClassInfo& NewClassInfo(std::string Name, std::type_index Type, std::type_index Base);
// Declares the toolkit's classes; safe to call more than once.
void RegisterToolkitClasses();

namespace detail {
template <typename C> const C& As(const TObject& Object) {
    const auto* c = dynamic_cast<const C*>(&Object);
    if (!c)
        throw EInvalidOperation(std::string("a published property of another class was used on ") +
                                Object.ClassName());
    return *c;
}
template <typename C> C& As(TObject& Object) {
    return const_cast<C&>(As<C>(static_cast<const TObject&>(Object)));
}
} // namespace detail

// The declarations of one class, chained. Getters and setters are anything std::invoke takes
// with the object first: member function pointers (of the class or a base) or lambdas.
template <typename C> class TClassDecl {
public:
    explicit TClassDecl(TClassInfo& Info) : FInfo(Info) {}

    // The reader may create the class by name, as new C(Owner).
    TClassDecl& Creatable() {
        FInfo.SetCreate([](TComponent* Owner) -> TComponent* { return new C(Owner); });
        return *this;
    }

    template <typename G, typename S>
    TClassDecl& Integer(std::string Name, G Getter, S Setter, std::optional<int> Default = {}) {
        TPropInfo& p = Add(std::move(Name), TPropKind::pkInteger);
        if (Default)
            p.Default = TFormValue::Int(*Default);
        p.Get = [Getter](const TObject& o) {
            return TFormValue::Int(
                static_cast<std::int32_t>(std::invoke(Getter, detail::As<C>(o))));
        };
        p.Set = [Setter](TObject& o, const TFormValue& v) {
            std::invoke(Setter, detail::As<C>(o), static_cast<int>(v.Integer));
        };
        return *this;
    }

    template <typename G, typename S>
    TClassDecl& Boolean(std::string Name, G Getter, S Setter, std::optional<bool> Default = {}) {
        TPropInfo& p = Add(std::move(Name), TPropKind::pkBoolean);
        if (Default)
            p.Default = TFormValue::Bool(*Default);
        p.Get = [Getter](const TObject& o) {
            return TFormValue::Bool(static_cast<bool>(std::invoke(Getter, detail::As<C>(o))));
        };
        p.Set = [Setter](TObject& o, const TFormValue& v) {
            std::invoke(Setter, detail::As<C>(o), v.Boolean);
        };
        return *this;
    }

    template <typename G, typename S>
    TClassDecl& Color(std::string Name, G Getter, S Setter, std::optional<TColor> Default = {}) {
        TPropInfo& p = Add(std::move(Name), TPropKind::pkColor);
        if (Default)
            p.Default = ColorValue(*Default);
        p.Get = [Getter](const TObject& o) {
            return ColorValue(static_cast<TColor>(std::invoke(Getter, detail::As<C>(o))));
        };
        p.Set = [Setter](TObject& o, const TFormValue& v) {
            TColor c = v.Integer;
            if (v.Kind == TFormValue::TKind::Ident)
                IdentToColor(v.Text, c);
            std::invoke(Setter, detail::As<C>(o), c);
        };
        return *this;
    }

    template <typename G, typename S>
    TClassDecl& Text(std::string Name, G Getter, S Setter,
                     std::optional<std::string> Default = {}) {
        TPropInfo& p = Add(std::move(Name), TPropKind::pkText);
        if (Default)
            p.Default = TFormValue::Str(*Default);
        p.Get = [Getter](const TObject& o) {
            return TFormValue::Str(std::string(std::invoke(Getter, detail::As<C>(o))));
        };
        p.Set = [Setter](TObject& o, const TFormValue& v) {
            std::invoke(Setter, detail::As<C>(o), v.Text);
        };
        return *this;
    }

    // Names lists the enumerators by ordinal.
    template <typename E, typename G, typename S>
    TClassDecl& Enum(std::string Name, G Getter, S Setter, std::vector<std::string> Names,
                     std::optional<E> Default = {}) {
        TPropInfo& p = Add(std::move(Name), TPropKind::pkEnum);
        p.Names = Names;
        if (Default)
            p.Default = TFormValue::Ident(Names.at(static_cast<std::size_t>(*Default)));
        p.Get = [Getter, Names](const TObject& o) {
            const auto e =
                static_cast<std::size_t>(static_cast<E>(std::invoke(Getter, detail::As<C>(o))));
            return e < Names.size() ? TFormValue::Ident(Names[e])
                                    : TFormValue::Int(static_cast<std::int32_t>(e));
        };
        p.Set = [Setter, Names](TObject& o, const TFormValue& v) {
            for (std::size_t i = 0; i < Names.size(); ++i)
                if (SameIdentText(Names[i], v.Text))
                    std::invoke(Setter, detail::As<C>(o), static_cast<E>(i));
        };
        return *this;
    }

    template <typename E, typename G, typename S>
    TClassDecl& Set(std::string Name, G Getter, S Setter, std::vector<std::string> Names,
                    std::optional<TSet<E>> Default = {}) {
        TPropInfo& p = Add(std::move(Name), TPropKind::pkSet);
        p.Names = Names;
        if (Default)
            p.Default = SetToValue(Default->Bits(), Names);
        p.Get = [Getter, Names](const TObject& o) {
            return SetToValue(TSet<E>(std::invoke(Getter, detail::As<C>(o))).Bits(), Names);
        };
        p.Set = [Setter, Names](TObject& o, const TFormValue& v) {
            std::invoke(Setter, detail::As<C>(o), TSet<E>::FromBits(ValueToSetBits(v, Names)));
        };
        return *this;
    }

    // Stored, part by part, whenever StoredWhen allows (a control stores its font only while
    // it does not take its parent's).
    template <typename G, typename S> TClassDecl& Font(std::string Name, G Getter, S Setter) {
        TPropInfo& p = Add(std::move(Name), TPropKind::pkFont);
        p.GetFont = [Getter](const TObject& o) {
            return TFont(std::invoke(Getter, detail::As<C>(o)));
        };
        p.SetFont = [Setter](TObject& o, const TFont& f) {
            std::invoke(Setter, detail::As<C>(o), f);
        };
        return *this;
    }

    // Access gives the string list itself (const for reading); reading a form replaces its
    // lines. Stored while the list has lines.
    template <typename A> TClassDecl& Strings(std::string Name, A Access) {
        TPropInfo& p = Add(std::move(Name), TPropKind::pkStrings);
        p.Default = TFormValue::ListOf({});
        p.Get = [Access](const TObject& o) {
            std::vector<TFormValue> items;
            for (const auto& line : std::invoke(Access, detail::As<C>(o)).Items())
                items.push_back(TFormValue::Str(line));
            return TFormValue::ListOf(std::move(items));
        };
        p.Set = [Access](TObject& o, const TFormValue& v) {
            TStringList lines;
            for (const auto& item : v.Items)
                lines.Add(item.Text);
            std::invoke(Access, detail::As<C>(o)).Assign(lines);
        };
        return *this;
    }

    // An event: a TEventSlot member, four bytes until a handler is set. Stored as the name of
    // the published method it is bound to; unassigned, or holding a handler set in code, it is
    // left out.
    template <typename F, typename Owner>
    TClassDecl& Event(std::string Name, TEventSlot<F> Owner::*Member) {
        static_assert(std::is_base_of_v<Owner, C>);
        TPropInfo& p = Add(std::move(Name), TPropKind::pkEvent);
        p.EventType = typeid(F);
        p.Get = [Member](const TObject& o) {
            const std::string name = MethodNameOf(detail::As<C>(o).*Member);
            return name.empty() ? TFormValue() : TFormValue::Ident(name);
        };
        p.GetHandler = [Member](const TObject& o) {
            return std::any((detail::As<C>(o).*Member).Get());
        };
        p.SetHandler = [Member](TObject& o, const std::any& h) {
            detail::As<C>(o).*Member = std::any_cast<const F&>(h);
        };
        return *this;
    }

    // Gives a property of a base class another declared default for this class and its
    // descendants (a memo is white where a control is button-coloured); it keeps its place
    // in the list. Raises EInvalidOperation when no base declares the property.
    TClassDecl& Default(std::string_view Name, TFormValue Value) {
        const TPropInfo* base = FInfo.Base() ? FInfo.Base()->FindProperty(Name) : nullptr;
        if (!base || base->Kind == TPropKind::pkFont || base->Kind == TPropKind::pkEvent)
            throw EInvalidOperation("no base of " + FInfo.Name() + " has a property " +
                                    std::string(Name) + " with a default");
        TPropInfo p = *base;
        p.Default = std::move(Value);
        p.Redeclared = true;
        FInfo.MutableProperties().push_back(std::move(p));
        return *this;
    }

    // A further condition for storing the property declared last.
    template <typename P> TClassDecl& StoredWhen(P Predicate) {
        FInfo.MutableProperties().back().StoredWhen = [Predicate](const TObject& o) {
            return static_cast<bool>(std::invoke(Predicate, detail::As<C>(o)));
        };
        return *this;
    }

    // A published method of a form class, for event properties of its form to name.
    template <typename... Args> TClassDecl& Method(std::string Name, void (C::*Member)(Args...)) {
        using F = std::function<void(Args...)>;
        TMethodInfo m;
        m.Name = Name;
        m.Type = typeid(F);
        m.Bind = [Name, Member](TComponent& Root) {
            // The handler does nothing once the root is gone.
            TComponentRef<C> root(&detail::As<C>(Root));
            return std::any(F(TMethodCall<F>{Name, [root, Member](Args... A) {
                                                 if (C* r = root.Get())
                                                     (r->*Member)(std::forward<Args>(A)...);
                                             }}));
        };
        FInfo.MutableMethods().push_back(std::move(m));
        return *this;
    }

    // A published field of a form class: after a form is read it points to the component
    // of that name, which must be a T.
    template <typename T, typename Owner> TClassDecl& Field(std::string Name, T* Owner::*Member) {
        static_assert(std::is_base_of_v<Owner, C> && std::is_base_of_v<TComponent, T>);
        TFieldInfo f;
        f.Name = std::move(Name);
        f.Type = typeid(T);
        f.Bind = [Member](TComponent& Root, TComponent* Value) {
            detail::As<C>(Root).*Member = dynamic_cast<T*>(Value);
        };
        FInfo.MutableFields().push_back(std::move(f));
        return *this;
    }

    TClassInfo& Info() { return FInfo; }

private:
    TPropInfo& Add(std::string Name, TPropKind Kind) {
        if (!IsFormIdent(Name))
            throw EInvalidOperation("a published property needs an identifier as its name");
        TPropInfo p;
        p.Name = std::move(Name);
        p.Kind = Kind;
        FInfo.MutableProperties().push_back(std::move(p));
        return FInfo.MutableProperties().back();
    }

    TClassInfo& FInfo;
};

// Declares class C, named Name, whose published properties follow those of Base (declared
// before). Returns the declaration to chain the class's table onto.
template <typename C, typename Base> TClassDecl<C> DeclareClass(std::string Name) {
    static_assert(std::is_base_of_v<TComponent, C>);
    if constexpr (std::is_void_v<Base>)
        return TClassDecl<C>(NewClassInfo(std::move(Name), typeid(C), typeid(void)));
    else {
        static_assert(std::is_base_of_v<Base, C>);
        return TClassDecl<C>(NewClassInfo(std::move(Name), typeid(C), typeid(Base)));
    }
}

} // namespace tk
