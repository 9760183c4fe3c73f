// The published tables of the form and its controls: a new control stores only its place, and
// every property changed from its default reads back through its writer.

#include <LayoutBox/ComponentStreaming.h>
#include <LayoutBox/PublishedProperties.h>
#include <LayoutBox/Toolkit.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace tk;

// The component created Index-th on a form.
template <typename T> T* Child(TComponent& Form, int Index) {
    return dynamic_cast<T*>(Form.Components(Index));
}

// A form holding one control of each class, each left as constructed.
std::unique_ptr<TForm> FreshForm() {
    auto form = std::make_unique<TForm>(nullptr);
    form->SetName("F");
    auto add = [&](TControl* c, const char* Name) {
        c->SetName(Name);
        c->SetParent(form.get());
    };
    add(new TMemo(form.get()), "M");
    add(new TButton(form.get()), "B");
    add(new TSpeedButton(form.get()), "S");
    add(new TBevel(form.get()), "V");
    add(new TImage(form.get()), "I");
    add(new TStringGrid(form.get()), "G");
    return form;
}

TEST(FormTables, NewControlsStoreOnlyTheirPlace) {
    const std::unique_ptr<TForm> form = FreshForm();
    const TFormObject o = CaptureComponent(*form);
    for (const TFormObject& c : o.Children) {
        SCOPED_TRACE(c.Name);
        for (const TFormProperty& p : c.Properties)
            EXPECT_TRUE(p.Name == "Left" || p.Name == "Top" || p.Name == "Width" ||
                        p.Name == "Height" || p.Name == "TabOrder")
                << p.Name;
    }
    // A form stores its own font (it has no parent to take one from) and its design values.
    std::string names;
    for (const TFormProperty& p : o.Properties)
        names += p.Name + " ";
    EXPECT_EQ(names, "Left Top Width Height Font.Color Font.Height Font.Name Font.Style "
                     "PixelsPerInch TextHeight ");
}

TEST(FormTables, ChangedPropertiesRoundTrip) {
    const std::unique_ptr<TForm> form = FreshForm();
    form->SetCaption("Tables");
    auto* memo = Child<TMemo>(*form, 0);
    memo->Lines().Add("one");
    memo->Lines().Add("");
    memo->SetColor(clYellow);
    Child<TButton>(*form, 1)->SetCaption("&Go");
    Child<TSpeedButton>(*form, 2)->SetNumGlyphs(3);
    auto* bevel = Child<TBevel>(*form, 3);
    bevel->SetShape(bsTopLine);
    bevel->SetStyle(bsRaised);
    Child<TImage>(*form, 4)->SetAutoSize(true);
    auto* grid = Child<TStringGrid>(*form, 5);
    grid->SetColCount(2);
    grid->SetRowCount(40);
    grid->SetFixedCols(0);
    grid->SetFixedRows(3);
    grid->SetDefaultRowHeight(18);
    grid->SetGridLineWidth(2);
    grid->SetOptions({goVertLine, goRowSelect});
    grid->SetFixedColor(clSilver);
    grid->SetScrollBars(ssVertical);

    const std::string bin = WriteComponentBinary(*form);
    std::unique_ptr<TComponent> c = ReadComponentBinary(bin);
    auto* back = dynamic_cast<TForm*>(c.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(WriteComponentBinary(*back), bin) << ObjectBinaryToText(bin);
    EXPECT_EQ(back->Caption(), "Tables");
    auto* memo2 = Child<TMemo>(*back, 0);
    ASSERT_NE(memo2, nullptr);
    EXPECT_EQ(memo2->Lines().Text(), "one\n\n");
    auto* grid2 = Child<TStringGrid>(*back, 5);
    ASSERT_NE(grid2, nullptr);
    EXPECT_EQ(grid2->FixedRows(), 3);
    EXPECT_EQ(grid2->FixedCols(), 0);
    EXPECT_EQ(grid2->Options(), (TGridOptions{goVertLine, goRowSelect}));
    EXPECT_EQ(grid2->ScrollBars(), ssVertical);
    auto* bevel2 = Child<TBevel>(*back, 3);
    ASSERT_NE(bevel2, nullptr);
    EXPECT_EQ(bevel2->Shape(), bsTopLine);
    EXPECT_EQ(bevel2->Style(), bsRaised);
}

} // namespace
