// The demo's form resource TFORM1: what it holds, property by property, that it is the text
// form kept in the source tree, and that the form built from it holds nothing else.

#include "Unit1.h"

#include <LayoutBox/ComponentStreaming.h>
#include <LayoutBox/FormTree.h>
#include <LayoutBox/PublishedProperties.h>

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace tk;

std::string ReadFile(const std::string& Path) {
    // Read in binary mode so line endings stay as they are in the file. A file that cannot be
    // opened gives an empty string, which the test checks for.
    std::ifstream in(Path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A stored value as its text form would write it, for comparing against a table.
std::string ValueText(const TFormValue& V) {
    // Wraps the value in a one-property object and formats it. The result is the text between the
    // first " = " and the last "\nend". For example, a value of 200 gives "200". A string list
    // keeps its inner line breaks and indentation, as the Memo1 row in the table shows.
    TFormObject o;
    o.ClassName = "T";
    o.Properties.push_back({"P", V, 0});
    const std::string text = FormatFormText(o); // "object T\n  P = <value>\nend\n"
    const auto start = text.find(" = ") + 3;
    return text.substr(start, text.rfind("\nend") - start);
}

// Name -> value text of one stored object, in stored order.
std::vector<std::pair<std::string, std::string>> Props(const TFormObject& O) {
    // Keeps the stored order, so the comparisons check the order as well as the values.
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& p : O.Properties)
        out.emplace_back(p.Name, ValueText(p.Value));
    return out;
}

using TProps = std::vector<std::pair<std::string, std::string>>;

TEST(DemoResource, SetsExactlyThePropertiesOfTheDemoForm) {
    // The resource is parsed as binary. Font settings come back as separate dotted properties, and
    // strings come back quoted, with an inner quote doubled (Don''t).
    const TFormObject form = ParseFormBinary(TForm1Resource());
    EXPECT_EQ(form.ClassName, "TForm1");
    EXPECT_EQ(form.Name, "Form1");
    EXPECT_EQ(Props(form), (TProps{{"Left", "200"},
                                   {"Top", "99"},
                                   {"Width", "435"},
                                   {"Height", "323"},
                                   {"Font.Color", "clWindowText"},
                                   {"Font.Height", "-13"},
                                   {"Font.Name", "'System'"},
                                   {"Font.Style", "[]"},
                                   {"Caption", "'Form1'"},
                                   {"PixelsPerInch", "96"},
                                   {"TextHeight", "16"}}));

    struct Child {
        const char* Name;
        const char* Class;
        TProps Props;
    };
    const Child children[] = {
        {"LayoutBox1",
         "TLayoutBox",
         {{"Left", "24"},
          {"Top", "152"},
          {"Width", "369"},
          {"Height", "129"},
          {"TabOrder", "0"},
          {"LineHeight", "16"},
          {"ClickEnable", "True"}}},
        {"Memo1",
         "TMemo",
         {{"Left", "24"},
          {"Top", "8"},
          {"Width", "369"},
          {"Height", "89"},
          {"TabOrder", "1"},
          {"Lines.Strings", "(\n    'Put your text here.'\n    '{drawline}'\n"
                            "    '{fontcolor=red} Don''t be afraid to experiment !')"}}},
        {"Button1",
         "TButton",
         {{"Left", "24"},
          {"Top", "104"},
          {"Width", "201"},
          {"Height", "33"},
          {"OnClick", "Button1Click"},
          {"TabOrder", "2"},
          {"Caption", "'Set text to LayoutBox'"}}},
        {"Button2",
         "TButton",
         {{"Left", "272"},
          {"Top", "104"},
          {"Width", "121"},
          {"Height", "33"},
          {"OnClick", "Button2Click"},
          {"TabOrder", "3"},
          {"Caption", "'Close'"}}},
    };
    // Checked first so that children[i] below stays in range.
    ASSERT_EQ(form.Children.size(), std::size(children));
    for (std::size_t i = 0; i < form.Children.size(); ++i) {
        SCOPED_TRACE(children[i].Name);
        const TFormObject& c = form.Children[i];
        EXPECT_EQ(c.Name, children[i].Name);
        EXPECT_EQ(c.ClassName, children[i].Class);
        EXPECT_EQ(Props(c), children[i].Props);
        EXPECT_TRUE(c.Children.empty());
    }
}

TEST(DemoResource, IsTheTextFormKeptWithTheSource) {
    // DEMO_FORM_TEXT is the path of the text form in the source tree.
    const std::string source = ReadFile(DEMO_FORM_TEXT);
    ASSERT_FALSE(source.empty()) << DEMO_FORM_TEXT;
    // Checked in both directions: the binary converts to exactly the file's text, and the text
    // converts back to exactly the resource's bytes.
    EXPECT_EQ(ObjectBinaryToText(TForm1Resource()), source);
    EXPECT_EQ(ObjectTextToBinary(source), std::string(TForm1Resource()));
}

TEST(DemoResource, TheFormBuiltFromItStoresExactlyTheResource) {
    // Whatever the resource leaves out kept its class default: writing the form back gives
    // the resource and nothing more.
    TForm1 form(nullptr);
    EXPECT_EQ(WriteComponentBinary(form), std::string(TForm1Resource()));
    EXPECT_EQ(WriteComponentText(form), ObjectBinaryToText(TForm1Resource()));

    // No control has a font of its own: each takes the form's.
    for (TControl* c :
         {static_cast<TControl*>(form.LayoutBox1), static_cast<TControl*>(form.Memo1),
          static_cast<TControl*>(form.Button1), static_cast<TControl*>(form.Button2)}) {
        // Stops before a null control would be used.
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->ParentFont()) << c->Name();
        EXPECT_EQ(c->Font(), form.Font()) << c->Name();
        EXPECT_EQ(c->Owner(), &form);
        EXPECT_EQ(c->Parent(), &form);
    }
    layout::TLayoutBox& box = *form.LayoutBox1;
    EXPECT_EQ(box.LeftMargin(), 10);
    EXPECT_EQ(box.TopMargin(), 5);
    EXPECT_EQ(box.SelColor(), layout::TLayoutBox::DefaultSelColor);
    EXPECT_EQ(box.NonSelColor(), clBtnFace);
    EXPECT_TRUE(box.SelectEnable());
    EXPECT_FALSE(box.OnWordClick || box.OnIconClick || box.FullBMPPathPrompt);
    EXPECT_EQ(box.Lines().Count(), 0);
}

TEST(DemoResource, ButtonsAreBoundToTheFormsPublishedMethods) {
    auto form = std::make_unique<TForm1>(nullptr);
    // Checks the stored handler names as bound: each button's OnClick names the form method that
    // the resource gives it.
    EXPECT_EQ(MethodNameOf(form->Button1->OnClick), "Button1Click");
    EXPECT_EQ(MethodNameOf(form->Button2->OnClick), "Button2Click");
    EXPECT_FALSE(form->Memo1->OnClick);
    form->Show();
    QApplication::processEvents();

    // A real press of Button1 runs Button1Click on this form: the memo is laid out.
    QTest::mouseClick(form->Button1->Handle(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(form->Button1->Width() / 2, form->Button1->Height() / 2));
    // The three memo lines were copied into the box, including the red line checked next.
    EXPECT_EQ(form->LayoutBox1->Lines().Count(), 3);
    EXPECT_EQ(form->LayoutBox1->Lines().Strings(2), form->Memo1->Lines().Strings(2));
    EXPECT_GT(form->LayoutBox1->ControlCount(), 0);

    // Button2 runs Button2Click: the form closes.
    QTest::mouseClick(form->Button2->Handle(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(form->Button2->Width() / 2, form->Button2->Height() / 2));
    // After Button2's click the form is no longer visible.
    EXPECT_FALSE(form->Visible());
}

} // namespace
