/*
 * Converts a tree of TFormObject records (class name, optional component name, named properties,
 * child objects) to and from two encodings: a binary stream that starts with FormSignature, and an
 * indented text form made of object ... end blocks. TFormValue holds one property value: an
 * integer, string, identifier, Boolean, set of identifiers or list of values. ParseFormBinary and
 * ParseFormText each build a one-use parser that consumes the whole input and returns the root,
 * throwing EReadError with a byte offset or line number on malformed or trailing input.
 * FormatFormBinary and FormatFormText walk the tree and throw EWriteError on names, values or
 * depths they refuse to write. Both directions share the same name helpers and the MaxFormDepth
 * limit.
 */
#include "FormData.h"

#include "SysUtils.h"
#include "TextUtil.h"

#include <limits>

namespace tk {

// ---------------------------------------------------------------- values

TFormValue TFormValue::Int(std::int32_t Value) {
    // Each factory sets Kind and only the field that kind reads; the other fields keep the values
    // of a default-constructed TFormValue.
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

// Compares only Kind and the field that Kind uses, so Pos is ignored and a String and an Ident
// with the same Text differ. Sets compare as ordered vectors: [a, b] is not equal to [b, a].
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

// Used in messages; identifiers and integers are shown, but string contents are not, so a long or
// binary string never ends up in a message.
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

namespace {
bool IsIdentStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsIdentChar(char c) {
    return IsIdentStart(c) || (c >= '0' && c <= '9');
}

} // namespace

// Every keyword and True/False check in this file goes through this one helper, so all of them
// compare names the same way.
bool SameIdentText(std::string_view A, std::string_view B) {
    return textutil::SameTextUpper(A, B);
}

namespace {

// Words that the text form reads as its own: a property may not be named like them, and an
// identifier value may not be True or False, or the text would read back as something else.
bool IsObjectKeyword(std::string_view S) {
    return SameIdentText(S, "object") || SameIdentText(S, "end") || SameIdentText(S, "inherited") ||
           SameIdentText(S, "inline");
}
bool IsBooleanWord(std::string_view S) {
    return SameIdentText(S, "True") || SameIdentText(S, "False");
}

// Text of a name for a message, cut short and with unprintable bytes shown as "?".
std::string Quoted(std::string_view S) {
    std::string out = "'";
    // Output is capped at 40 bytes of the name plus "...", so a 300-byte name costs about 45
    // characters in a message.
    for (std::size_t i = 0; i < S.size() && i < 40; ++i) {
        const auto c = static_cast<unsigned char>(S[i]);
        out += c >= 32 && c < 127 ? static_cast<char>(c) : '?';
    }
    if (S.size() > 40)
        out += "...";
    return out + "'";
}
} // namespace

// "_a1" passes; "1a", "" and "a.b" fail, since a dot is not an identifier character.
bool IsFormIdent(std::string_view S) {
    if (S.empty() || !IsIdentStart(S[0]))
        return false;
    for (char c : S)
        if (!IsIdentChar(c))
            return false;
    return true;
}

// Splits at each dot and requires every part to be an identifier: "Font.Style" passes, while
// "Font..Style", ".Style" and "Font." fail because one part is empty. When no dot is left, npos as
// the substr length takes the rest of the string.
bool IsFormPropertyName(std::string_view S) {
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

// ---------------------------------------------------------------- binary parsing

namespace {

// Reads the binary form with a single cursor P into D. Every read goes through Need first, so a
// stream that is cut short raises the "ends too soon" error, positioned at the end of the data,
// rather than reading past it.
class TBinaryParser {
public:
    explicit TBinaryParser(std::string_view Data) : D(Data) {}

    TFormObject Stream() {
        const std::size_t sig = FormSignature.size();
        // Comparing only the bytes that exist separates two cases: a stream that starts with a
        // matching prefix but is too short is reported as ended too soon, and any other mismatch
        // is reported as a bad signature.
        const std::size_t have = std::min(D.size(), sig);
        if (D.substr(0, have) != FormSignature.substr(0, have))
            Fail(0, "the signature 'TPF0' expected");
        if (have < sig)
            Ended("the signature 'TPF0'");
        P = sig;
        TFormObject root = Object(1);
        // Bytes left after the root's closing zero are an error, not ignored.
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
    // P never goes past D.size(), so the subtraction cannot wrap.
    void Need(std::size_t Count, const char* Expected) const {
        if (D.size() - P < Count)
            Ended(Expected);
    }
    std::uint8_t Byte(const char* Expected) {
        Need(1, Expected);
        return static_cast<std::uint8_t>(D[P++]);
    }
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
    // The length is one byte, so short strings hold 0 to 255 bytes. A zero length gives "", which
    // callers read as the end marker of properties and sets.
    std::string Short(const char* Expected) {
        const std::uint8_t n = Byte(Expected);
        return Bytes(n, Expected);
    }

    TFormObject Object(int Depth) {
        TFormObject o;
        o.Pos = P;
        // Depth counts objects and values together: a property value of the root is read at depth
        // 2, and each list level adds one more.
        if (Depth > MaxFormDepth)
            Fail(P, "objects and lists nested deeper than " + std::to_string(MaxFormDepth));
        o.ClassName = Short("a class name");
        if (!IsFormIdent(o.ClassName))
            Fail(o.Pos, "a class name expected, found " + Quoted(o.ClassName));
        // Saved before the read so an invalid name is reported at its length byte, not after it.
        const std::size_t namePos = P;
        o.Name = Short("a component name");
        // An empty component name is allowed and means the object has no name.
        if (!o.Name.empty() && !IsFormIdent(o.Name))
            Fail(namePos, "a component name expected, found " + Quoted(o.Name));
        while (true) {
            TFormProperty prop;
            prop.Pos = P;
            prop.Name = Short("a property name or the end of the properties");
            if (prop.Name.empty())
                break;
            if (!IsFormPropertyName(prop.Name) || IsObjectKeyword(prop.Name))
                Fail(prop.Pos, "a property name expected, found " + Quoted(prop.Name));
            prop.Value = Value(Depth + 1);
            o.Properties.push_back(std::move(prop));
        }
        while (true) {
            Need(1, "a child object or the end of the object");
            // Only peeks. A child begins with its class name, whose length byte cannot be zero
            // because an empty class name fails IsFormIdent, so a zero byte can only be the end of
            // the object.
            if (D[P] == 0) {
                ++P;
                break;
            }
            o.Children.push_back(Object(Depth + 1));
        }
        return o;
    }

    TFormValue Value(int Depth) {
        const std::size_t at = P;
        if (Depth > MaxFormDepth)
            Fail(P, "objects and lists nested deeper than " + std::to_string(MaxFormDepth));
        const std::uint8_t tag = Byte("a value");
        TFormValue v;
        // Any tag that is not one of the listed cases reaches default and is rejected.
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
            // The cast sign-extends: the byte 0xFF becomes -1, and 0xFF 0x7F read as Int16 gives
            // 32767.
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
            // Need checks the 32-bit length against the bytes remaining before anything is copied,
            // so a huge length fails as ended too soon.
            const std::uint32_t n = Unsigned(4, "the length of a long string");
            v = TFormValue::Str(Bytes(n, "the bytes of a long string"));
            break;
        }
        case TValueType::vaIdent:
            v = TFormValue::Ident(Short("an identifier"));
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
                // True and False are rejected here just as for identifier values, because the text
                // form would read them back as Booleans.
                if (!IsFormIdent(e) || IsBooleanWord(e))
                    Fail(elementPos, "a set element expected, found " + Quoted(e));
                v.Elements.push_back(std::move(e));
            }
            break;
        case TValueType::vaNull:
            Fail(at, "a value expected, found the end-of-list marker");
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
        // Pos is the offset of the tag byte, so a list's items carry their own later offsets.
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

// ---------------------------------------------------------------- text parsing

namespace {

// A single token of lookahead for the text parser. Line is the line where the token starts, after
// the blanks before it.
struct TToken {
    enum class TKind { End, Ident, Integer, String, Symbol };
    TKind Kind = TKind::End;
    std::string Text; // identifier or string bytes; the symbol character
    std::int32_t Integer = 0;
    std::size_t Line = 1;
};

class TTextParser {
public:
    // Advancing here puts the first token in T. Every grammar method inspects T and calls Advance
    // only once it has accepted that token.
    explicit TTextParser(std::string_view Text) : S(Text) { Advance(); }

    TFormObject Stream() {
        TFormObject root = Object(1);
        if (T.Kind != TToken::TKind::End)
            Fail(T.Line, "the end of the text expected after the root object, found " + Show(T));
        return root;
    }

private:
    [[noreturn]] static void Fail(std::size_t Line, const std::string& What) {
        throw EReadError("Form text: " + What + FormPosition(TFormSource::Text, Line));
    }

    static std::string Show(const TToken& Token) {
        switch (Token.Kind) {
        case TToken::TKind::End:
            return "the end of the text";
        case TToken::TKind::Ident:
            return Quoted(Token.Text);
        case TToken::TKind::Integer:
            return "the integer " + std::to_string(Token.Integer);
        case TToken::TKind::String:
            return "a string";
        case TToken::TKind::Symbol:
            return "'" + Token.Text + "'";
        }
        return "something else";
    }

    // Text[0] exists because a Symbol token always holds exactly one character.
    bool IsSymbol(char C) const { return T.Kind == TToken::TKind::Symbol && T.Text[0] == C; }
    bool IsWord(std::string_view W) const {
        return T.Kind == TToken::TKind::Ident && SameIdentText(T.Text, W);
    }
    void Expect(char C) {
        if (!IsSymbol(C))
            Fail(T.Line, std::string("'") + C + "' expected, found " + Show(T));
        Advance();
    }
    // The lexer accepts dotted names, so this extra IsFormIdent check keeps dots out of class,
    // component, identifier and set-element names.
    std::string PlainIdent(const char* What) {
        if (T.Kind != TToken::TKind::Ident || !IsFormIdent(T.Text))
            Fail(T.Line, std::string(What) + " expected, found " + Show(T));
        std::string s = T.Text;
        Advance();
        return s;
    }

    // ---- tokens

    void SkipBlanks() {
        // Only '\n' counts a line and '\r' is skipped as a blank, so CRLF text counts each line
        // once.
        while (I < S.size()) {
            const char c = S[I];
            if (c == '\n')
                ++Line;
            else if (c != ' ' && c != '\t' && c != '\r')
                break;
            ++I;
        }
    }

    void Advance() {
        SkipBlanks();
        // Resetting T leaves Kind as End when the input is exhausted, which is how Stream and the
        // loops detect the end.
        T = TToken{};
        T.Line = Line;
        if (I >= S.size())
            return;
        const char c = S[I];
        if (IsIdentStart(c)) {
            const std::size_t start = I;
            // Dots are taken into the token so a dotted property name like "Font.Style" is one
            // token; it is then checked as a whole.
            while (I < S.size() && (IsIdentChar(S[I]) || S[I] == '.'))
                ++I;
            T.Kind = TToken::TKind::Ident;
            T.Text = std::string(S.substr(start, I - start));
            if (!IsFormPropertyName(T.Text))
                Fail(Line, "an identifier expected, found " + Quoted(T.Text));
            // Every name is a short string in the binary form.
            if (T.Text.size() > MaxFormNameLength)
                Fail(Line, "a name of at most " + std::to_string(MaxFormNameLength) +
                               " bytes expected, found one of " + std::to_string(T.Text.size()) +
                               " bytes");
        } else if ((c >= '0' && c <= '9') || c == '-' || c == '$') {
            const std::size_t start = I;
            // The first character is consumed without a check so that '-' and '$' can begin a
            // number. The run then takes letters, digits, '_' and '$', so "12px" is one run and is
            // rejected whole rather than split into two tokens.
            ++I;
            while (I < S.size() && (IsIdentChar(S[I]) || S[I] == '$'))
                ++I;
            const std::string number(S.substr(start, I - start));
            try {
                // The whole run goes to StrToInt, and any EConvertError it throws is reported as
                // an out-of-range integer.
                T.Integer = StrToInt(number);
            } catch (const EConvertError&) {
                Fail(Line,
                     "an integer from -2147483648 to 2147483647 expected, found " + Quoted(number));
            }
            T.Kind = TToken::TKind::Integer;
        } else if (c == '\'' || c == '#') {
            T.Kind = TToken::TKind::String;
            T.Text = StringPieces();
        } else if (c == '=' || c == ':' || c == '[' || c == ']' || c == '(' || c == ')' ||
                   c == ',' || c == '+') {
            T.Kind = TToken::TKind::Symbol;
            T.Text = std::string(1, c);
            ++I;
        } else {
            // For example ';' or '"' anywhere outside a string ends parsing here.
            Fail(Line, "unexpected character " + Quoted(std::string(1, c)));
        }
    }

    // 'quoted' and #code pieces written side by side make one string.
    std::string StringPieces() {
        std::string out;
        // Pieces must touch: a blank ends the string token, so 'a' 'b' gives two tokens, while
        // 'a''b' and 'a'#9'b' give one.
        while (I < S.size() && (S[I] == '\'' || S[I] == '#')) {
            if (S[I] == '\'') {
                ++I;
                while (true) {
                    // A quoted piece cannot cross a line break; line breaks inside a string are
                    // written as #13#10 pieces.
                    if (I >= S.size() || S[I] == '\n' || S[I] == '\r')
                        Fail(Line, "the closing quote of a string expected");
                    if (S[I] == '\'') {
                        // A doubled quote inside a piece is one literal quote: 'It''s' gives It's.
                        if (I + 1 < S.size() && S[I + 1] == '\'') {
                            out += '\'';
                            I += 2;
                            continue;
                        }
                        ++I;
                        break;
                    }
                    out += S[I++];
                }
            } else {
                ++I;
                const std::size_t start = I;
                while (I < S.size() && (IsIdentChar(S[I]) || S[I] == '$'))
                    ++I;
                const std::string code(S.substr(start, I - start));
                int value = -1;
                try {
                    value = StrToInt(code);
                } catch (const EConvertError&) {
                }
                // value stays -1 when StrToInt throws, so the value < 0 test catches failed
                // conversions as well. Signs are rejected up front, and so are "#" with no digits
                // and codes above 255 such as #256.
                if (code.empty() || code[0] == '-' || code[0] == '+' || value < 0 || value > 255)
                    Fail(Line, "a character code from 0 to 255 expected after '#', found " +
                                   Quoted(code));
                // Example: 'ab'#9'c' yields a, b, the byte 9, then c.
                out += static_cast<char>(value);
            }
        }
        return out;
    }

    // ---- grammar

    TFormObject Object(int Depth) {
        TFormObject o;
        // Pos is the line of the "object" keyword.
        o.Pos = T.Line;
        if (Depth > MaxFormDepth)
            Fail(T.Line, "objects and lists nested deeper than " + std::to_string(MaxFormDepth));
        if (IsWord("inherited") || IsWord("inline"))
            Fail(T.Line, "'object' expected (inherited forms are not supported), found " + Show(T));
        if (!IsWord("object"))
            Fail(T.Line, "'object' expected, found " + Show(T));
        Advance();
        // Accepts "object Name: Class" or "object Class"; a colon after the first identifier
        // decides which of the two was given.
        std::string first = PlainIdent("a component name or a class name");
        if (IsSymbol(':')) {
            Advance();
            o.Name = std::move(first);
            o.ClassName = PlainIdent("a class name");
        } else {
            o.ClassName = std::move(first);
        }
        // Property names already passed IsFormPropertyName and the length cap in Advance, and the
        // keywords stop the loop. Properties must come before children: a property after a child
        // object leads to "'end' expected".
        while (T.Kind == TToken::TKind::Ident && !IsWord("end") && !IsWord("object") &&
               !IsWord("inherited") && !IsWord("inline")) {
            TFormProperty prop;
            prop.Pos = T.Line;
            prop.Name = T.Text;
            Advance();
            Expect('=');
            prop.Value = Value(Depth + 1);
            o.Properties.push_back(std::move(prop));
        }
        // inherited and inline are let into the recursion so that Object reports them as
        // unsupported instead of failing with "'end' expected".
        while (IsWord("object") || IsWord("inherited") || IsWord("inline"))
            o.Children.push_back(Object(Depth + 1));
        if (!IsWord("end"))
            Fail(T.Line, "'end' expected, found " + Show(T));
        Advance();
        return o;
    }

    TFormValue Value(int Depth) {
        // Taken before any Advance so Pos is the line where the value starts, even for a list or a
        // joined string spanning several lines.
        const std::size_t line = T.Line;
        if (Depth > MaxFormDepth)
            Fail(line, "objects and lists nested deeper than " + std::to_string(MaxFormDepth));
        TFormValue v;
        switch (T.Kind) {
        case TToken::TKind::Integer:
            v = TFormValue::Int(T.Integer);
            Advance();
            break;
        case TToken::TKind::String: {
            std::string s = T.Text;
            Advance();
            // "+" joins a string written over several lines.
            while (IsSymbol('+')) {
                Advance();
                // Only a string may follow '+': 'ab' + 'cd' gives "abcd", and 'ab' + 1 fails.
                if (T.Kind != TToken::TKind::String)
                    Fail(T.Line, "a string expected after '+', found " + Show(T));
                s += T.Text;
                Advance();
            }
            v = TFormValue::Str(std::move(s));
            break;
        }
        case TToken::TKind::Ident:
            // True and False always become Booleans here, never identifiers, matching the binary
            // rule that an identifier may not be spelled like them.
            if (IsWord("True") || IsWord("False")) {
                v = TFormValue::Bool(IsWord("True"));
                Advance();
            } else {
                v = TFormValue::Ident(PlainIdent("an identifier"));
            }
            break;
        case TToken::TKind::Symbol:
            if (IsSymbol('[')) {
                Advance();
                v.Kind = TFormValue::TKind::Set;
                // "[]" is an empty set; the Advance below consumes the ']'.
                if (!IsSymbol(']')) {
                    while (true) {
                        if (T.Kind == TToken::TKind::Ident && (IsWord("True") || IsWord("False")))
                            Fail(T.Line, "a set element expected, found " + Show(T));
                        v.Elements.push_back(PlainIdent("a set element"));
                        if (IsSymbol(']'))
                            break;
                        // After each element only ']' or ',' may follow. A trailing comma, as in
                        // "[a,]", makes PlainIdent fail on the ']'.
                        Expect(',');
                    }
                }
                Advance();
                break;
            }
            if (IsSymbol('(')) {
                Advance();
                v.Kind = TFormValue::TKind::List;
                // List items have no separators: "(1 'x' [a])" holds three items.
                while (!IsSymbol(')')) {
                    if (T.Kind == TToken::TKind::End)
                        Fail(T.Line, "')' expected, found the end of the text");
                    v.Items.push_back(Value(Depth + 1));
                }
                Advance();
                break;
            }
            // Any other symbol where a value belongs, such as '=' or ')', is reported by the End
            // case below.
            [[fallthrough]];
        case TToken::TKind::End:
            Fail(T.Line, "a value expected, found " + Show(T));
        }
        v.Pos = line;
        return v;
    }

    std::string_view S;
    std::size_t I = 0;
    std::size_t Line = 1;
    TToken T;
};

} // namespace

TFormObject ParseFormText(std::string_view Text) {
    return TTextParser(Text).Stream();
}

// ---------------------------------------------------------------- binary output

namespace {

// Every refusal by either formatter goes through here, so writing fails with EWriteError and
// whatever output was built so far is never returned.
[[noreturn]] void CannotStore(const std::string& What) {
    throw EWriteError("Form cannot be stored: " + What);
}

void CheckIdent(std::string_view S, const char* What) {
    if (!IsFormIdent(S))
        CannotStore(std::string(What) + " " + Quoted(S) + " is not an identifier");
}

// Mirrors the byte layout that TBinaryParser reads. Out must already hold the signature when
// Object is first called, which FormatFormBinary ensures.
class TBinaryFormatter {
public:
    std::string Out;

    // Writes the class name, then the component name (possibly empty), then each property as name
    // and value, a zero byte, the children, and a final zero byte.
    void Object(const TFormObject& O, int Depth) {
        if (Depth > MaxFormDepth)
            CannotStore("objects nested deeper than " + std::to_string(MaxFormDepth));
        CheckIdent(O.ClassName, "the class name");
        if (!O.Name.empty())
            CheckIdent(O.Name, "the component name");
        Short(O.ClassName);
        Short(O.Name);
        for (const auto& p : O.Properties) {
            // The same name rule as the parser, so a property the parser would reject is never
            // written.
            if (!IsFormPropertyName(p.Name) || IsObjectKeyword(p.Name))
                CannotStore("the property name " + Quoted(p.Name) + " is not an identifier");
            Short(p.Name);
            Value(p.Value, Depth + 1);
        }
        // A zero byte here reads back as an empty property name, which ends the property loop in
        // the parser.
        Out += '\0';
        for (const auto& c : O.Children)
            Object(c, Depth + 1);
        Out += '\0';
    }

private:
    void Tag(TValueType T) { Out += static_cast<char>(T); }
    void Short(std::string_view S) {
        // Every short string written goes through this cap, the same limit the text lexer applies
        // to names.
        if (S.size() > MaxFormNameLength)
            CannotStore("the name " + Quoted(S) + " is " + std::to_string(S.size()) +
                        " bytes long, over " + std::to_string(MaxFormNameLength));
        Out += static_cast<char>(S.size());
        Out += S;
    }
    void Unsigned(std::uint32_t V, int Bytes) {
        // Little-endian, keeping only the low Bytes bytes: -2 with Bytes = 2 writes 0xFE 0xFF.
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
            // Picks the smallest width that holds the value: 100 takes one byte, 200 takes two
            // (0xC8 0x00), 70000 takes four. The parser's sign extension restores each of them.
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
            // Up to 255 bytes the string fits the one-byte length form; longer strings get a
            // four-byte length and then the raw bytes.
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
            // The zero byte reads back as an empty short string, which the parser takes as the end
            // of the set.
            Out += '\0';
            break;
        case TFormValue::TKind::List:
            Tag(TValueType::vaList);
            for (const auto& item : V.Items)
                Value(item, Depth + 1);
            Tag(TValueType::vaNull);
            break;
        }
    }
};

} // namespace

// The root is written at depth 1, the same starting depth the parser uses, so depth limits agree
// in both directions.
std::string FormatFormBinary(const TFormObject& Root) {
    TBinaryFormatter f;
    f.Out = FormSignature;
    f.Object(Root, 1);
    return std::move(f.Out);
}

// ---------------------------------------------------------------- text output

namespace {

// Example: a'b followed by a line feed becomes 'a''b'#10, and the empty string becomes ''. A
// quoted run is closed before each #code and reopened after it, and StringPieces joins the pieces
// back into one string.
std::string QuotedString(const std::string& S) {
    if (S.empty())
        return "''";
    std::string out;
    bool open = false;
    for (char ch : S) {
        const auto c = static_cast<unsigned char>(ch);
        // Control characters go as #codes so that every line of the text stays one line;
        // other bytes, UTF-8 included, are written as they are.
        if (c < 32 || c == 127) {
            if (open) {
                out += '\'';
                open = false;
            }
            out += '#';
            out += std::to_string(c);
        } else {
            if (!open) {
                out += '\'';
                open = true;
            }
            out += ch;
            if (ch == '\'')
                out += '\'';
        }
    }
    if (open)
        out += '\'';
    return out;
}

// Writes the text form that TTextParser reads. Every object and property starts on its own line,
// indented two spaces per nesting level.
class TTextFormatter {
public:
    std::string Out;

    void Object(const TFormObject& O, const std::string& Indent, int Depth) {
        if (Depth > MaxFormDepth)
            CannotStore("objects nested deeper than " + std::to_string(MaxFormDepth));
        CheckIdent(O.ClassName, "the class name");
        Out += Indent + "object ";
        if (!O.Name.empty()) {
            CheckIdent(O.Name, "the component name");
            Out += O.Name + ": ";
        }
        Out += O.ClassName + "\n";
        // Properties and children are both written one level deeper than the object's own "object"
        // and "end" lines.
        const std::string inner = Indent + "  ";
        for (const auto& p : O.Properties) {
            if (!IsFormPropertyName(p.Name) || IsObjectKeyword(p.Name))
                CannotStore("the property name " + Quoted(p.Name) + " is not an identifier");
            // Writes the property name as stored, dots included.
            Out += inner + p.Name + " = ";
            Value(p.Value, inner, Depth + 1);
            Out += '\n';
        }
        for (const auto& c : O.Children)
            Object(c, inner, Depth + 1);
        Out += Indent + "end\n";
    }

private:
    void Value(const TFormValue& V, const std::string& Indent, int Depth) {
        if (Depth > MaxFormDepth)
            CannotStore("lists nested deeper than " + std::to_string(MaxFormDepth));
        switch (V.Kind) {
        case TFormValue::TKind::None:
            CannotStore("a property without a value");
        case TFormValue::TKind::Integer:
            Out += std::to_string(V.Integer);
            break;
        case TFormValue::TKind::String:
            Out += QuotedString(V.Text);
            break;
        case TFormValue::TKind::Ident:
            if (!IsFormIdent(V.Text) || IsBooleanWord(V.Text))
                CannotStore("the identifier value " + Quoted(V.Text) + " is not an identifier");
            Out += V.Text;
            break;
        case TFormValue::TKind::Boolean:
            Out += V.Boolean ? "True" : "False";
            break;
        case TFormValue::TKind::Set:
            Out += '[';
            for (std::size_t i = 0; i < V.Elements.size(); ++i) {
                if (!IsFormIdent(V.Elements[i]) || IsBooleanWord(V.Elements[i]))
                    CannotStore("the set element " + Quoted(V.Elements[i]) +
                                " is not an identifier");
                if (i > 0)
                    Out += ", ";
                Out += V.Elements[i];
            }
            Out += ']';
            break;
        case TFormValue::TKind::List:
            Out += '(';
            for (const auto& item : V.Items) {
                // Each list item goes on its own line one level deeper, and the ')' follows the
                // last item directly; an empty list is written as "()".
                Out += '\n' + Indent + "  ";
                Value(item, Indent + "  ", Depth + 1);
            }
            Out += ')';
            break;
        }
    }
};

} // namespace

// Starts at depth 1 with no indent, matching where the text parser begins counting.
std::string FormatFormText(const TFormObject& Root) {
    TTextFormatter f;
    f.Object(Root, "", 1);
    return std::move(f.Out);
}

} // namespace tk
