#include "Unit1.h"

using namespace tk;
using layout::TLayoutBox;

TForm1* Form1 = nullptr;

TForm1::TForm1(TComponent* AOwner) : TForm(AOwner) {
    ReadForm();
}

// The form definition: every property that the form sets, and nothing else. The controls are
// made in this order, each owned by the form and placed on it; each keeps its parent's font.
void TForm1::ReadForm() {
    SetName("Form1");
    SetBounds(200, 99, 435, 323);
    SetCaption("Form1");
    TFont font;
    font.SetColor(clWindowText);
    font.SetHeight(-13);
    font.SetName("System");
    font.SetStyle({});
    SetFont(font);
    SetPixelsPerInch(96);
    SetTextHeight(16);

    LayoutBox1 = new TLayoutBox(this);
    LayoutBox1->SetName("LayoutBox1");
    LayoutBox1->SetParent(this);
    LayoutBox1->SetBounds(24, 152, 369, 129);
    LayoutBox1->SetTabOrder(0);
    LayoutBox1->SetLineHeight(16);
    LayoutBox1->SetClickEnable(true);

    Memo1 = new TMemo(this);
    Memo1->SetName("Memo1");
    Memo1->SetParent(this);
    Memo1->SetBounds(24, 8, 369, 89);
    Memo1->Lines().Add("Put your text here.");
    Memo1->Lines().Add("{drawline}");
    Memo1->Lines().Add("{fontcolor=red} Don't be afraid to experiment !");
    Memo1->SetTabOrder(1);

    Button1 = new TButton(this);
    Button1->SetName("Button1");
    Button1->SetParent(this);
    Button1->SetBounds(24, 104, 201, 33);
    Button1->SetCaption("Set text to LayoutBox");
    Button1->SetTabOrder(2);
    Button1->OnClick = [this](TObject* Sender) { Button1Click(Sender); };

    Button2 = new TButton(this);
    Button2->SetName("Button2");
    Button2->SetParent(this);
    Button2->SetBounds(272, 104, 121, 33);
    Button2->SetCaption("Close");
    Button2->SetTabOrder(3);
    Button2->OnClick = [this](TObject* Sender) { Button2Click(Sender); };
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
