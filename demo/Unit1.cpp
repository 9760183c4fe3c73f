#include "Unit1.h"

#include <LayoutBox/ComponentStreaming.h>
#include <LayoutBox/PublishedProperties.h>

using namespace tk;
using layout::TLayoutBox;

TForm1* Form1 = nullptr;

namespace {
// The published part of TForm1, which the form reader binds the stored form to. Declared on
// the first form made, after the layout classes that the form holds.
void DeclareForm1() {
    static bool done = false;
    if (done)
        return;
    done = true;
    layout::RegisterLayoutClasses();
    DeclareClass<TForm1, TForm>("TForm1")
        .Field("LayoutBox1", &TForm1::LayoutBox1)
        .Field("Memo1", &TForm1::Memo1)
        .Field("Button1", &TForm1::Button1)
        .Field("Button2", &TForm1::Button2)
        .Method("Button2Click", &TForm1::Button2Click)
        .Method("Button1Click", &TForm1::Button1Click);
}
} // namespace

// Every property of the form and its controls comes from the resource; what it leaves out
// keeps the value the class gives it.
TForm1::TForm1(TComponent* AOwner) : TForm(AOwner) {
    DeclareForm1();
    ReadComponentBinary(TForm1Resource(), *this);
}

void TForm1::Button2Click(TObject* Sender) {
    Close();
}

void TForm1::Button1Click(TObject* Sender) {
    LayoutBox1->Lines().Clear();
    for (int i = 0; i < Memo1->Lines().Count(); ++i)
        LayoutBox1->Lines().Add(Memo1->Lines().Strings(i));
    LayoutBox1->BuildLayout();
}
