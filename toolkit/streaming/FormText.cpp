// The text form: "object Name: TClass ... end", read and written.
//
// Index of this file
//   [text parsing]   TToken, TTextParser, ParseFormText
//   [text output]    QuotedString, TTextFormatter, FormatFormText

#include "FormSyntax.h"
#include <LayoutBox/FormTree.h>

#include <LayoutBox/Conversions.h>

#include <limits>

namespace tk {

using namespace formsyntax;

// ---------------------------------------------------------------- [text parsing]

namespace {

// One token of the form text. Text holds an identifier's spelling, a string's decoded bytes or the
// single character of a symbol, and Integer is set only for Integer tokens. Line is the line the
// token starts on, counted after the blanks before it are skipped.
struct TToken {
    enum class TKind { End, Ident, Integer, String, Symbol };
    TKind Kind = TKind::End;
    std::string Text; // identifier or string bytes; the symbol character
    std::int32_t Integer = 0;
    std::size_t Line = 1;
};

// A recursive-descent reader of the text form. The constructor reads the first token, so T always
// holds the next unconsumed token. Each grammar method checks T, consumes it with Advance and
// builds the matching tree node. Any error throws EReadError naming the line of the token at
// fault.
class TTextParser {
public:
    explicit TTextParser(std::string_view Text) : S(Text) { Advance(); }

    // The text must hold exactly one root object, read at depth 1. For example, an extra "end"
    // after it is reported here.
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

    // Used only in error messages. A string token is shown as "a string" rather than with its
    // bytes.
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

    // Text[0] exists for every symbol, because Advance gives a symbol exactly one character.
    // IsWord compares through SameIdentText, the same rule the class and property lookups use.
    bool IsSymbol(char C) const { return T.Kind == TToken::TKind::Symbol && T.Text[0] == C; }
    bool IsWord(std::string_view W) const {
        return T.Kind == TToken::TKind::Ident && SameIdentText(T.Text, W);
    }
    void Expect(char C) {
        if (!IsSymbol(C))
            Fail(T.Line, std::string("'") + C + "' expected, found " + Show(T));
        Advance();
    }
    // Advance lets dots into identifiers, but IsFormIdent does not. So "Font.Name" can be a
    // property name but not a component name, a class name, an identifier value or a set element.
    std::string PlainIdent(const char* What) {
        if (T.Kind != TToken::TKind::Ident || !IsFormIdent(T.Text))
            Fail(T.Line, std::string(What) + " expected, found " + Show(T));
        std::string s = T.Text;
        Advance();
        return s;
    }

    // ---- tokens

    void SkipBlanks() {
        // Only space, tab, CR and LF are blanks. Each LF moves Line on by one, which keeps token
        // lines and error lines right.
        while (I < S.size()) {
            const char c = S[I];
            if (c == '\n')
                ++Line;
            else if (c != ' ' && c != '\t' && c != '\r')
                break;
            ++I;
        }
    }

    // T is reset first so that no field of the previous token carries over. At the end of the text
    // the token stays of kind End.
    void Advance() {
        SkipBlanks();
        T = TToken{};
        T.Line = Line;
        if (I >= S.size())
            return;
        const char c = S[I];
        // The whole dotted run is taken as one token and checked with IsFormPropertyName. So
        // "Font.Name" passes, while "Font." and "a..b" fail here, before the length check.
        if (IsIdentStart(c)) {
            const std::size_t start = I;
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
            // A number starts with a digit, '-' or '$' and runs over identifier characters and
            // '$'. StrToInt decides what is valid, so "12ab" or a lone "-" fails, and so does any
            // value outside the int32 range. "+5" is not a number, because '+' is a symbol.
            const std::size_t start = I;
            ++I;
            while (I < S.size() && (IsIdentChar(S[I]) || S[I] == '$'))
                ++I;
            const std::string number(S.substr(start, I - start));
            try {
                T.Integer = StrToInt(number);
            } catch (const EConvertError&) {
                Fail(Line,
                     "an integer from -2147483648 to 2147483647 expected, found " + Quoted(number));
            }
            T.Kind = TToken::TKind::Integer;
        } else if (c == '\'' || c == '#') {
            // Strings start with a quote or '#', and all pieces written next to each other are
            // joined into this one token.
            T.Kind = TToken::TKind::String;
            T.Text = StringPieces();
        } else if (c == '=' || c == ':' || c == '[' || c == ']' || c == '(' || c == ')' ||
                   c == ',' || c == '+') {
            T.Kind = TToken::TKind::Symbol;
            T.Text = std::string(1, c);
            ++I;
        } else {
            // Any other byte, such as '{' or '"', cannot start a token.
            Fail(Line, "unexpected character " + Quoted(std::string(1, c)));
        }
    }

    // 'quoted' and #code pieces written side by side make one string.
    std::string StringPieces() {
        // No blanks are skipped between pieces, so 'a'#13#10'b' is one string of four bytes, while
        // 'a' #13 ends the string before the blank and then fails on '#', since '#' is not a
        // symbol.
        std::string out;
        while (I < S.size() && (S[I] == '\'' || S[I] == '#')) {
            if (S[I] == '\'') {
                ++I;
                while (true) {
                    // A quoted piece must close on its own line; a string over several lines is
                    // written as pieces joined by '+'.
                    if (I >= S.size() || S[I] == '\n' || S[I] == '\r')
                        Fail(Line, "the closing quote of a string expected");
                    if (S[I] == '\'') {
                        // A doubled quote stands for one quote: 'it''s' reads as it's.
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
                // value starts at -1, so a code StrToInt rejects also fails the range test. Signs
                // are refused explicitly, so #255 passes while #256, #-1 and a bare '#' fail.
                int value = -1;
                try {
                    value = StrToInt(code);
                } catch (const EConvertError&) {
                }
                if (code.empty() || code[0] == '-' || code[0] == '+' || value < 0 || value > 255)
                    Fail(Line, "a character code from 0 to 255 expected after '#', found " +
                                   Quoted(code));
                // Codes from 128 to 255 become the single byte with that value.
                out += static_cast<char>(value);
            }
        }
        return out;
    }

    // ---- grammar

    TFormObject Object(int Depth) {
        // Pos records the line of the 'object' word. The depth check comes first, so deep nesting
        // fails before any further recursion.
        TFormObject o;
        o.Pos = T.Line;
        if (Depth > MaxFormDepth)
            Fail(T.Line, "objects and lists nested deeper than " + std::to_string(MaxFormDepth));
        if (IsWord("inherited") || IsWord("inline"))
            Fail(T.Line, "'object' expected (inherited forms are not supported), found " + Show(T));
        if (!IsWord("object"))
            Fail(T.Line, "'object' expected, found " + Show(T));
        Advance();
        // The first identifier is the component name only when ':' follows. "object Button1:
        // TButton" names the component Button1, and "object TButton" gives a class with no name.
        std::string first = PlainIdent("a component name or a class name");
        if (IsSymbol(':')) {
            Advance();
            o.Name = std::move(first);
            o.ClassName = PlainIdent("a class name");
        } else {
            o.ClassName = std::move(first);
        }
        // Properties run until the first end, object, inherited or inline word, so all properties
        // must come before the child objects. A token that is not an identifier leaves the loop,
        // and the 'end' check below reports it.
        while (T.Kind == TToken::TKind::Ident && !IsWord("end") && !IsWord("object") &&
               !IsWord("inherited") && !IsWord("inline")) {
            TFormProperty prop;
            prop.Pos = T.Line;
            // The name may be dotted, such as Font.Name; it has already passed IsFormPropertyName
            // in Advance.
            prop.Name = T.Text;
            Advance();
            Expect('=');
            prop.Value = Value(Depth + 1);
            o.Properties.push_back(std::move(prop));
        }
        // inherited and inline enter Object only so that it reports them with the clearer message.
        while (IsWord("object") || IsWord("inherited") || IsWord("inline"))
            o.Children.push_back(Object(Depth + 1));
        if (!IsWord("end"))
            Fail(T.Line, "'end' expected, found " + Show(T));
        Advance();
        return o;
    }

    TFormValue Value(int Depth) {
        // The value's line is taken before any tokens are consumed, so Pos below points at the
        // line where the value starts, even for a string joined over several lines.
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
                if (T.Kind != TToken::TKind::String)
                    Fail(T.Line, "a string expected after '+', found " + Show(T));
                s += T.Text;
                Advance();
            }
            v = TFormValue::Str(std::move(s));
            break;
        }
        case TToken::TKind::Ident:
            // The words True and False become Boolean values; any other word must be a plain
            // identifier with no dots.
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
                // [] gives an empty set. Elements are separated by commas, so "[a,]" fails when
                // PlainIdent meets ']'.
                if (!IsSymbol(']')) {
                    while (true) {
                        // True and False are refused as set elements, in line with the writer,
                        // which refuses them too.
                        if (T.Kind == TToken::TKind::Ident && (IsWord("True") || IsWord("False")))
                            Fail(T.Line, "a set element expected, found " + Show(T));
                        v.Elements.push_back(PlainIdent("a set element"));
                        if (IsSymbol(']'))
                            break;
                        Expect(',');
                    }
                }
                Advance();
                break;
            }
            // List items have no separators and may be any value, including nested lists one level
            // deeper. Reaching the end of the text inside a list fails here rather than in Value.
            if (IsSymbol('(')) {
                Advance();
                v.Kind = TFormValue::TKind::List;
                while (!IsSymbol(')')) {
                    if (T.Kind == TToken::TKind::End)
                        Fail(T.Line, "')' expected, found the end of the text");
                    v.Items.push_back(Value(Depth + 1));
                }
                Advance();
                break;
            }
            // Any other symbol, such as ')' or ',', cannot start a value and shares the End case's
            // error.
            [[fallthrough]];
        case TToken::TKind::End:
            Fail(T.Line, "a value expected, found " + Show(T));
        }
        v.Pos = line;
        return v;
    }

    // S is a view and does not own the text, so the text must outlive the parser; ParseFormText
    // uses the parser within one expression.
    std::string_view S;
    std::size_t I = 0;
    std::size_t Line = 1;
    // T is the token the grammar methods look at next.
    TToken T;
};

} // namespace

TFormObject ParseFormText(std::string_view Text) {
    // Either returns the whole tree or throws EReadError at the first error.
    return TTextParser(Text).Stream();
}

// ---------------------------------------------------------------- [text output]

namespace {

// Printable bytes are written inside quotes, with each quote doubled, and control bytes are
// written outside them as #codes. For example, "a\tb" becomes 'a'#9'b' and "it's" becomes 'it''s'.
// StringPieces reads both forms back to the same bytes.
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

// Builds the text in Out while checking each name and value, so that the reader accepts the
// result. Failures go to CannotStore.
class TTextFormatter {
public:
    std::string Out;

    // Depth starts at 1, as in the reader, and each level indents two more spaces. An object with
    // an empty Name is written as "object TClass".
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
        const std::string inner = Indent + "  ";
        for (const auto& p : O.Properties) {
            // A property name must pass IsFormPropertyName, the test the reader applies, and
            // IsObjectKeyword.
            if (!IsFormPropertyName(p.Name) || IsObjectKeyword(p.Name))
                CannotStore("the property name " + Quoted(p.Name) + " is not an identifier");
            Out += inner + p.Name + " = ";
            // The property value counts one more level, as in the reader's Value(Depth + 1).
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
            // A word IsBooleanWord accepts is refused as an identifier value, since the reader
            // would turn True and False into Boolean values.
            if (!IsFormIdent(V.Text) || IsBooleanWord(V.Text))
                CannotStore("the identifier value " + Quoted(V.Text) + " is not an identifier");
            Out += V.Text;
            break;
        case TFormValue::TKind::Boolean:
            Out += V.Boolean ? "True" : "False";
            break;
        case TFormValue::TKind::Set:
            Out += '[';
            // Elements are written as "[a, b]"; the reader ignores the blanks.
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
            // Each item goes on its own line, two spaces deeper, and ')' follows the last item
            // directly. For example, a list of 'a' and 'b' at indent "  " gives "(\n    'a'\n
            // 'b')". An empty list gives "()".
            Out += '(';
            for (const auto& item : V.Items) {
                Out += '\n' + Indent + "  ";
                Value(item, Indent + "  ", Depth + 1);
            }
            Out += ')';
            break;
        }
    }
};

} // namespace

std::string FormatFormText(const TFormObject& Root) {
    TTextFormatter f;
    // The root starts at depth 1 with no indent, and the text ends with "end\n".
    f.Object(Root, "", 1);
    return std::move(f.Out);
}

} // namespace tk
