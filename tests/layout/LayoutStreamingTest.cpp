// The box and its word labels in stored forms: declared defaults, write rules as a form
// loads, events stored as method names, and damaged forms that leave nothing behind.

#include "LayoutFixture.h"

#include <LayoutBox/ComponentStreaming.h>
#include <LayoutBox/PublishedProperties.h>

#include <sstream>

namespace layouttest {
namespace {

using layout::TFullBMPPathEvent;
using layout::TIconClickEvent;
using layout::TLayoutIconType;
using layout::TWordClickEvent;

// A host form with published methods of every event type the box has.
class TBoxForm : public TScrollBox {
public:
    explicit TBoxForm(TComponent* AOwner) : TScrollBox(AOwner) {}
    // The reader matches this name against the one declared in SetUp, so a stream whose root class
    // is TBoxForm builds this type.
    const char* ClassName() const override { return "TBoxForm"; }

    // Each handler records its call in Calls, so a test can tell which form's method an event
    // reached and with what word.
    void WordClick(TObject*, TMouseButton, TShiftState, int, int, const std::string& TheWord) {
        Calls.push_back("word " + TheWord);
    }
    void IconClick(TObject*, TLayoutIconType, const std::string& FileName) {
        Calls.push_back("icon " + FileName);
    }
    // Changes the name in place instead of recording a call, so the round-trip test checks it
    // through the string: "sound" becomes "/bitmaps/sound".
    void PathPrompt(TObject*, std::string& FileName) { FileName = "/bitmaps/" + FileName; }
    // Its signature fits none of the box's events, which the damaged-form cases use to provoke the
    // "does not fit" errors.
    void Clicked(TObject*) { Calls.push_back("click"); }

    // Declared as a field in SetUp, so reading a child named LayoutBox1 sets this pointer;
    // Host::State reports whether it is set.
    TLayoutBox* LayoutBox1 = nullptr;
    std::vector<std::string> Calls;
};

// Reads a binary form into a new root, which must be a T.
template <typename T> std::unique_ptr<T> Read(const std::string& Data) {
    // If the root is not a T, c still owns it and frees it on return, and the caller gets null
    // after the EXPECT has recorded the failure; only on success is ownership handed to the typed
    // pointer.
    std::unique_ptr<TComponent> c = ReadComponentBinary(Data);
    auto* t = dynamic_cast<T*>(c.get());
    EXPECT_NE(t, nullptr);
    if (t)
        c.release();
    return std::unique_ptr<T>(t);
}

class LayoutStreaming : public ::testing::Test {
protected:
    void SetUp() override {
        layout::RegisterLayoutClasses();
        // SetUp runs before every test, but the flag lets the class be declared only once per
        // process.
        static bool declared = false;
        if (!declared) {
            declared = true;
            // Creatable lets a stream build a TBoxForm as its root, Field binds the LayoutBox1
            // pointer, and the Method entries make these names resolvable when an event property
            // is read.
            DeclareClass<TBoxForm, TScrollBox>("TBoxForm")
                .Creatable()
                .Field("LayoutBox1", &TBoxForm::LayoutBox1)
                .Method("WordClick", &TBoxForm::WordClick)
                .Method("IconClick", &TBoxForm::IconClick)
                .Method("PathPrompt", &TBoxForm::PathPrompt)
                .Method("Clicked", &TBoxForm::Clicked);
        }
    }

    // A box as the demo form places it.
    static TLayoutBox* DemoBox(TComponent* Owner, TWinControl* Parent) {
        // These bounds and the tab order are exactly the values the first test expects in the
        // stored text.
        auto* box = new TLayoutBox(Owner);
        box->SetName("LayoutBox1");
        box->SetParent(Parent);
        box->SetBounds(24, 152, 369, 129);
        box->SetTabOrder(0);
        return box;
    }
};

TEST_F(LayoutStreaming, DemoBoxStoresExactlyItsTwoConstructedValues) {
    // LineHeight 16 and ClickEnable True differ from the declared defaults 15 and False,
    // so they are stored; everything else is at its default.
    TBoxForm form(nullptr);
    DemoBox(&form, &form);
    const TFormObject o = CaptureComponent(form);
    // The form's only child is the box, and formatting that child alone keeps the form's own
    // properties out of the compared text.
    ASSERT_EQ(o.Children.size(), 1u);
    TFormObject boxOnly = o.Children[0];
    EXPECT_EQ(FormatFormText(boxOnly), "object LayoutBox1: TLayoutBox\n"
                                       "  Left = 24\n"
                                       "  Top = 152\n"
                                       "  Width = 369\n"
                                       "  Height = 129\n"
                                       "  TabOrder = 0\n"
                                       "  LineHeight = 16\n"
                                       "  ClickEnable = True\n"
                                       "end\n");
}

// Each case sets properties to values equal to their declared defaults, so nothing is written and
// reading back gives the constructed value: LineHeight set to 15 is left out and returns as 16.
TEST_F(LayoutStreaming, DeclaredDefaultsAreLeftOutAndReadBackAsConstructed) {
    struct Case {
        const char* What;
        std::function<void(TLayoutBox&)> Change;
        const char* LeftOut;
        std::function<void(const TLayoutBox&)> Check;
    } cases[] = {
        {"LineHeight 15", [](TLayoutBox& b) { b.SetLineHeight(15); }, "LineHeight",
         [](const TLayoutBox& b) { EXPECT_EQ(b.LineHeight(), 16); }},
        {"ClickEnable False with SelectEnable True",
         [](TLayoutBox& b) {
             // SelectEnable goes first because setting it True also sets ClickEnable; only then
             // does ClickEnable False stick. Left out of the stream, ClickEnable comes back True.
             b.SetSelectEnable(true);
             b.SetClickEnable(false);
         },
         "ClickEnable",
         [](const TLayoutBox& b) {
             EXPECT_TRUE(b.SelectEnable());
             EXPECT_TRUE(b.ClickEnable());
         }},
        {"margins and colours at their defaults",
         [](TLayoutBox& b) {
             // 10, 5, clWhite and clBtnFace are the values a fresh box is constructed with, so the
             // substring "Margin" being absent proves both margins were left out.
             b.SetLeftMargin(10);
             b.SetTopMargin(5);
             b.SetSelColor(clWhite);
             b.SetNonSelColor(clBtnFace);
         },
         "Margin",
         [](const TLayoutBox& b) {
             EXPECT_EQ(b.LeftMargin(), 10);
             EXPECT_EQ(b.TopMargin(), 5);
             EXPECT_EQ(b.SelColor(), clWhite);
             EXPECT_EQ(b.NonSelColor(), clBtnFace);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TLayoutBox box(nullptr);
        c.Change(box);
        const std::string bin = WriteComponentBinary(box);
        // The check runs on the text form of the stream, so the name must be absent anywhere in
        // it.
        EXPECT_EQ(ObjectBinaryToText(bin).find(c.LeftOut), std::string::npos)
            << ObjectBinaryToText(bin);
        auto back = Read<TLayoutBox>(bin);
        ASSERT_NE(back, nullptr);
        c.Check(*back);
    }
}

// Every published property of the box away from its default, the events bound to the form.
TBoxForm* ChangedForm(TBoxForm& Form) {
    // Every property is set away from both its default and its constructed value, so each one has
    // to be written and read back for the checks below to pass.
    Form.SetName("Form1");
    TLayoutBox* box = new TLayoutBox(&Form);
    box->SetName("LayoutBox1");
    box->SetParent(&Form);
    box->SetBounds(7, 8, 200, 100);
    box->SetTag(-3);
    box->SetColor(0x00E1FFFF);
    box->SetVisible(false);
    // Changing the height, name and style makes the box's font differ from its parent's, so
    // ParentFont must come back False.
    TFont f = DemoFont();
    f.SetHeight(20);
    f.SetName("Serif");
    f.SetStyle({fsItalic});
    box->SetFont(f);
    box->SetLeftMargin(3);
    box->SetTopMargin(0);
    box->SetLineHeight(22);
    // The handler is bound to the form by method name, which is what lets the writer store a name
    // and the reader resolve it on the new form.
    box->OnWordClick = MethodHandler<TWordClickEvent>(Form, "WordClick");
    box->OnIconClick = MethodHandler<TIconClickEvent>(Form, "IconClick");
    box->FullBMPPathPrompt = MethodHandler<TFullBMPPathEvent>(Form, "PathPrompt");
    box->SetSelColor(clYellow);
    box->SetNonSelColor(0x123456);
    box->SetSelectEnable(false);
    box->SetClickEnable(true);
    return &Form;
}

TEST_F(LayoutStreaming, EveryPropertyChangedRoundTripsExactly) {
    TBoxForm form(nullptr);
    ChangedForm(form);
    // The box is the only component ChangedForm creates, so it is component 0.
    const TLayoutBox& box = *static_cast<TLayoutBox*>(form.Components(0));
    const std::string bin = WriteComponentBinary(form);
    const std::string text = ObjectBinaryToText(bin);
    for (const char* name :
         {"LeftMargin", "TopMargin", "LineHeight", "OnWordClick", "OnIconClick",
          "FullBMPPathPrompt", "SelColor", "NonSelColor", "SelectEnable", "ClickEnable"})
        EXPECT_NE(text.find(std::string("    ") + name + " = "), std::string::npos) << name;
    // Turning the text back into binary must give the same bytes, so the text form loses nothing.
    EXPECT_EQ(ObjectTextToBinary(text), bin);

    auto back = Read<TBoxForm>(bin);
    ASSERT_NE(back, nullptr);
    TLayoutBox* read = back->LayoutBox1;
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Owner(), back.get());
    EXPECT_EQ(read->Parent(), back.get());
    EXPECT_EQ(read->Left(), 7);
    EXPECT_EQ(read->Width(), 200);
    EXPECT_EQ(read->Tag(), -3);
    // Compared against the written box's colour rather than a literal, so only the round trip is
    // tested.
    EXPECT_EQ(read->Color(), box.Color());
    EXPECT_FALSE(read->Visible());
    EXPECT_TRUE(read->Font() == box.Font());
    EXPECT_FALSE(read->ParentFont());
    EXPECT_EQ(read->LeftMargin(), 3);
    EXPECT_EQ(read->TopMargin(), 0);
    EXPECT_EQ(read->LineHeight(), 22);
    EXPECT_EQ(read->SelColor(), clYellow);
    EXPECT_EQ(read->NonSelColor(), 0x123456);
    EXPECT_FALSE(read->SelectEnable());
    EXPECT_TRUE(read->ClickEnable());
    // Writing the form that was read must reproduce the original stream byte for byte.
    EXPECT_EQ(WriteComponentBinary(*back), bin);

    // The events call the methods of the form that was read, not of the one written.
    ASSERT_TRUE(read->OnWordClick && read->OnIconClick && read->FullBMPPathPrompt);
    // The calls go through the event types directly; only the word and icon handlers add to Calls,
    // which is why the path prompt is checked through file.
    TWordClickEvent(read->OnWordClick)(read, mbLeft, {}, 1, 2, "New York");
    TIconClickEvent(read->OnIconClick)(read, layout::Icon_Sound, "ding.wav");
    std::string file = "sound";
    TFullBMPPathEvent(read->FullBMPPathPrompt)(read, file);
    EXPECT_EQ(back->Calls, (std::vector<std::string>{"word New York", "icon ding.wav"}));
    EXPECT_EQ(file, "/bitmaps/sound");
    // The form that was written must have received no calls, so the events were rebound rather
    // than copied.
    EXPECT_TRUE(form.Calls.empty());
}

// What a word label shows and keeps, for comparing a page with the page read back.
std::string Describe(const TLayoutLabel& L) {
    // One line per label holds the caption, geometry, font, colours and flags, so comparing two
    // pages as vectors names the label that differs.
    std::ostringstream s;
    s << L.Caption() << " @" << L.Left() << "," << L.Top() << " " << L.Width() << "x" << L.Height()
      << " font " << L.Font().Name() << "/" << L.Font().Height() << "/" << L.Font().Style().Bits()
      << "/" << L.Font().Color() << " colour " << L.Color()
      << (L.Transparent() ? " transparent" : " opaque") << (L.Selected() ? " selected" : "")
      << " sel " << L.SelColor() << " nonsel " << L.NonSelColor()
      << (L.SelectEnable() ? " selectable" : "") << " tag " << L.Tag()
      << (L.Visible() ? "" : " hidden") << (L.ShowAccelChar() ? " accel" : "")
      << (L.AutoSize() ? " autosize" : "");
    return s.str();
}

// Controls are taken in child order, and anything that is not a word label gets a fixed string, so
// a change in count or order also shows.
std::vector<std::string> Page(const TLayoutBox& Box) {
    std::vector<std::string> page;
    for (int i = 0; i < Box.ControlCount(); ++i)
        if (auto* l = dynamic_cast<const TLayoutLabel*>(Box.Controls(i)))
            page.push_back(Describe(*l));
        else
            page.push_back("a control that is no word label");
    return page;
}

class LayoutStreamingPage : public LayoutFixture {
protected:
    void SetUp() override {
        LayoutFixture::SetUp();
        layout::RegisterLayoutClasses();
    }
};

TEST_F(LayoutStreamingPage, WordLabelsRoundTrip) {
    // Six labels: four words on the first line, then "New York" from New_York and "big"; "R&D"
    // exercises the accelerator flag in Describe.
    Build({"Put your R&D text", "{fontcolor=red}{fontstyle=b} New_York {fontsize=14}big"});
    ASSERT_EQ(Labels().size(), 6u);
    LabelByCaption("your")->SetSelected(true);
    LabelByCaption("New York")->SetSelected(true);
    // As a hidden text's label would be: selectable never, in a group, hidden.
    TLayoutLabel* hidden = LabelByCaption("text");
    hidden->SetSelectEnable(false);
    hidden->SetTag(2);
    hidden->SetVisible(false);
    // Colours of its own on one label, the others keeping the box's.
    LabelByCaption("Put")->SetSelColor(clYellow);
    LabelByCaption("Put")->SetNonSelColor(0x123456);

    // The box is the root: the labels it owns are its form's components.
    const std::string bin = WriteComponentBinary(*Box);
    // Converting to text and back must keep the bytes, including the labels nested under the box.
    EXPECT_EQ(ObjectTextToBinary(ObjectBinaryToText(bin)), bin);
    auto back = Read<TLayoutBox>(bin);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Page(*back), Page(*Box));
    EXPECT_EQ(WriteComponentBinary(*back), bin);

    // The colours came back too: deselecting shows the label's own NonSelColor again.
    TLayoutLabel* york = nullptr;
    // The page is searched again by caption because the read-back box holds new label objects.
    for (int i = 0; i < back->ControlCount(); ++i)
        if (auto* l = dynamic_cast<TLayoutLabel*>(back->Controls(i));
            l && l->Caption() == "New York")
            york = l;
    ASSERT_NE(york, nullptr);
    EXPECT_TRUE(york->Selected());
    york->HandleClick();
    EXPECT_FALSE(york->Selected());
    // clBtnFace is the box's constructed NonSelColor, which this label kept, unlike "Put" with its
    // own colour.
    EXPECT_EQ(york->Color(), clBtnFace);
    EXPECT_TRUE(york->Transparent());
}

// Every case reads a bare box from text; the constructed values are margins 10 and 5, LineHeight
// 16, and both flags True. A value that breaks a rule leaves the constructed one in place: margins
// of -1 and -5 are refused but 0 is kept, and LineHeight 19 under Font.Height 20 is refused.
TEST_F(LayoutStreaming, WriteRulesHoldAsAFormLoads) {
    struct Case {
        const char* Body;
        int LeftMargin, TopMargin, LineHeight;
        bool SelectEnable, ClickEnable;
    } cases[] = {
        {"  LeftMargin = -1\n  TopMargin = -5\n", 10, 5, 16, true, true},
        {"  LeftMargin = 0\n  TopMargin = 0\n", 0, 0, 16, true, true},
        // Not below the Height of the box's font, which loads first.
        {"  Font.Height = 20\n  LineHeight = 19\n", 10, 5, 16, true, true},
        {"  Font.Height = 20\n  LineHeight = 20\n", 10, 5, 20, true, true},
        {"  Font.Height = -13\n  LineHeight = -13\n", 10, 5, -13, true, true},
        {"  Font.Height = -13\n  LineHeight = -14\n", 10, 5, 16, true, true},
        // SelectEnable False leaves ClickEnable; True sets it; stored order decides.
        {"  SelectEnable = False\n", 10, 5, 16, false, true},
        {"  SelectEnable = False\n  ClickEnable = False\n", 10, 5, 16, false, false},
        {"  SelectEnable = True\n  ClickEnable = False\n", 10, 5, 16, true, false},
        {"  ClickEnable = False\n  SelectEnable = True\n", 10, 5, 16, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Body);
        // With no root given, the reader creates the box and the caller owns it.
        std::unique_ptr<TComponent> root =
            ReadComponentText(std::string("object B: TLayoutBox\n") + c.Body + "end\n");
        auto* box = dynamic_cast<TLayoutBox*>(root.get());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->LeftMargin(), c.LeftMargin);
        EXPECT_EQ(box->TopMargin(), c.TopMargin);
        EXPECT_EQ(box->LineHeight(), c.LineHeight);
        EXPECT_EQ(box->SelectEnable(), c.SelectEnable);
        EXPECT_EQ(box->ClickEnable(), c.ClickEnable);
    }
}

// A host's form with a box of its own, as it stands before a form is read into it.
struct Host {
    // Each Host starts from the same state, and that state is taken as Before so that a failed
    // read can be compared against it.
    Host() {
        Form.SetName("Host");
        auto* own = new TLayoutBox(&Form);
        own->SetName("Existing");
        own->SetParent(&Form);
        // A non-default margin makes the box's stored text distinct, so any overwrite of it
        // changes State.
        own->SetLeftMargin(40);
        own->OnWordClick = [this](TObject*, TMouseButton, TShiftState, int, int,
                                  const std::string&) { ++Clicks; };
        own->Lines().Add("kept");
        // Building the layout gives the box word labels, whose count State includes.
        own->BuildLayout();
        Before = State();
    }
    // Combines the form's stored text with its component and control counts, the own box's label
    // count and whether LayoutBox1 is set, so a read that left any partial component, control or
    // field behind changes the result.
    std::string State() const {
        const auto* own = static_cast<const TLayoutBox*>(Form.Components(0));
        return WriteComponentText(Form) + std::to_string(Form.ComponentCount()) + " " +
               std::to_string(Form.ControlCount()) + " " + std::to_string(own->ControlCount()) +
               " " + std::to_string(Form.LayoutBox1 != nullptr);
    }
    // Besides comparing State, fires the handler the host installed to prove it is still attached,
    // then resets Clicks so the check can be repeated.
    void ExpectUntouched() {
        EXPECT_EQ(State(), Before);
        auto* own = static_cast<TLayoutBox*>(Form.Components(0));
        ASSERT_TRUE(own->OnWordClick);
        TWordClickEvent(own->OnWordClick)(own, mbLeft, {}, 0, 0, "");
        EXPECT_EQ(Clicks, 1);
        Clicks = 0;
    }
    // Declared first, so it is built before the constructor body uses it.
    TBoxForm Form{nullptr};
    std::string Before;
    int Clicks = 0;
};

// Every prefix shorter than the whole stream, including the empty one, must fail with an
// EReadError and leave a fresh host exactly as it was.
TEST_F(LayoutStreaming, EveryTruncationOfABoxFormFailsCleanly) {
    TBoxForm source(nullptr);
    ChangedForm(source);
    const std::string whole = WriteComponentBinary(source);
    for (std::size_t n = 0; n < whole.size(); ++n) {
        Host host;
        try {
            ReadComponentBinary(whole.substr(0, n), host.Form);
            ADD_FAILURE() << "read a stream cut at " << n;
        } catch (const EReadError& e) {
            // The reported position must equal the cut length, the byte where the data ran out: a
            // stream cut at 12 reports " at byte 12".
            EXPECT_NE(std::string(e.what()).find(" at byte " + std::to_string(n)),
                      std::string::npos)
                << e.what();
        }
        host.ExpectUntouched();
    }
    // And whole, it reads.
    Host host;
    // Whole, the stream fills the host's form, and the field binding sets LayoutBox1 to a box
    // carrying ChangedForm's LineHeight of 22.
    ReadComponentBinary(whole, host.Form);
    ASSERT_NE(host.Form.LayoutBox1, nullptr);
    EXPECT_EQ(host.Form.LayoutBox1->LineHeight(), 22);
}

TEST_F(LayoutStreaming, DamagedBoxForms) {
    // Each case puts one damaged entry inside the box; the last one reuses the name of the host's
    // own box, Existing, so a label by that name clashes within the form.
    struct Case {
        const char* Body;
        const char* Message;
    } cases[] = {
        {"LineHeight = '16'", "LineHeight of class TLayoutBox takes an integer, found a string"},
        {"SelectEnable = 1", "SelectEnable of class TLayoutBox takes True or False"},
        {"SelColor = clNoSuchColour", "SelColor of class TLayoutBox takes a colour"},
        {"NonSelColor = 'red'", "NonSelColor of class TLayoutBox takes a colour"},
        {"OnWordClick = NoSuchMethod", "unknown method NoSuchMethod for OnWordClick"},
        {"OnWordClick = Clicked", "the method Clicked does not fit the event OnWordClick"},
        {"OnIconClick = WordClick", "the method WordClick does not fit the event OnIconClick"},
        {"FullBMPPathPrompt = IconClick", "does not fit the event FullBMPPathPrompt"},
        {"OnWordClick = 'WordClick'", "takes a method name, found a string"},
        // Lines is public but not published: a form does not hold it.
        {"Lines.Strings = ('a')", "unknown property Lines.Strings of class TLayoutBox"},
        {"LeftMarg = 3", "unknown property LeftMarg of class TLayoutBox"},
        {"object W: TLayoutLabel\n      Selected = clRed\n    end",
         "Selected of class TLayoutLabel takes True or False"},
        {"object W: TLayoutLabel\n      object V: TLayoutLabel\n      end\n    end",
         "a TLayoutLabel cannot be placed on a TLayoutLabel"},
        {"object Existing: TLayoutLabel\n    end", "a component named Existing already exists"},
    };
    for (const auto& c : cases) {
        // The damaged line comes last, after a change that a partial read would leave.
        const std::string text = std::string("object Form1: TBoxForm\n"
                                             "  Left = 77\n"
                                             "  object LayoutBox1: TLayoutBox\n"
                                             "    LeftMargin = 30\n"
                                             "    ") +
                                 c.Body + "\n  end\nend\n";
        // A fresh host for each case, checked after the text read and again after the binary read.
        Host host;
        try {
            ReadComponentText(text, host.Form);
            ADD_FAILURE() << "read: " << c.Body;
        } catch (const EReadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos)
                << c.Body << " -> " << e.what();
            // Text reads report a line, and the binary read below reports a byte, for the same
            // message.
            EXPECT_NE(std::string(e.what()).find(" at line "), std::string::npos) << e.what();
        }
        host.ExpectUntouched();
        try {
            // The same damage reached through the binary form must fail with the same message and
            // again leave the host untouched.
            ReadComponentBinary(ObjectTextToBinary(text), host.Form);
            ADD_FAILURE() << "read as binary: " << c.Body;
        } catch (const EReadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(" at byte "), std::string::npos) << e.what();
        }
        host.ExpectUntouched();
    }
}

} // namespace
} // namespace layouttest
