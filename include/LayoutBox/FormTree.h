// A stored form as plain data: objects with named, typed property values and child objects,
// and the two encodings of it, binary and text. Nothing here knows a class or a property;
// ComponentStreaming.h turns components into this tree and back.
//
// Binary form (integers little-endian; a short string is a length byte and that many bytes):
//
//     stream   = "TPF0" object
//     object   = short(class name) short(component name) {property} 0 {object} 0
//     property = short(name) value
//     value    = vaInt8 i8 | vaInt16 i16 | vaInt32 i32 | vaString short | vaLString u32 bytes
//              | vaIdent short | vaFalse | vaTrue | vaSet {short} 0 | vaList {value} vaNull
//
// Text form, the same tree:
//
//     object Form1: TForm1
//       Caption = 'Form1'
//       Font.Style = [fsBold, fsItalic]
//       Lines.Strings = (
//         'first line'
//         'it''s'#9'tabbed')
//       OnClick = Button1Click
//       object Label1: TLabel
//       end
//     end
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tk {

// The customary value-type tags of the binary form. Those without a case in TFormValue are
// recognised and refused with a clear message.
enum class TValueType : std::uint8_t {
    vaNull = 0,
    vaList = 1,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaExtended = 5,
    vaString = 6,
    vaIdent = 7,
    vaFalse = 8,
    vaTrue = 9,
    vaBinary = 10,
    vaSet = 11,
    vaLString = 12,
    vaNil = 13,
    vaCollection = 14,
};

// One property value. The binary width of an integer and of a string's length follow from
// the value (the smallest that holds it), so they are not kept.
struct TFormValue {
    enum class TKind { None, Integer, String, Ident, Boolean, Set, List };
    TKind Kind = TKind::None;
    std::int32_t Integer = 0;
    bool Boolean = false;
    std::string Text;                  // String, Ident
    std::vector<std::string> Elements; // Set, in stored order
    std::vector<TFormValue> Items;     // List
    // Where the value starts: a byte offset or a line (see TFormSource). Not compared.
    std::size_t Pos = 0;

    static TFormValue Int(std::int32_t Value);
    static TFormValue Str(std::string Value);
    static TFormValue Ident(std::string Value);
    static TFormValue Bool(bool Value);
    static TFormValue SetOf(std::vector<std::string> Elements);
    static TFormValue ListOf(std::vector<TFormValue> Items);

    bool operator==(const TFormValue& Other) const;
    // A short description for messages: "the integer 5", "a string", "the identifier clRed".
    std::string Describe() const;
};

struct TFormProperty {
    std::string Name; // dotted for nested values: "Font.Name", "Lines.Strings"
    TFormValue Value;
    std::size_t Pos = 0;
};

struct TFormObject {
    std::string ClassName;
    std::string Name; // may be empty
    std::vector<TFormProperty> Properties;
    std::vector<TFormObject> Children;
    std::size_t Pos = 0;
};

// What the positions of a tree count: byte offsets from the start of a binary stream, or
// lines (from 1) of a text.
enum class TFormSource { Binary, Text };
// " at byte 12" or " at line 3", for the end of a message.
std::string FormPosition(TFormSource Source, std::size_t Pos);

// The signature that opens every binary form.
inline constexpr std::string_view FormSignature = "TPF0";
// Bytes in a class, component or property name, an identifier or a set element at most: the
// binary form stores each with a length byte.
inline constexpr std::size_t MaxFormNameLength = 255;
// Objects and lists nest at most this deep; a stream that goes deeper is refused rather than
// allowed to exhaust the stack.
inline constexpr int MaxFormDepth = 100;

// Parse raise EReadError with the position and what was expected there; a stream must end
// where its root object ends.
TFormObject ParseFormBinary(std::string_view Data);
TFormObject ParseFormText(std::string_view Text);
// Format raise EWriteError for a tree that cannot be stored (a name that is no identifier or
// is longer than MaxFormNameLength, a value without a kind, nesting beyond MaxFormDepth). Binary
// output is canonical: each integer and string in its smallest form, so binary -> text -> binary
// gives the same bytes.
std::string FormatFormBinary(const TFormObject& Root);
std::string FormatFormText(const TFormObject& Root);

// Letters, digits and "_", not starting with a digit.
bool IsFormIdent(std::string_view S);
// Identifiers joined by ".".
bool IsFormPropertyName(std::string_view S);
// Names in a stored form compare without regard to case (ASCII letters).
bool SameIdentText(std::string_view A, std::string_view B);

} // namespace tk
