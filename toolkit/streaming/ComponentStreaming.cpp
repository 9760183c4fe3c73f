// Components to stored forms and back.
//
// Index of this file
//   writing    CaptureComponent: a component, its published properties and its children as a
//              form tree; WriteComponentBinary / WriteComponentText
//   reading    TFormReader checks the whole tree first, then creates and sets; TRootSnapshot
//              puts the root back when a writer raises half-way; ReadComponent*

#include <LayoutBox/ComponentStreaming.h>

#include <LayoutBox/Controls.h>
#include <LayoutBox/Exceptions.h>
#include <LayoutBox/PublishedProperties.h>
#include <LayoutBox/TextUtil.h>

#include <any>
#include <unordered_map>
#include <unordered_set>

namespace tk {

// ---------------------------------------------------------------- writing

namespace {

using TChildMap = std::unordered_map<const TComponent*, std::vector<const TComponent*>>;

// Raises EWriteError as soon as a component's class has no declared class info, so nothing is
// formatted for a tree that cannot be stored whole.
const TClassInfo& DeclaredClassOf(const TComponent& C) {
    const TClassInfo* info = ClassInfoOf(C);
    if (!info)
        throw EWriteError(std::string("Form cannot be stored: the class ") + C.ClassName() +
                          " has no published properties declared");
    return *info;
}

// A font property is written as one entry per font part, named like "Font.Name", and each part
// equal to its default is left out. StoredWhen can drop the whole font. Every other kind is
// written only when IsStored says so, under its StoredName.
void CaptureProperties(const TComponent& C, const TClassInfo& Info, TFormObject& Out) {
    for (const TPropInfo* p : Info.Properties()) {
        if (p->Kind == TPropKind::pkFont) {
            if (p->StoredWhen && !p->StoredWhen(C))
                continue;
            const TFont font = p->GetFont(C);
            for (const auto& part : FontProperties()) {
                TFormValue v = part.Get(font);
                // A part without a Default is always written.
                if (part.Default && v == *part.Default)
                    continue;
                Out.Properties.push_back({p->Name + "." + part.Name, std::move(v), 0});
            }
        } else if (p->IsStored(C)) {
            Out.Properties.push_back({p->StoredName(), p->Get(C), 0});
        }
    }
}

// The root comes in at depth 1, and each level of children adds one. A component with no entry in
// Children is stored without children.
TFormObject CaptureObject(const TComponent& C, const TChildMap& Children, int Depth) {
    if (Depth > MaxFormDepth)
        throw EWriteError("Form cannot be stored: controls nested deeper than " +
                          std::to_string(MaxFormDepth));
    const TClassInfo& info = DeclaredClassOf(C);
    TFormObject o;
    o.ClassName = info.Name();
    o.Name = C.Name();
    CaptureProperties(C, info, o);
    auto it = Children.find(&C);
    if (it != Children.end())
        for (const TComponent* child : it->second)
            o.Children.push_back(CaptureObject(*child, Children, Depth + 1));
    return o;
}

} // namespace

TFormObject CaptureComponent(const TComponent& Root) {
    // Each component the root owns is stored once: inside the object of its parent when the
    // root owns that parent too, otherwise in the root's own list. Creation order is kept.
    std::unordered_set<const TComponent*> owned;
    // The owned set is filled first, so that the second pass can tell whether a control's parent
    // belongs to the root.
    for (int i = 0; i < Root.ComponentCount(); ++i)
        owned.insert(Root.Components(i));
    TChildMap children;
    for (int i = 0; i < Root.ComponentCount(); ++i) {
        const TComponent* c = Root.Components(i);
        const TComponent* parent = nullptr;
        if (const auto* control = dynamic_cast<const TControl*>(c))
            parent = control->Parent();
        // A component that is not a control, or that has no parent, or whose parent is not among
        // the root's components, is listed under the root. Example: the root owns Panel1 and
        // Button1, and Button1's parent is Panel1; then Children[Panel1] = {Button1} and
        // Children[Root] = {Panel1, ...}.
        children[parent && owned.count(parent) ? parent : &Root].push_back(c);
    }
    return CaptureObject(Root, children, 1);
}

// Capturing fails on undeclared classes or on nesting that is too deep. Formatting can still fail
// afterwards on names and values that the binary form cannot hold.
std::string WriteComponentBinary(const TComponent& Root) {
    return FormatFormBinary(CaptureComponent(Root));
}

std::string WriteComponentText(const TComponent& Root) {
    return FormatFormText(CaptureComponent(Root));
}

// Converts between the two stored forms through the tree alone; no component is created and no
// class is looked up.
std::string ObjectBinaryToText(std::string_view Data) {
    return FormatFormText(ParseFormBinary(Data));
}

std::string ObjectTextToBinary(std::string_view Text) {
    return FormatFormBinary(ParseFormText(Text));
}

// ---------------------------------------------------------------- reading

namespace {

// A stored property name resolved against a class: the property, and for "Font.Name" the
// part of the font.
struct TTarget {
    // Null only while unresolved; Resolve either fills it or raises.
    const TPropInfo* Prop = nullptr;
    // Set only for a dotted name on a font property; a plain name or a "X.Strings" name leaves it
    // null.
    const TFontPropInfo* FontPart = nullptr;
};

// Component names compare without regard to case.
std::string NameKey(const std::string& Name) {
    // Upper-cased, so "Button1" and "BUTTON1" count as the same name.
    return textutil::UpperText(Name);
}

// One reader per form. Check* walks the whole tree and raises on the first problem before anything
// is changed. Apply then trusts those checks, for example that every class and method lookup
// succeeds. FRootClass and FNames carry over from the checks to Apply.
class TFormReader {
public:
    explicit TFormReader(TFormSource Source) : FSource(Source) {}

    // Checks a form for reading into Root; returns the root's class.
    const TClassInfo& CheckInto(const TFormObject& Form, const TComponent& Root) {
        // The stored class must be the root's own class or one of its ancestors. A form of a base
        // class loads into a derived root, never the other way.
        const TClassInfo* stored = FindClassInfo(Form.ClassName);
        if (!stored)
            Fail(Form.Pos, "unknown class " + Form.ClassName);
        const TClassInfo* actual = ClassInfoOf(Root);
        if (!actual)
            Fail(Form.Pos, std::string("the class of the root, ") + Root.ClassName() +
                               ", has no published properties declared");
        if (!actual->InheritsFrom(stored))
            Fail(Form.Pos,
                 "a form of class " + stored->Name() + " cannot be read into a " + actual->Name());
        // Fields and event methods are looked up in the root's actual class, not in the class the
        // form names.
        FRootClass = actual;
        // Names already used by the root's components are reserved, so a child in the form that
        // repeats one fails the check instead of clashing later.
        for (int i = 0; i < Root.ComponentCount(); ++i)
            if (!Root.Components(i)->Name().empty())
                FNames.insert(NameKey(Root.Components(i)->Name()));
        CheckContents(Form, *actual);
        return *actual;
    }

    // Checks a form for reading into a new root of the form's class; returns that class.
    const TClassInfo& CheckNew(const TFormObject& Form) {
        const TClassInfo* info = FindClassInfo(Form.ClassName);
        if (!info)
            Fail(Form.Pos, "unknown class " + Form.ClassName);
        // A new root has no existing components, so FNames starts empty.
        if (!info->Creatable())
            Fail(Form.Pos, "the class " + info->Name() + " cannot be created from a form");
        FRootClass = info;
        CheckContents(Form, *info);
        return *info;
    }

    // Sets the root's name and properties and creates its components. Raises EReadError when
    // a writer or a constructor raises; Created then holds what was made so far.
    void Apply(const TFormObject& Form, TComponent& Root, const TClassInfo& Info,
               std::vector<TComponentRef<TComponent>>& Created) {
        // FRoot owns every created child and receives every event binding, so it must be set
        // before any property or child is applied.
        FRoot = &Root;
        Root.SetLoading(true);
        if (!Form.Name.empty())
            Root.SetName(Form.Name);
        ApplyProperties(Root, Info, Form);
        ApplyChildren(Root, Form, Created);
        // The root first, then the others in the order they were made.
        EndLoading(Root, Form.Pos);
        // Created and FCreatedPos are filled together in ApplyChildren, so index i gives each
        // component's stored position. Entries whose reference yields null are passed over.
        for (std::size_t i = 0; i < Created.size(); ++i)
            if (TComponent* c = Created[i].Get())
                EndLoading(*c, FCreatedPos[i]);
        // Fields last: a form that fails leaves no field pointing at a freed component.
        for (const auto& ref : Created) {
            TComponent* c = ref.Get();
            if (!c || c->Name().empty())
                continue;
            // CheckChild has already ensured that a matching field's type can hold this
            // component's class.
            if (const TFieldInfo* f = FRootClass->FindField(c->Name()))
                f->Bind(Root, c);
        }
    }

private:
    // The message begins with the form's kind and ends with the position that FormPosition renders
    // for Pos.
    [[noreturn]] void Fail(std::size_t Pos, const std::string& What) const {
        throw EReadError(
            std::string(FSource == TFormSource::Binary ? "Form stream: " : "Form text: ") + What +
            FormPosition(FSource, Pos));
    }

    // ---- checks: nothing is touched until the whole form has passed

    void CheckContents(const TFormObject& O, const TClassInfo& Info) {
        // Depth-first, with properties before children, so the error reported is the first problem
        // in stored order.
        for (const auto& p : O.Properties)
            CheckProperty(Info, p);
        for (const auto& child : O.Children)
            CheckChild(child, Info);
    }

    // A control may sit only inside a TWinControl. Other components may be nested anywhere. A
    // named child must be unique, ignoring case, among the root's components and every name seen
    // earlier in the form. An unnamed child skips both the uniqueness check and the field check.
    void CheckChild(const TFormObject& O, const TClassInfo& Enclosing) {
        const TClassInfo* info = FindClassInfo(O.ClassName);
        if (!info)
            Fail(O.Pos, "unknown class " + O.ClassName);
        if (!info->Creatable())
            Fail(O.Pos, "the class " + info->Name() + " cannot be created from a form");
        if (info->InheritsFrom(typeid(TControl)) && !Enclosing.InheritsFrom(typeid(TWinControl)))
            Fail(O.Pos, "a " + info->Name() + " cannot be placed on a " + Enclosing.Name() +
                            ", which holds no controls");
        if (!O.Name.empty()) {
            if (!FNames.insert(NameKey(O.Name)).second)
                Fail(O.Pos, "a component named " + O.Name + " already exists");
            const TFieldInfo* field = FRootClass->FindField(O.Name);
            if (field && !info->InheritsFrom(field->Type))
                Fail(O.Pos, "the field " + field->Name + " of " + FRootClass->Name() +
                                " cannot hold a " + info->Name());
        }
        CheckContents(O, *info);
    }

    // Splits at the first dot. A plain name must not be a font or strings property, because those
    // are stored only in dotted form. A dotted name must be a font property plus one of its parts,
    // or a strings property plus "Strings". Anything else, such as "A.B.C", is an unknown
    // property.
    TTarget Resolve(const TClassInfo& Info, const TFormProperty& P) const {
        const std::string_view name = P.Name;
        const std::size_t dot = name.find('.');
        const std::string_view head = name.substr(0, dot);
        TTarget t;
        t.Prop = Info.FindProperty(head);
        if (!t.Prop)
            Fail(P.Pos, "unknown property " + P.Name + " of class " + Info.Name());
        if (dot == std::string_view::npos) {
            if (t.Prop->Kind == TPropKind::pkFont)
                Fail(P.Pos, "the property " + t.Prop->Name + " is stored by its parts, such as " +
                                t.Prop->Name + ".Name");
            if (t.Prop->Kind == TPropKind::pkStrings)
                Fail(P.Pos,
                     "the property " + t.Prop->Name + " is stored as " + t.Prop->StoredName());
            return t;
        }
        const std::string_view rest = name.substr(dot + 1);
        if (t.Prop->Kind == TPropKind::pkFont) {
            for (const auto& part : FontProperties())
                if (SameIdentText(part.Name, rest)) {
                    t.FontPart = &part;
                    return t;
                }
        } else if (t.Prop->Kind == TPropKind::pkStrings && SameIdentText(rest, "Strings")) {
            return t;
        }
        Fail(P.Pos, "unknown property " + P.Name + " of class " + Info.Name());
    }

    // CheckPropValue returns an empty string when the value fits, otherwise a description of what
    // was expected. An event's value must name a published method of the root's class whose type
    // equals the event type, even when the event belongs to a nested child.
    void CheckProperty(const TClassInfo& Info, const TFormProperty& P) const {
        const TTarget t = Resolve(Info, P);
        const TPropKind kind = t.FontPart ? t.FontPart->Kind : t.Prop->Kind;
        const auto& names = t.FontPart ? t.FontPart->Names : t.Prop->Names;
        const std::string expected = CheckPropValue(kind, names, P.Value);
        if (!expected.empty())
            Fail(P.Pos, "the property " + P.Name + " of class " + Info.Name() + " takes " +
                            expected + ", found " + P.Value.Describe());
        if (kind == TPropKind::pkEvent) {
            const TMethodInfo* m = FRootClass->FindMethod(P.Value.Text);
            if (!m)
                Fail(P.Pos, "unknown method " + P.Value.Text + " for " + P.Name + ": class " +
                                FRootClass->Name() + " has no such published method");
            if (m->Type != t.Prop->EventType)
                Fail(P.Pos, "the method " + m->Name + " does not fit the event " + P.Name +
                                " of class " + Info.Name());
        }
    }

    // ---- applying

    void ApplyProperties(TComponent& C, const TClassInfo& Info, const TFormObject& O) {
        // Resolve cannot fail here, since the same names passed CheckProperty. A font part reads
        // the whole font, changes one part and writes it back, so "Font.Name" followed by
        // "Font.Size" accumulate. Any std::exception from a writer is reported as EReadError with
        // the property's position.
        for (const auto& p : O.Properties) {
            const TTarget t = Resolve(Info, p);
            try {
                if (t.FontPart) {
                    TFont font = t.Prop->GetFont(C);
                    t.FontPart->Set(font, p.Value);
                    t.Prop->SetFont(C, font);
                } else if (t.Prop->Kind == TPropKind::pkEvent) {
                    // FindMethod is non-null here because CheckProperty checked the name.
                    t.Prop->SetHandler(C, FRootClass->FindMethod(p.Value.Text)->Bind(*FRoot));
                } else {
                    t.Prop->Set(C, p.Value);
                }
            } catch (const std::exception& e) {
                Fail(p.Pos, "setting " + p.Name + " of " + Describe(C) + " failed: " + e.what());
            }
        }
    }

    // Every child is owned by FRoot, whatever its place in the tree. Only a control inside a
    // TWinControl gets a parent. A component is pushed onto Created right after Create, before
    // anything else can raise, so the caller's cleanup frees it whatever fails later.
    void ApplyChildren(TComponent& Enclosing, const TFormObject& O,
                       std::vector<TComponentRef<TComponent>>& Created) {
        for (const auto& child : O.Children) {
            const TClassInfo* info = FindClassInfo(child.ClassName);
            TComponent* c = nullptr;
            try {
                // info is non-null because CheckChild found the class.
                c = info->Create(FRoot);
                Created.emplace_back(c);
                FCreatedPos.push_back(child.Pos);
                c->SetLoading(true);
                if (auto* control = dynamic_cast<TControl*>(c))
                    if (auto* parent = dynamic_cast<TWinControl*>(&Enclosing))
                        control->SetParent(parent);
                c->SetName(child.Name);
            } catch (const std::exception& e) {
                Fail(child.Pos, "creating a " + info->Name() + " failed: " + e.what());
            }
            // Left outside the try, so that errors raised for properties and deeper children keep
            // their own message and position instead of being reported as a failed creation.
            ApplyProperties(*c, *info, child);
            ApplyChildren(*c, child, Created);
        }
    }

    // Loaded runs once per component. If it raises, the error is reported at the position where
    // that component was stored.
    void EndLoading(TComponent& C, std::size_t Pos) {
        try {
            C.Loaded();
        } catch (const std::exception& e) {
            Fail(Pos, "finishing " + Describe(C) + " failed: " + e.what());
        }
    }

    // Gives "Button1 (TButton)" for a named component and "a TButton" for an unnamed one.
    static std::string Describe(const TComponent& C) {
        return C.Name().empty() ? std::string("a ") + C.ClassName()
                                : C.Name() + " (" + C.ClassName() + ")";
    }

    TFormSource FSource;
    // Set by CheckInto or CheckNew; fields and event methods are resolved against it.
    const TClassInfo* FRootClass = nullptr;
    TComponent* FRoot = nullptr;
    std::unordered_set<std::string> FNames; // taken among the root's components, as NameKey
    // Parallel to Apply's Created vector, with the same index for the same component.
    std::vector<std::size_t> FCreatedPos;   // where each created component is stored
};

// The root's published properties as they were, to set back when a read fails half-way.
class TRootSnapshot {
public:
    // One entry for each property the root's class declares, fonts included. The name is saved as
    // well, since Apply may rename the root.
    TRootSnapshot(const TComponent& Root, const TClassInfo& Info) : FName(Root.Name()) {
        for (const TPropInfo* p : Info.Properties()) {
            TSaved s{p, {}, {}, {}};
            if (p->Kind == TPropKind::pkFont)
                s.Font = p->GetFont(Root);
            else if (p->Kind == TPropKind::pkEvent)
                s.Handler = p->GetHandler(Root);
            else
                s.Value = p->Get(Root);
            FSaved.push_back(std::move(s));
        }
    }

    // In declaration order, as a form loads, so that write rules see what they saw before.
    // A writer that raises again is passed over: the rest is still set back.
    void Restore(TComponent& Root) const {
        // Exceptions from writers are swallowed, so every entry is tried and the name is always
        // set back last.
        for (const auto& s : FSaved) {
            try {
                if (s.Prop->Kind == TPropKind::pkFont)
                    s.Prop->SetFont(Root, s.Font);
                else if (s.Prop->Kind == TPropKind::pkEvent)
                    s.Prop->SetHandler(Root, s.Handler);
                else
                    s.Prop->Set(Root, s.Value);
            } catch (const std::exception&) {
            }
        }
        Root.SetName(FName);
    }

private:
    // Only the member that matches Prop->Kind is filled; the other two stay empty.
    struct TSaved {
        const TPropInfo* Prop;
        TFormValue Value;
        std::any Handler;
        TFont Font;
    };
    std::string FName;
    std::vector<TSaved> FSaved;
};

} // namespace

// CheckInto runs before the snapshot, so a form that fails its checks leaves the root and its
// components untouched. Only failures inside Apply need the rollback below.
void ReadFormObject(const TFormObject& Form, TFormSource Source, TComponent& Root) {
    TFormReader reader(Source);
    const TClassInfo& info = reader.CheckInto(Form, Root);
    const TRootSnapshot before(Root, info);
    std::vector<TComponentRef<TComponent>> created;
    try {
        // Any exception triggers the rollback: the created components are freed, loading is
        // switched off on the root, its properties and name are set back, and the original
        // exception is raised again.
        reader.Apply(Form, Root, info, created);
    } catch (...) {
        // Newest first; a windowed control takes its nested children with it.
        for (auto it = created.rbegin(); it != created.rend(); ++it)
            delete it->Get();
        // Apply switched loading on for the root, and its Loaded may never have run.
        Root.SetLoading(false);
        before.Restore(Root);
        throw;
    }
}

// The form is checked before the root exists. The root is created without an owner. A constructor
// failure becomes EReadError at the root's position, with the prefix "Form: ".
std::unique_ptr<TComponent> CreateFromFormObject(const TFormObject& Form, TFormSource Source) {
    TFormReader reader(Source);
    const TClassInfo& info = reader.CheckNew(Form);
    std::unique_ptr<TComponent> root;
    try {
        root.reset(info.Create(nullptr));
    } catch (const std::exception& e) {
        throw EReadError("Form: creating a " + info.Name() + " failed: " + e.what() +
                         FormPosition(Source, Form.Pos));
    }
    // On failure the root goes, and everything it owns with it.
    std::vector<TComponentRef<TComponent>> created;
    reader.Apply(Form, *root, info, created);
    return root;
}

// Parse errors raise before CheckInto, leaving Root untouched.
void ReadComponentBinary(std::string_view Data, TComponent& Root) {
    ReadFormObject(ParseFormBinary(Data), TFormSource::Binary, Root);
}

void ReadComponentText(std::string_view Text, TComponent& Root) {
    ReadFormObject(ParseFormText(Text), TFormSource::Text, Root);
}

std::unique_ptr<TComponent> ReadComponentBinary(std::string_view Data) {
    return CreateFromFormObject(ParseFormBinary(Data), TFormSource::Binary);
}

std::unique_ptr<TComponent> ReadComponentText(std::string_view Text) {
    return CreateFromFormObject(ParseFormText(Text), TFormSource::Text);
}

} // namespace tk
