// The demo's form: a memo of sample markup, a layout box that shows it laid out, and two
// buttons. What the form holds is data, the stored form Unit1.form, built into the program
// as the resource TFORM1; the class adds the two button handlers.
#pragma once

#include <LayoutBox/Layout.h>
#include <LayoutBox/Toolkit.h>

#include <string_view>

class TForm1 : public tk::TForm {
public:
    // Reads the form resource; raises tk::EReadError if it is damaged.
    explicit TForm1(tk::TComponent* AOwner);
    const char* ClassName() const override { return "TForm1"; }

    // Published fields, in the order of the form, pointed at its controls as the form is
    // read. The form owns and frees them.
    layout::TLayoutBox* LayoutBox1 = nullptr;
    tk::TMemo* Memo1 = nullptr;
    tk::TButton* Button1 = nullptr;
    tk::TButton* Button2 = nullptr;

    // Published methods, bound by name to the buttons' OnClick.
    void Button2Click(tk::TObject* Sender);
    void Button1Click(tk::TObject* Sender);
};

// The form resource TFORM1: the binary stored form ("TPF0") made from Unit1.form when the
// program was built.
std::string_view TForm1Resource();

extern TForm1* Form1;
