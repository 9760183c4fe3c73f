// The demo's form: a memo of sample markup, a layout box that shows it laid out, and two
// buttons.
#pragma once

#include "Layout.h"
#include "Toolkit.h"

class TForm1 : public tk::TForm {
public:
    explicit TForm1(tk::TComponent* AOwner);

    // Published fields, in the order of the form. The form owns and frees them.
    layout::TLayoutBox* LayoutBox1 = nullptr;
    tk::TMemo* Memo1 = nullptr;
    tk::TButton* Button1 = nullptr;
    tk::TButton* Button2 = nullptr;

    // Published methods.
    void Button2Click(tk::TObject* Sender);
    void Button1Click(tk::TObject* Sender);

private:
    void ReadForm();
};

extern TForm1* Form1;
