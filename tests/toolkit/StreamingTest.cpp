// The form writer and reader: the binary and text forms, declared defaults, creating and
// binding components, and damaged forms that must fail cleanly and leave nothing behind.

#include <LayoutBox/ComponentStreaming.h>
#include <LayoutBox/Exceptions.h>
#include <LayoutBox/FormTree.h>
#include <LayoutBox/Label.h>
#include <LayoutBox/PublishedProperties.h>
#include <LayoutBox/ScrollBox.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tk;

// ---------------------------------------------------------------- probe classes

enum class TShade { shLight, shMid, shDark };
// Its value names are the set elements that the declaration of Options spells out, in this same
// order, so the text form writes them as [opBold, opTall].
enum class TOption { opBold, opWide, opTall };
using TOptions = TSet<TOption>;
using TTextEvent = std::function<void(TObject* Sender, const std::string& Text)>;

// A windowed control with a published property of every kind.
class TProbe : public TScrollBox {
public:
    // Passes the owner straight to the scroll box, so a probe made in a form belongs to that form
    // like any other control.
    explicit TProbe(TComponent* AOwner) : TScrollBox(AOwner) {}
    // This string matches the name given to DeclareClass; the writer and the reader find the
    // declaration through it.
    const char* ClassName() const override { return "TProbe"; }

    // Each field below is reached only through the getter and setter lambdas in RegisterProbes, so
    // a test can set it directly and see the writer pick it up.
    int Count = 0;
    bool Flag = false;
    std::string Title;
    TColor Shade = clWindow;
    TShade Kind = TShade::shLight;
    TOptions Options;
    // Declared with Strings, so it is stored as Items.Strings with one line per entry; an empty
    // entry stays as ''.
    TStringList Items;
    // Event slots are stored by the name of the root's published method they call, and are left
    // out when they hold a plain lambda.
    TEventSlot<TNotifyEvent> OnNotify;
    TEventSlot<TTextEvent> OnText;
    // Raises for 13, as a writer that loads something can.
    int Trap = 0;
};

// A component that is no control: stored in the root's own list.
class TNote : public TComponent {
public:
    // Owned but never parented, so the reader must place it in the root's component list rather
    // than on a control.
    explicit TNote(TComponent* AOwner) : TComponent(AOwner) {}
    const char* ClassName() const override { return "TNote"; }
    // Its only published property, declared with an empty default, so an empty text is left out
    // when written.
    std::string Text;
};

// A form class: published methods for events, published fields for its components.
class TProbeForm : public TScrollBox {
public:
    // Used as the root of most forms here; its published methods and fields are what event names
    // and component names bind to.
    explicit TProbeForm(TComponent* AOwner) : TScrollBox(AOwner) {}
    const char* ClassName() const override { return "TProbeForm"; }

    // Records the call and the form's name, so a test can see which method ran and on which root.
    void Clicked(TObject* Sender) { Calls.push_back("Clicked " + Name()); }
    // Declared with the text event's signature, so it fits OnText but is refused for OnClick or
    // OnNotify.
    void Texted(TObject* Sender, const std::string& Text) {
        Calls.push_back("Texted " + Text + " " + Name());
    }

    // Bound by the reader to the component of the same name, and expected back at nullptr when a
    // failed read is undone.
    TProbe* Probe1 = nullptr;
    TLabel* Label1 = nullptr;
    // The call log that the event tests compare against.
    std::vector<std::string> Calls;
};

// Registers the three probe classes with the streaming system before any test in the fixture runs.
void RegisterProbes() {
    static bool done = false;
    // The static flag makes each later call return at once, so every SetUp can call this without
    // declaring a class twice.
    if (done)
        return;
    done = true;
    // Each property gets a name, a getter, a setter and, where given, a default; the writer leaves
    // a property out while its value equals that default.
    DeclareClass<TProbe, TScrollBox>("TProbe")
        .Creatable()
        .Integer(
            "Count", [](const TProbe& p) { return p.Count; }, [](TProbe& p, int v) { p.Count = v; },
            0)
        .Boolean(
            "Flag", [](const TProbe& p) { return p.Flag; }, [](TProbe& p, bool v) { p.Flag = v; })
        .Text(
            "Title", [](const TProbe& p) { return p.Title; },
            [](TProbe& p, const std::string& v) { p.Title = v; }, "")
        .Color(
            "Shade", [](const TProbe& p) { return p.Shade; },
            [](TProbe& p, TColor v) { p.Shade = v; }, clWindow)
        .Enum<TShade>(
            "Kind", [](const TProbe& p) { return p.Kind; }, [](TProbe& p, TShade v) { p.Kind = v; },
            {"shLight", "shMid", "shDark"}, TShade::shLight)
        .Set<TOption>(
            "Options", [](const TProbe& p) { return p.Options; },
            [](TProbe& p, TOptions v) { p.Options = v; }, {"opBold", "opWide", "opTall"},
            TOptions{})
        .Strings(
            "Items", [](auto& p) -> auto& { return p.Items; })
        .Event("OnNotify", &TProbe::OnNotify)
        .Event("OnText", &TProbe::OnText)
        .Integer(
            "Trap", [](const TProbe& p) { return p.Trap; },
            [](TProbe& p, int v) {
                // Throws from inside the setter so that a read fails halfway, after other
                // components have been made; AWriterThatRaisesUndoesTheWholeRead relies on this.
                if (v == 13)
                    throw EInvalidGraphic("unlucky number");
                // Only reached for values other than 13, so a failed set never leaves 13 stored.
                p.Trap = v;
            },
            0);
    // Creatable lets the reader make a TNote from "object Note1: TNote" in a form.
    DeclareClass<TNote, TComponent>("TNote").Creatable().Text(
        "Text", [](const TNote& n) { return n.Text; },
        [](TNote& n, const std::string& v) { n.Text = v; }, "");
    // Method entries let event properties name these functions; Field entries let the reader fill
    // Probe1 and Label1 with the components of those names.
    DeclareClass<TProbeForm, TScrollBox>("TProbeForm")
        .Creatable()
        .Method("Clicked", &TProbeForm::Clicked)
        .Method("Texted", &TProbeForm::Texted)
        .Field("Probe1", &TProbeForm::Probe1)
        .Field("Label1", &TProbeForm::Label1);
}

// Every test in this fixture starts with the probe classes registered; tests declared with plain
// TEST need no declarations.
class Streaming : public ::testing::Test {
protected:
    // Runs before each test, relying on RegisterProbes doing nothing after its first call.
    void SetUp() override { RegisterProbes(); }
};

// A form with a control of every kind of property, nested controls and a non-visual
// component, as its text.
const char* const SampleForm = R"(object Form1: TProbeForm
  Left = 0
  Top = 0
  Width = 300
  Height = 200
  Font.Color = clWindowText
  Font.Height = -13
  Font.Name = 'System'
  Font.Style = []
  ParentFont = False
  object Probe1: TProbe
    Left = 8
    Top = 8
    Width = 280
    Height = 150
    Color = clYellow
    Font.Color = clRed
    Font.Height = -16
    Font.Name = 'Sans'
    Font.Pitch = fpFixed
    Font.Style = [fsBold, fsItalic]
    ParentFont = False
    TabOrder = 0
    Count = -70000
    Flag = True
    Title = 'it''s'#13#10'two lines'
    Shade = 12345
    Kind = shDark
    Options = [opBold, opTall]
    Items.Strings = (
      'first'
      ''
      'café')
    OnNotify = Clicked
    OnText = Texted
    object Label1: TLabel
      Left = 4
      Top = 5
      Width = 60
      Height = 16
      Caption = '&Name'
      AutoSize = False
      Transparent = True
    end
    object TLabel
      Tag = 7
      Left = 4
      Top = 30
      Width = 0
      Height = 16
      Visible = False
      AutoSize = False
    end
  end
  object Note1: TNote
    Text = 'not a control'
  end
end
)";

// ---------------------------------------------------------------- the two forms as data

std::string Bytes(std::initializer_list<int> List) {
    // Builds a run of raw bytes from small integers, so the expected binary forms below can be
    // spelled out byte by byte.
    std::string s;
    // Each int is cast to char, so 0x80 and 0xFF end up as those single bytes whatever the sign of
    // char.
    for (int b : List)
        s += static_cast<char>(b);
    return s;
}

// Writes a hand-built tree and checks every byte, then reads it back and checks that each value
// compares equal to the one written.
TEST_F(Streaming, BinaryFormByteForByte) {
    // Builds the tree directly, with no component behind it, so the property names need no
    // declaration.
    TFormObject o;
    o.ClassName = "TProbe";
    o.Name = "P1";
    o.Properties = {
        {"A", TFormValue::Int(-128), 0},
        {"B", TFormValue::Int(128), 0},
        {"C", TFormValue::Int(-32769), 0},
        {"D", TFormValue::Str("hi"), 0},
        {"E", TFormValue::Ident("clRed"), 0},
        {"F", TFormValue::Bool(true), 0},
        {"G", TFormValue::SetOf({"x", "y"}), 0},
        {"H", TFormValue::ListOf({TFormValue::Str("a"), TFormValue::Int(1)}), 0},
        {"I", TFormValue::Str(std::string(300, 'z')), 0},
        {"J.K", TFormValue::Bool(false), 0},
    };
    // A child with no name and no properties shows how an empty object is encoded.
    TFormObject child;
    child.ClassName = "TLabel";
    o.Children.push_back(child);

    // Every binary form begins with this four-byte signature.
    std::string expected = "TPF0";
    // Each name is preceded by a length byte: 6 for "TProbe", 2 for "P1".
    expected += Bytes({6}) + "TProbe" + Bytes({2}) + "P1";
    // -128 fits a signed byte, so it takes one byte, 0x80 in two's complement.
    expected += Bytes({1}) + "A" + Bytes({2, 0x80});                   // int8
    // 128 is one past the signed byte range, so it takes two bytes, little-endian: 0x80 then 0x00.
    expected += Bytes({1}) + "B" + Bytes({3, 0x80, 0x00});             // int16
    // -32769 is one below the int16 range; as a 32-bit value it is 0xFFFF7FFF, written low byte
    // first.
    expected += Bytes({1}) + "C" + Bytes({4, 0xFF, 0x7F, 0xFF, 0xFF}); // int32
    expected += Bytes({1}) + "D" + Bytes({6, 2}) + "hi";
    expected += Bytes({1}) + "E" + Bytes({7, 5}) + "clRed";
    expected += Bytes({1}) + "F" + Bytes({9});
    // Each set element is a length-prefixed name, and the empty name (a single 0) ends the set.
    expected += Bytes({1}) + "G" + Bytes({11, 1}) + "x" + Bytes({1}) + "y" + Bytes({0});
    // The list holds a string item and an integer item, each written with its own type byte, and a
    // 0 closes the list.
    expected += Bytes({1}) + "H" + Bytes({1, 6, 1}) + "a" + Bytes({2, 1, 0});
    // A 300-byte string has a length that no single byte holds, so it takes four bytes: 300 =
    // 0x012C, written as 2C 01 00 00.
    expected += Bytes({1}) + "I" + Bytes({12, 0x2C, 0x01, 0, 0}) + std::string(300, 'z');
    // A dotted property name is written as one name of 3 bytes; the binary form never splits it.
    expected += Bytes({3}) + "J.K" + Bytes({8});
    // A 0 where the next property name would begin ends the property list.
    expected += Bytes({0});                               // end of properties
    // The child is its class name, then a 0 for its empty name, a 0 for no properties and a 0 for
    // no children.
    expected += Bytes({6}) + "TLabel" + Bytes({0, 0, 0}); // the child, empty
    expected += Bytes({0});                               // end of children
    // The writer must produce exactly these bytes, so any change to the encoding shows up here
    // first.
    const std::string written = FormatFormBinary(o);
    EXPECT_EQ(written, expected);

    // Reading back must give the same property names, in order, and equal values.
    const TFormObject back = ParseFormBinary(written);
    ASSERT_EQ(back.Properties.size(), o.Properties.size());
    for (std::size_t i = 0; i < o.Properties.size(); ++i) {
        EXPECT_EQ(back.Properties[i].Name, o.Properties[i].Name);
        EXPECT_TRUE(back.Properties[i].Value == o.Properties[i].Value) << o.Properties[i].Name;
    }
    ASSERT_EQ(back.Children.size(), 1u);
    EXPECT_EQ(back.Children[0].ClassName, "TLabel");
    EXPECT_EQ(back.Children[0].Name, "");
}

// At each boundary of the three integer sizes, checks which size the writer picks, and that text
// and binary both keep the value.
TEST_F(Streaming, IntegersTakeTheSmallestTypeAndKeepTheirValue) {
    struct Case {
        std::int32_t Value;
        // The value and the type byte expected for it: 2 for int8, 3 for int16, 4 for int32,
        // matching the bytes in BinaryFormByteForByte.
        int Tag;
    } cases[] = {{0, 2},      {127, 2},        {-128, 2},           {128, 3},
                 {-129, 3},   {32767, 3},      {-32768, 3},         {32768, 4},
                 {-32769, 4}, {2147483647, 4}, {-2147483647 - 1, 4}};
    for (const auto& c : cases) {
        TFormObject o;
        o.ClassName = "TProbe";
        o.Properties.push_back({"Count", TFormValue::Int(c.Value), 0});
        const std::string bin = FormatFormBinary(o);
        // "TPF0", class, empty name, then the property name: the tag follows.
        const std::size_t tagAt = 4 + 7 + 1 + 6;
        ASSERT_GT(bin.size(), tagAt);
        // The cast reads the byte as a signed char, which holds 2, 3 and 4 unchanged.
        EXPECT_EQ(static_cast<int>(bin[tagAt]), c.Tag) << c.Value;
        // The text form must print the value in decimal, and converting that text back must give
        // the very same bytes.
        const std::string text = ObjectBinaryToText(bin);
        EXPECT_NE(text.find("Count = " + std::to_string(c.Value) + "\n"), std::string::npos);
        EXPECT_EQ(ObjectTextToBinary(text), bin) << c.Value;
        EXPECT_EQ(ParseFormBinary(bin).Properties[0].Value.Integer, c.Value);
    }
}

// Text to binary to text must give SampleForm back character for character, so SampleForm has to
// stay in the writer's own layout.
TEST_F(Streaming, TextFormRoundTripsThroughBinary) {
    const std::string bin = ObjectTextToBinary(SampleForm);
    EXPECT_EQ(bin.substr(0, 4), "TPF0");
    EXPECT_EQ(ObjectBinaryToText(bin), SampleForm);
    // Converting twice must also give the same binary, so neither direction adds or drops
    // anything.
    EXPECT_EQ(ObjectTextToBinary(ObjectBinaryToText(bin)), bin);
}

// The reader takes loose spellings, and writing back gives the one canonical layout.
TEST_F(Streaming, TextSpellingsThatReadAlike) {
    // Case of keywords and Booleans, "+" joins, #codes, $hex, an unnamed object: all read
    // as the canonical form.
    const char* loose = "OBJECT Form1 : TProbeForm\n"
                        "  Left=$10 Top=-0\n"
                        "  Caption.X = 'a' +\n"
                        "     'b'#9'c'\n"
                        "  B = true\n"
                        "  S = [ x , y ]\n"
                        "  L = ( ( 1 ) 'q' )\n"
                        "  object TLabel END\n"
                        "End\n";
    const char* canonical = "object Form1: TProbeForm\n"
                            "  Left = 16\n"
                            "  Top = 0\n"
                            "  Caption.X = 'ab'#9'c'\n"
                            "  B = True\n"
                            "  S = [x, y]\n"
                            "  L = (\n"
                            "    (\n"
                            "      1)\n"
                            "    'q')\n"
                            "  object TLabel\n"
                            "  end\n"
                            "end\n";
    // $10 reads as 16, -0 as 0, 'a' + 'b' joins into 'ab', and a list opens its items on new
    // lines, each indented two more spaces.
    EXPECT_EQ(ObjectBinaryToText(ObjectTextToBinary(loose)), canonical);
}

// ---------------------------------------------------------------- writing components

TEST_F(Streaming, WriterLeavesOutDeclaredDefaults) {
    // With nothing set, the output shows which properties have no declared default and so are
    // always written.
    TProbe probe(nullptr);
    probe.SetName("Probe1");
    // Left, Top, Width and Height have no default; Flag neither, so False is stored.
    EXPECT_EQ(WriteComponentText(probe), "object Probe1: TProbe\n"
                                         "  Left = 0\n"
                                         "  Top = 0\n"
                                         "  Width = 185\n"
                                         "  Height = 41\n"
                                         "  Flag = False\n"
                                         "end\n");
    // A value that differs from its default is stored; set back, it is left out again.
    probe.Count = 1;
    // clBtnFace differs from the declared clWindow, so Shade is written by its colour name.
    probe.Shade = clBtnFace;
    // Visible is left out while True; False is written.
    probe.SetVisible(false);
    const std::string text = WriteComponentText(probe);
    EXPECT_NE(text.find("  Visible = False\n"), std::string::npos);
    EXPECT_NE(text.find("  Count = 1\n"), std::string::npos);
    EXPECT_NE(text.find("  Shade = clBtnFace\n"), std::string::npos);
    // Setting each value back to its default must drop it from the next output.
    probe.Count = 0;
    probe.Shade = clWindow;
    probe.SetVisible(true);
    // Count appears once in the earlier text: first and last finds land on the same spot.
    EXPECT_EQ(text.find("Count"), text.rfind("Count"));
    EXPECT_EQ(WriteComponentText(probe).find("Count"), std::string::npos);
    EXPECT_EQ(WriteComponentText(probe).find("Shade"), std::string::npos);
}

// While a control keeps its parent's font, no Font line is written; once it has its own, every
// part of the font is.
TEST_F(Streaming, FontIsStoredOnlyWhenTheControlHasItsOwn) {
    TProbeForm form(nullptr);
    // The label is owned by the form and placed on it, so it is written as a nested object.
    auto* label = new TLabel(&form);
    label->SetParent(&form);
    label->SetName("Label1");
    // Neither the form nor the label has its own font yet.
    EXPECT_EQ(WriteComponentText(form).find("Font."), std::string::npos);
    TFont f;
    f.SetName("Serif");
    f.SetStyle({fsUnderline});
    // Setting a font makes the label stop taking its parent's; the expected lines show the colour
    // and height it still carries.
    label->SetFont(f);
    const std::string text = WriteComponentText(form);
    // Four spaces of indent: the label's lines sit one level inside the form's object.
    EXPECT_NE(text.find("    Font.Color = clWindowText\n"
                        "    Font.Height = -13\n"
                        "    Font.Name = 'Serif'\n"
                        "    Font.Style = [fsUnderline]\n"
                        "    ParentFont = False\n"),
              std::string::npos)
        << text;
}

// The form's objects are the components the root owns, nested under the control they are placed
// on.
TEST_F(Streaming, ChildrenAreTheOwnedComponentsNestedByParent) {
    TProbeForm form(nullptr);
    form.SetName("Form1");
    // Outer is placed on the form, so it is a direct child of the form's object.
    auto* outer = new TProbe(&form);
    outer->SetName("Outer");
    outer->SetParent(&form);
    // Note1 has no parent; it still appears at the top level, between the controls, in creation
    // order.
    auto* note = new TNote(&form);
    note->SetName("Note1");
    // Owned by the form but placed on Outer, so it is written inside Outer's object.
    auto* inner = new TLabel(&form);
    inner->SetName("Inner");
    inner->SetParent(outer);
    auto* top = new TLabel(&form);
    top->SetName("Top");
    top->SetParent(&form);
    // Owned by a child, not by the root: not part of the root's form.
    auto* notMine = new TLabel(outer);
    notMine->SetName("NotMine");
    notMine->SetParent(outer);

    // Builds the tree the writer would store, without formatting it as text or binary.
    const TFormObject o = CaptureComponent(form);
    // Three top-level children: Outer, Note1 and Top, in the order they were made; Inner is nested
    // and NotMine is left out.
    ASSERT_EQ(o.Children.size(), 3u);
    EXPECT_EQ(o.Children[0].Name, "Outer");
    EXPECT_EQ(o.Children[1].Name, "Note1");
    EXPECT_EQ(o.Children[2].Name, "Top");
    ASSERT_EQ(o.Children[0].Children.size(), 1u);
    EXPECT_EQ(o.Children[0].Children[0].Name, "Inner");
}

// The writer throws rather than write a form the reader could not read back.
TEST_F(Streaming, WriterRefusesWhatCannotBeStored) {
    // A class with no DeclareClass entry, so the writer cannot store it.
    struct TUndeclared : TLabel {
        using TLabel::TLabel;
        const char* ClassName() const override { return "TUndeclared"; }
    };
    TProbeForm form(nullptr);
    auto* odd = new TUndeclared(&form);
    odd->SetParent(&form);
    EXPECT_THROW(WriteComponentBinary(form), EWriteError);
    // Deleting it removes it from the form, so the next check depends only on the name.
    delete odd;
    auto* label = new TLabel(&form);
    // A name with a space cannot be stored as a component name.
    label->SetName("two words");
    EXPECT_THROW(WriteComponentBinary(form), EWriteError);
    // A valid name removes the last objection, so writing succeeds.
    label->SetName("Fine");
    EXPECT_NO_THROW(WriteComponentBinary(form));
}

// Names are stored after a single length byte, so 255 bytes is the longest the binary form can
// hold.
TEST(FormNames, ALengthByteHoldsEveryNameOrTheFormIsRefused) {
    // Every kind of name in a text form, at the most a length byte holds and one byte more.
    const std::vector<std::pair<std::string, std::function<std::string(const std::string&)>>>
        places = {
            {"component name", [](const std::string& N) { return "object " + N + ": TA\nend\n"; }},
            {"class name", [](const std::string& N) { return "object A: " + N + "\nend\n"; }},
            {"property name",
             [](const std::string& N) { return "object A: TA\n  " + N + " = 1\nend\n"; }},
            {"identifier",
             [](const std::string& N) { return "object A: TA\n  P = " + N + "\nend\n"; }},
            {"set element",
             [](const std::string& N) { return "object A: TA\n  P = [x, " + N + "]\nend\n"; }},
        };
    for (const auto& [place, form] : places) {
        SCOPED_TRACE(place);
        // "N" plus 254 letters is 255 bytes, the longest that fits; the leading N keeps the name a
        // valid identifier.
        const std::string fits = form("N" + std::string(254, 'a'));
        const std::string bin = ObjectTextToBinary(fits);
        // The binary path must agree with parsing and formatting the text directly.
        EXPECT_EQ(ObjectBinaryToText(bin), FormatFormText(ParseFormText(fits)));
        try {
            // One byte longer, 256 bytes, must be refused while converting, not stored with a
            // wrapped length.
            ObjectTextToBinary(form("N" + std::string(255, 'a')));
            ADD_FAILURE() << "a name of 256 bytes converted";
        } catch (const EReadError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("at most 255 bytes"), std::string::npos) << what;
            // Component and class names sit on the first line of these forms; every other kind of
            // name is on the second.
            EXPECT_NE(what.find(place == "component name" || place == "class name" ? "at line 1"
                                                                                   : "at line 2"),
                      std::string::npos)
                << what;
        }
    }
    // A tree made in code is refused by the writer, never stored with a wrapped length.
    TFormObject tree;
    tree.ClassName = "TA";
    // A 301-byte name built in code bypasses the text reader, so the binary writer itself must
    // refuse it.
    tree.Name = "N" + std::string(300, 'a');
    EXPECT_THROW(FormatFormBinary(tree), EWriteError);
    tree.Name = "A";
    // Refusal also covers a too-long set element, not only object names.
    tree.Properties.push_back({"P", TFormValue::SetOf({"x", std::string(256, 'e')})});
    EXPECT_THROW(FormatFormBinary(tree), EWriteError);
}

// ---------------------------------------------------------------- reading components

TEST_F(Streaming, ReaderCreatesOwnsParentsAndBinds) {
    // Reads a whole new root from text; the root's class is taken from the form.
    std::unique_ptr<TComponent> root = ReadComponentText(SampleForm);
    auto* form = dynamic_cast<TProbeForm*>(root.get());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Name(), "Form1");
    EXPECT_FALSE(form->ParentFont());

    // Every component is owned by the root, in stored order, each on its enclosing control.
    ASSERT_EQ(form->ComponentCount(), 4);
    // Components are owned by the root in the order they appear in the form, whatever control they
    // are nested in.
    auto* probe = dynamic_cast<TProbe*>(form->Components(0));
    auto* label1 = dynamic_cast<TLabel*>(form->Components(1));
    auto* unnamed = dynamic_cast<TLabel*>(form->Components(2));
    auto* note = dynamic_cast<TNote*>(form->Components(3));
    ASSERT_TRUE(probe && label1 && unnamed && note);
    // Nesting in the form decides the parent: Label1 and the unnamed label sit on the probe, the
    // probe on the form.
    EXPECT_EQ(probe->Parent(), form);
    EXPECT_EQ(label1->Parent(), probe);
    EXPECT_EQ(unnamed->Parent(), probe);
    EXPECT_EQ(form->ControlCount(), 1);
    EXPECT_EQ(probe->ControlCount(), 2);
    // Published fields are filled with the components whose names match them.
    EXPECT_EQ(form->Probe1, probe);
    EXPECT_EQ(form->Label1, label1);

    EXPECT_EQ(probe->Count, -70000);
    EXPECT_TRUE(probe->Flag);
    // In the text, '' is one quote and #13#10 are the character codes of a carriage return and
    // line feed.
    EXPECT_EQ(probe->Title, "it's\r\ntwo lines");
    // A colour with no name is stored and read as a plain integer.
    EXPECT_EQ(probe->Shade, 12345);
    EXPECT_EQ(probe->Kind, TShade::shDark);
    EXPECT_TRUE(probe->Options == (TOptions{TOption::opBold, TOption::opTall}));
    // The text is read as raw bytes, so é arrives as its two UTF-8 bytes.
    EXPECT_EQ(probe->Items.Items(), (std::vector<std::string>{"first", "", "caf\xC3\xA9"}));
    EXPECT_EQ(probe->Color(), clYellow);
    EXPECT_EQ(probe->Font().Name(), "Sans");
    EXPECT_EQ(probe->Font().Height(), -16);
    EXPECT_EQ(probe->Font().Color(), clRed);
    EXPECT_EQ(probe->Font().Pitch(), fpFixed);
    EXPECT_TRUE(probe->Font().Style() == (TFontStyles{fsBold, fsItalic}));
    EXPECT_EQ(label1->Caption(), "&Name");
    EXPECT_TRUE(label1->Transparent());
    // A label that keeps its parent's font took the probe's when it was placed.
    EXPECT_EQ(label1->Font().Name(), "Sans");
    EXPECT_EQ(unnamed->Tag(), 7);
    EXPECT_FALSE(unnamed->Visible());
    EXPECT_EQ(note->Text, "not a control");

    // Events call the root's methods, and are stored as their names again.
    TNotifyEvent(probe->OnNotify)(probe);
    TTextEvent(probe->OnText)(probe, "hello");
    EXPECT_EQ(form->Calls, (std::vector<std::string>{"Clicked Form1", "Texted hello Form1"}));
    // Writing the root again gives the original text, so the events are stored as the method names
    // they were read from.
    EXPECT_EQ(WriteComponentText(*form), SampleForm);
}

// A handler bound to a form's method can be copied out and called after the form is gone.
TEST_F(Streaming, HandlersOutliveTheirRootHarmlessly) {
    std::unique_ptr<TComponent> root = ReadComponentText(SampleForm);
    // The copy is taken before the root is destroyed, so it outlives the form it points into.
    const TNotifyEvent handler = static_cast<TProbeForm*>(root.get())->Probe1->OnNotify;
    root.reset();
    handler(nullptr); // the form is gone: nothing happens
}

// Only handlers that name a published method of the root can be written; a lambda is left out.
TEST_F(Streaming, HandlerSetInCodeIsStoredOnlyAsAPublishedMethod) {
    TProbeForm form(nullptr);
    auto* probe = new TProbe(&form);
    probe->SetParent(&form);
    probe->OnNotify = [](TObject*) {};
    EXPECT_EQ(WriteComponentText(form).find("OnNotify"), std::string::npos);
    // The lookup by name ignores case here: "clicked" finds Clicked, and the form's name is
    // written as declared.
    probe->OnNotify = MethodHandler<TNotifyEvent>(form, "clicked");
    EXPECT_NE(WriteComponentText(form).find("    OnNotify = Clicked\n"), std::string::npos);
    TNotifyEvent(probe->OnNotify)(probe);
    EXPECT_EQ(form.Calls.size(), 1u);
    // Texted exists but takes a text argument, so it does not fit a notify event; Nothing does not
    // exist at all.
    EXPECT_THROW(MethodHandler<TNotifyEvent>(form, "Texted"), EInvalidOperation);
    EXPECT_THROW(MethodHandler<TNotifyEvent>(form, "Nothing"), EInvalidOperation);
}

// Reading into a root made in code changes its properties and adds components, but keeps those it
// already had.
TEST_F(Streaming, ReadingIntoAnExistingRootKeepsItsOwnComponents) {
    TProbeForm form(nullptr);
    auto* mine = new TLabel(&form);
    mine->SetName("Mine");
    mine->SetParent(&form);
    // A handler set in code, which the form's OnClick = Clicked must replace.
    form.OnClick = [](TObject*) {};
    ReadComponentText("object Form1: TProbeForm\n"
                      "  Left = 5\n"
                      "  OnClick = Clicked\n"
                      "  object Label1: TLabel\n"
                      "    Caption = 'read'\n"
                      "  end\n"
                      "end\n",
                      form);
    EXPECT_EQ(form.Name(), "Form1");
    EXPECT_EQ(form.Left(), 5);
    // Mine stays first and the read label comes second.
    ASSERT_EQ(form.ComponentCount(), 2);
    EXPECT_EQ(form.Components(0), mine);
    ASSERT_NE(form.Label1, nullptr);
    EXPECT_EQ(form.Label1->Caption(), "read");
    TNotifyEvent(form.OnClick)(&form);
    // The call shows that the event now runs Clicked, not the lambda set before.
    EXPECT_EQ(form.Calls, (std::vector<std::string>{"Clicked Form1"}));
}

// ---------------------------------------------------------------- damaged forms

// Everything that a reader could change on an existing root, as one text.
std::string StateOf(const TProbeForm& Form) {
    // The written text plus counts and field bindings: anything a failed read might leave changed
    // shows up in this string.
    std::string s = WriteComponentText(Form);
    s += "components " + std::to_string(Form.ComponentCount());
    s += " controls " + std::to_string(Form.ControlCount());
    s += " fields " + std::to_string(Form.Probe1 != nullptr) +
         std::to_string(Form.Label1 != nullptr);
    return s;
}

// A host's form with a component of its own, a handler set in code and changed properties.
class HostForm {
public:
    // Sets up the state a failed read must leave alone, then takes a snapshot of it.
    HostForm() {
        Form.SetName("Host");
        Form.SetBounds(1, 2, 300, 200);
        Form.SetColor(clAqua);
        auto* own = new TLabel(&Form);
        own->SetName("Own");
        own->SetParent(&Form);
        own->SetCaption("mine");
        // The lambda captures this, so its count goes to this HostForm and survives only if a
        // failed read keeps the handler.
        Form.OnClick = [this](TObject*) { ++CodeClicks; };
        // Taken last, after every change, so it is the state to compare against.
        Before = StateOf(Form);
    }
    // The form as it was, and its handler set in code still in place.
    void ExpectUntouched() {
        // Comparing the text catches changes to properties and components; the call below checks
        // the handler is still the one set in code.
        EXPECT_EQ(StateOf(Form), Before);
        const int clicks = CodeClicks;
        ASSERT_TRUE(Form.OnClick);
        TNotifyEvent(Form.OnClick)(&Form);
        EXPECT_EQ(CodeClicks, clicks + 1);
    }
    TProbeForm Form{nullptr};
    std::string Before;
    int CodeClicks = 0;
};

// Cuts the binary form at every length from 0 upward; each cut must be refused, name the byte
// where it ran out, and leave the host as it was.
TEST_F(Streaming, EveryTruncationFailsWithItsPositionAndLeavesNothing) {
    const std::string whole = ObjectTextToBinary(SampleForm);
    for (std::size_t n = 0; n < whole.size(); ++n) {
        const std::string part = whole.substr(0, n);
        // A fresh host for each cut, so one failed read cannot hide another's leftovers.
        HostForm host;
        try {
            ReadComponentBinary(part, host.Form);
            ADD_FAILURE() << "a stream cut at " << n << " of " << whole.size() << " was read";
        } catch (const EReadError& e) {
            // The stream ends at byte n, so that is the position the message must give.
            EXPECT_NE(std::string(e.what()).find(" at byte " + std::to_string(n)),
                      std::string::npos)
                << e.what();
        }
        host.ExpectUntouched();
        // Reading into a new root and plain conversion must fail the same way.
        EXPECT_THROW(ReadComponentBinary(part), EReadError) << n;
        EXPECT_THROW(ObjectBinaryToText(part), EReadError) << n;
    }
}

// Bytes changed at chosen places in a good stream, each with the message the reader must give, and
// each leaving the host untouched.
TEST_F(Streaming, DamagedBinaryStreams) {
    // The smallest useful form: one probe named P with one integer property.
    const std::string good = ObjectTextToBinary("object P: TProbe\n  Count = 1\nend\n");
    // "TPF0" 06"TProbe" 01"P" 05"Count" 02 01 00 00
    ASSERT_EQ(good.size(), 4 + 7 + 2 + 6 + 2 + 2u);
    // 4 for the signature, 7 for "TProbe", 2 for "P", 6 for "Count": the value's type byte sits at
    // 19.
    const std::size_t tag = 4 + 7 + 2 + 6;
    // Overwrites as many bytes as given, starting at At, keeping the stream's length where it can.
    auto with = [&](std::size_t At, std::string Bytes) {
        std::string s = good;
        s.replace(At, Bytes.size(), Bytes);
        return s;
    };
    // 200 objects each opening another, with no names and no properties, to pass the nesting
    // limit.
    std::string deep = "TPF0";
    for (int i = 0; i < 200; ++i)
        deep += Bytes({6}) + "TProbe" + Bytes({0, 0});
    struct Case {
        std::string Data;
        std::string Message;
    } cases[] = {
        {"TPF1" + good.substr(4), "signature 'TPF0' expected at byte 0"},
        {"PK\x03\x04", "signature 'TPF0' expected at byte 0"},
        {with(tag, Bytes({5})), "value of type 5 is not supported"},
        {with(tag, Bytes({0x63})), "unknown value type 99"},
        {with(tag, Bytes({0})), "end-of-list marker at byte " + std::to_string(tag)},
        {with(tag, Bytes({12, 0xFF, 0xFF, 0xFF, 0xFF})), "stream ends too soon"},
        {with(4, Bytes({6}) + "1Probe"), "class name expected, found '1Probe' at byte 4"},
        {good.substr(0, tag) + Bytes({7, 4}) + "True" + Bytes({0, 0}),
         "an identifier expected, found 'True' at byte " + std::to_string(tag + 1)},
        {with(11, Bytes({1}) + " "), "component name expected, found ' ' at byte 11"},
        {good + "x", "end of the stream expected after the root object"},
        {deep, "nested deeper than 100"},
    };
    // Each case gets its own host, and every message must also give a byte position.
    for (const auto& c : cases) {
        HostForm host;
        try {
            ReadComponentBinary(c.Data, host.Form);
            ADD_FAILURE() << "read: " << c.Message;
        } catch (const EReadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(" at byte "), std::string::npos) << e.what();
        }
        host.ExpectUntouched();
    }
}

// Text forms that are well formed as far as they go but break a rule, each checked as text and
// then as binary.
TEST_F(Streaming, DamagedForms) {
    // Each line replaces the body of a form read into a host's existing form.
    struct Case {
        const char* Body;
        const char* Message;
    } cases[] = {
        {"  object X: TNoSuchClass\n  end\n", "unknown class TNoSuchClass at line 2"},
        {"  Colour = clRed\n", "unknown property Colour of class TProbeForm at line 2"},
        {"  Font = 'x'\n", "stored by its parts, such as Font.Name at line 2"},
        {"  Font.Size = 12\n", "unknown property Font.Size of class TProbeForm at line 2"},
        {"  object P: TProbe\n    Items = ()\n  end\n", "stored as Items.Strings at line 3"},
        {"  OnClick = NoSuchMethod\n", "unknown method NoSuchMethod for OnClick: class "
                                       "TProbeForm has no such published method at line 2"},
        {"  OnClick = Texted\n", "the method Texted does not fit the event OnClick"},
        {"  OnClick = 'Clicked'\n", "takes a method name, found a string at line 2"},
        {"  Left = '5'\n", "the property Left of class TProbeForm takes an integer, found a "
                           "string at line 2"},
        {"  Visible = 1\n", "takes True or False, found the integer 1"},
        {"  Color = clNoSuchColour\n", "takes a colour"},
        {"  Font.Name = System\n", "takes a string, found the identifier System"},
        {"  Font.Style = [fsBold, fsHuge]\n", "takes a set of fsBold, fsItalic, fsUnderline, "
                                              "fsStrikeOut"},
        {"  Font.Pitch = fpWide\n", "takes one of fpDefault, fpVariable, fpFixed"},
        {"  object P: TProbe\n    Items.Strings = ('a' 1)\n  end\n", "a list of strings"},
        {"  object P: TProbe\n    Kind = [shDark]\n  end\n", "one of shLight, shMid, shDark"},
        {"  object Own: TLabel\n  end\n", "a component named Own already exists at line 2"},
        {"  object A: TLabel\n  end\n  object a: TNote\n  end\n",
         "a component named a already exists at line 4"},
        {"  object L: TLabel\n    object M: TLabel\n    end\n  end\n",
         "a TLabel cannot be placed on a TLabel, which holds no controls at line 3"},
        {"  object C: TControl\n  end\n", "the class TControl cannot be created from a form"},
        {"  object Probe1: TLabel\n  end\n", "the field Probe1 of TProbeForm cannot hold a TLabel"},
        {"  Left = 1\n  object A: TLabel\n  end\n  Top = 2\n", "'end' expected, found 'Top' at "
                                                               "line 5"},
        {"  Left = 99999999999\n", "an integer from -2147483648 to 2147483647 expected"},
        {"  Caption.X = 'open\n", "the closing quote of a string expected at line 2"},
        {"  Caption.X = #256\n", "a character code from 0 to 255 expected"},
        {"  inherited A: TLabel\n  end\n", "inherited forms are not supported"},
        {"  Left = ]\n", "a value expected, found ']' at line 2"},
        {"  Left = 1 ;\n", "unexpected character ';' at line 2"},
    };
    for (const auto& c : cases) {
        const std::string text = std::string("object Form1: TProbeForm\n") + c.Body + "end\n";
        HostForm host;
        try {
            ReadComponentText(text, host.Form);
            ADD_FAILURE() << "read: " << c.Body;
        } catch (const EReadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos)
                << c.Body << " -> " << e.what();
        }
        host.ExpectUntouched();
        // The same form as a binary stream fails the same way, at a byte.
        std::string bin;
        // Bodies that are already malformed as text cannot be converted to binary, so the binary
        // half is skipped for them.
        try {
            bin = ObjectTextToBinary(text);
        } catch (const EReadError&) {
            continue; // damaged as text already
        }
        // Otherwise the binary form is complete but breaks the same rule, and the reader must name
        // a byte instead of a line.
        try {
            ReadComponentBinary(bin, host.Form);
            ADD_FAILURE() << "read as binary: " << c.Body;
        } catch (const EReadError& e) {
            EXPECT_NE(std::string(e.what()).find(" at byte "), std::string::npos) << e.what();
        }
        host.ExpectUntouched();
    }
}

// The root's stored class must be the host's class or one it derives from.
TEST_F(Streaming, RootOfAnotherClassIsRefused) {
    HostForm host;
    // TProbe is not a base of TProbeForm, so the read is refused before anything changes.
    EXPECT_THROW(ReadComponentText("object P: TProbe\nend\n", host.Form), EReadError);
    host.ExpectUntouched();
    // A form of a base class may be read into a descendant.
    ReadComponentText("object F: TScrollBox\n  Left = 3\nend\n", host.Form);
    EXPECT_EQ(host.Form.Left(), 3);
}

// A setter that throws in the second probe must undo the first probe, its label and the root's
// earlier changes.
TEST_F(Streaming, AWriterThatRaisesUndoesTheWholeRead) {
    // Trap raises for 13. The first probe and its label are made and set up before the
    // second probe fails; all of it must go again, and the root's own properties, changed
    // before, must be set back.
    const char* text = "object Form1: TProbeForm\n"
                       "  Left = 50\n"
                       "  Color = clRed\n"
                       "  Font.Name = 'Changed'\n"
                       "  OnClick = Clicked\n"
                       "  object Probe1: TProbe\n"
                       "    object Label1: TLabel\n"
                       "    end\n"
                       "  end\n"
                       "  object Probe2: TProbe\n"
                       "    Count = 4\n"
                       "    Trap = 13\n"
                       "  end\n"
                       "end\n";
    HostForm host;
    try {
        ReadComponentText(text, host.Form);
        ADD_FAILURE() << "read";
    } catch (const EReadError& e) {
        // The message names the property, the component, its class, the setter's own message and
        // the line of Trap = 13.
        EXPECT_NE(std::string(e.what()).find(
                      "setting Trap of Probe2 (TProbe) failed: unlucky number at line 12"),
                  std::string::npos)
            << e.what();
    }
    // Left, Color, the font and OnClick were all set before the failure and must be back as they
    // were.
    host.ExpectUntouched();
    // The field bound to the first probe must be cleared again, since that probe is gone.
    EXPECT_EQ(host.Form.Probe1, nullptr);
    // The font name read earlier made the root's font its own; undoing it must restore ParentFont.
    EXPECT_TRUE(host.Form.ParentFont());
    // Into a new root, the root goes with everything in it.
    EXPECT_THROW(ReadComponentText(text), EReadError);
}

} // namespace
