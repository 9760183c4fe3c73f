// The binary form: "TPF0" and the tree in length-prefixed pieces, read and written.
//
// Index of this file
//   [binary parsing]   TBinaryParser, ParseFormBinary
//   [binary output]    TBinaryFormatter, FormatFormBinary

#include "FormSyntax.h"
#include <LayoutBox/FormTree.h>

#include <limits>

namespace tk {

using namespace formsyntax;

// ---------------------------------------------------------------- [binary parsing]

namespace {

// A cursor P over D. Every read first calls Need, so P never passes D.size() and a short stream
// fails with "ends too soon" at its end. An object is: a class name, a component name, then (name,
// value) pairs ended by an empty name, then children ended by a zero byte.
class TBinaryParser {
public:
    explicit TBinaryParser(std::string_view Data) : D(Data) {}

    TFormObject Stream() {
        const std::size_t sig = FormSignature.size();
        const std::size_t have = std::min(D.size(), sig);
        // Only the bytes present are compared, so a stream that breaks off inside a correct
        // signature reports that it ends too soon. Example: "TP" gives have = 2, which matches, so
        // Ended is called. A wrong first byte fails at offset 0.
        if (D.substr(0, have) != FormSignature.substr(0, have))
            Fail(0, "the signature 'TPF0' expected");
        if (have < sig)
            Ended("the signature 'TPF0'");
        P = sig;
        TFormObject root = Object(1);
        // Bytes after the root object are an error, not ignored.
        if (P != D.size())
            Fail(P, "the end of the stream expected after the root object, found more bytes");
        return root;
    }

private:
    [[noreturn]] static void Fail(std::size_t At, const std::string& What) {
        throw EReadError("Form stream: " + What + FormPosition(TFormSource::Binary, At));
    }
    [[noreturn]] void Ended(const std::string& Expected) const {
        Fail(D.size(), "the stream ends too soon, " + Expected + " expected");
    }
    void Need(std::size_t Count, const char* Expected) const {
        // P never exceeds D.size(), so the subtraction cannot wrap.
        if (D.size() - P < Count)
            Ended(Expected);
    }
    std::uint8_t Byte(const char* Expected) {
        Need(1, Expected);
        return static_cast<std::uint8_t>(D[P++]);
    }
    // Little-endian: the bytes 0x34 0x12 read with Bytes = 2 give 0x1234.
    std::uint32_t Unsigned(int Bytes, const char* Expected) {
        Need(static_cast<std::size_t>(Bytes), Expected);
        std::uint32_t v = 0;
        for (int i = 0; i < Bytes; ++i)
            v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(D[P + i])) << (8 * i);
        P += static_cast<std::size_t>(Bytes);
        return v;
    }
    std::string Bytes(std::size_t Count, const char* Expected) {
        Need(Count, Expected);
        std::string s(D.substr(P, Count));
        P += Count;
        return s;
    }
    // One length byte, 0 to 255, then that many bytes. A zero length byte is the empty string that
    // ends property lists and sets.
    std::string Short(const char* Expected) {
        const std::uint8_t n = Byte(Expected);
        return Bytes(n, Expected);
    }

    // Pos is taken before the depth check so errors point at the object's first byte. The root is
    // depth 1. Each child and each property value adds one, and each list level adds one more, all
    // counted against the same MaxFormDepth.
    TFormObject Object(int Depth) {
        TFormObject o;
        o.Pos = P;
        if (Depth > MaxFormDepth)
            Fail(P, "objects and lists nested deeper than " + std::to_string(MaxFormDepth));
        o.ClassName = Short("a class name");
        if (!IsFormIdent(o.ClassName))
            Fail(o.Pos, "a class name expected, found " + Quoted(o.ClassName));
        const std::size_t namePos = P;
        o.Name = Short("a component name");
        if (!o.Name.empty() && !IsFormIdent(o.Name))
            Fail(namePos, "a component name expected, found " + Quoted(o.Name));
        while (true) {
            TFormProperty prop;
            prop.Pos = P;
            prop.Name = Short("a property name or the end of the properties");
            if (prop.Name.empty())
                break;
            // Names that IsObjectKeyword accepts are refused as property names, as is anything
            // IsFormPropertyName rejects.
            if (!IsFormPropertyName(prop.Name) || IsObjectKeyword(prop.Name))
                Fail(prop.Pos, "a property name expected, found " + Quoted(prop.Name));
            prop.Value = Value(Depth + 1);
            o.Properties.push_back(std::move(prop));
        }
        while (true) {
            Need(1, "a child object or the end of the object");
            // The byte is only peeked at. A nonzero byte is the length of the child's class name,
            // which Object reads itself.
            if (D[P] == 0) {
                ++P;
                break;
            }
            o.Children.push_back(Object(Depth + 1));
        }
        return o;
    }

    // The tag byte selects the kind. The value's Pos is the tag's offset, set at the end for every
    // kind.
    TFormValue Value(int Depth) {
        const std::size_t at = P;
        if (Depth > MaxFormDepth)
            Fail(P, "objects and lists nested deeper than " + std::to_string(MaxFormDepth));
        const std::uint8_t tag = Byte("a value");
        TFormValue v;
        switch (static_cast<TValueType>(tag)) {
        case TValueType::vaList:
            v.Kind = TFormValue::TKind::List;
            while (true) {
                Need(1, "a list item or the end of the list");
                if (D[P] == 0) {
                    ++P;
                    break;
                }
                v.Items.push_back(Value(Depth + 1));
            }
            break;
        case TValueType::vaInt8:
            // The bytes are read unsigned, then narrowed to the signed width: a vaInt8 byte of
            // 0xFF gives -1, and vaInt16 bytes 0x00 0x80 give -32768.
            v = TFormValue::Int(static_cast<std::int8_t>(Unsigned(1, "a 1-byte integer")));
            break;
        case TValueType::vaInt16:
            v = TFormValue::Int(static_cast<std::int16_t>(Unsigned(2, "a 2-byte integer")));
            break;
        case TValueType::vaInt32:
            v = TFormValue::Int(static_cast<std::int32_t>(Unsigned(4, "a 4-byte integer")));
            break;
        case TValueType::vaString:
            v = TFormValue::Str(Short("a string"));
            break;
        case TValueType::vaLString: {
            const std::uint32_t n = Unsigned(4, "the length of a long string");
            // Need checks the claimed length against the bytes remaining before any string is
            // built, so a huge length in a short stream fails without allocating.
            v = TFormValue::Str(Bytes(n, "the bytes of a long string"));
            break;
        }
        case TValueType::vaIdent:
            v = TFormValue::Ident(Short("an identifier"));
            // True and False have tags of their own, so these words are refused as identifiers.
            // The error offset at + 1 is the identifier's length byte.
            if (!IsFormIdent(v.Text) || IsBooleanWord(v.Text))
                Fail(at + 1, "an identifier expected, found " + Quoted(v.Text));
            break;
        case TValueType::vaFalse:
            v = TFormValue::Bool(false);
            break;
        case TValueType::vaTrue:
            v = TFormValue::Bool(true);
            break;
        case TValueType::vaSet:
            v.Kind = TFormValue::TKind::Set;
            while (true) {
                const std::size_t elementPos = P;
                std::string e = Short("a set element or the end of the set");
                if (e.empty())
                    break;
                if (!IsFormIdent(e) || IsBooleanWord(e))
                    Fail(elementPos, "a set element expected, found " + Quoted(e));
                v.Elements.push_back(std::move(e));
            }
            break;
        // The end-of-list marker is refused where a value must start.
        case TValueType::vaNull:
            Fail(at, "a value expected, found the end-of-list marker");
        // These tags are recognised but refused, with a message that differs from the one for an
        // unknown tag.
        case TValueType::vaExtended:
        case TValueType::vaBinary:
        case TValueType::vaNil:
        case TValueType::vaCollection:
            Fail(at, "a value of type " + std::to_string(tag) +
                         " is not supported (an integer, string, identifier, Boolean, set or "
                         "list expected)");
        default:
            Fail(at, "an unknown value type " + std::to_string(tag) +
                         " (an integer, string, identifier, Boolean, set or list expected)");
        }
        v.Pos = at;
        return v;
    }

    std::string_view D;
    std::size_t P = 0;
};

} // namespace

TFormObject ParseFormBinary(std::string_view Data) {
    return TBinaryParser(Data).Stream();
}

// ---------------------------------------------------------------- [binary output]

namespace {

// Mirrors TBinaryParser. Each name and value is checked against the rules the parser applies
// before it is written, and it is reported through CannotStore otherwise. Out is public so that
// FormatFormBinary can put the signature in first.
class TBinaryFormatter {
public:
    std::string Out;

    void Object(const TFormObject& O, int Depth) {
        if (Depth > MaxFormDepth)
            CannotStore("objects nested deeper than " + std::to_string(MaxFormDepth));
        CheckIdent(O.ClassName, "the class name");
        if (!O.Name.empty())
            CheckIdent(O.Name, "the component name");
        Short(O.ClassName);
        Short(O.Name);
        for (const auto& p : O.Properties) {
            if (!IsFormPropertyName(p.Name) || IsObjectKeyword(p.Name))
                CannotStore("the property name " + Quoted(p.Name) + " is not an identifier");
            Short(p.Name);
            Value(p.Value, Depth + 1);
        }
        // The first zero byte reads back as the empty property name that ends the properties. The
        // second ends the children.
        Out += '\0';
        for (const auto& c : O.Children)
            Object(c, Depth + 1);
        Out += '\0';
    }

private:
    void Tag(TValueType T) { Out += static_cast<char>(T); }
    // The length goes out as one byte, matching the parser's Short. Longer texts are refused
    // against MaxFormNameLength before anything is appended.
    void Short(std::string_view S) {
        if (S.size() > MaxFormNameLength)
            CannotStore("the name " + Quoted(S) + " is " + std::to_string(S.size()) +
                        " bytes long, over " + std::to_string(MaxFormNameLength));
        Out += static_cast<char>(S.size());
        Out += S;
    }
    // Low byte first. A negative value keeps its two's-complement low bytes: -1 with one byte
    // writes 0xFF, which the parser reads back as int8 -1.
    void Unsigned(std::uint32_t V, int Bytes) {
        for (int i = 0; i < Bytes; ++i)
            Out += static_cast<char>((V >> (8 * i)) & 0xFF);
    }

    void Value(const TFormValue& V, int Depth) {
        if (Depth > MaxFormDepth)
            CannotStore("lists nested deeper than " + std::to_string(MaxFormDepth));
        switch (V.Kind) {
        case TFormValue::TKind::None:
            CannotStore("a property without a value");
        case TFormValue::TKind::Integer:
            // The narrowest tag that holds the value is chosen: 100 takes vaInt8; 300 takes
            // vaInt16 with the bytes 0x2C 0x01; 70000 takes vaInt32.
            if (V.Integer >= -128 && V.Integer <= 127) {
                Tag(TValueType::vaInt8);
                Unsigned(static_cast<std::uint32_t>(V.Integer), 1);
            } else if (V.Integer >= -32768 && V.Integer <= 32767) {
                Tag(TValueType::vaInt16);
                Unsigned(static_cast<std::uint32_t>(V.Integer), 2);
            } else {
                Tag(TValueType::vaInt32);
                Unsigned(static_cast<std::uint32_t>(V.Integer), 4);
            }
            break;
        case TFormValue::TKind::String:
            // Up to 255 bytes fits a one-byte length as vaString. Longer text takes vaLString with
            // a four-byte length.
            if (V.Text.size() <= 255) {
                Tag(TValueType::vaString);
                Short(V.Text);
            } else {
                if (V.Text.size() > std::numeric_limits<std::uint32_t>::max())
                    CannotStore("a string longer than 4 GB");
                Tag(TValueType::vaLString);
                Unsigned(static_cast<std::uint32_t>(V.Text.size()), 4);
                Out += V.Text;
            }
            break;
        case TFormValue::TKind::Ident:
            if (!IsFormIdent(V.Text) || IsBooleanWord(V.Text))
                CannotStore("the identifier value " + Quoted(V.Text) + " is not an identifier");
            Tag(TValueType::vaIdent);
            Short(V.Text);
            break;
        case TFormValue::TKind::Boolean:
            Tag(V.Boolean ? TValueType::vaTrue : TValueType::vaFalse);
            break;
        case TFormValue::TKind::Set:
            Tag(TValueType::vaSet);
            for (const auto& e : V.Elements) {
                if (!IsFormIdent(e) || IsBooleanWord(e))
                    CannotStore("the set element " + Quoted(e) + " is not an identifier");
                Short(e);
            }
            // A zero byte, the empty element, ends the set, as the parser expects.
            Out += '\0';
            break;
        case TFormValue::TKind::List:
            Tag(TValueType::vaList);
            for (const auto& item : V.Items)
                Value(item, Depth + 1);
            // Ends the list with the tag that the parser's list loop stops on.
            Tag(TValueType::vaNull);
            break;
        }
    }
};

} // namespace

// Writes the signature, then the root at depth 1, counting depth the same way the parser does.
std::string FormatFormBinary(const TFormObject& Root) {
    TBinaryFormatter f;
    f.Out = FormSignature;
    f.Object(Root, 1);
    return std::move(f.Out);
}

} // namespace tk
