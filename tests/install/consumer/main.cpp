// Lays a line of markup out in a box on a form and presses its second word: exit code 0 when
// the page and the press come out as they should.

#include "IncludePath.h"

#include <LayoutBox/Layout.h>
#include <LayoutBox/Toolkit.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    tk::Application().Initialize(argc, argv);
    int words = 0;
    std::string clicked;
    tk::TColor colour = 0;
    {
        tk::TForm form(nullptr);
        form.SetBounds(0, 0, 340, 160);
        auto* box = new layout::TLayoutBox(&form);
        box->SetParent(&form);
        box->SetBounds(8, 8, 300, 100);
        box->Lines().Add("Hello {fontcolor=red}outside world");
        box->OnWordClick = [&](tk::TObject*, tk::TMouseButton, tk::TShiftState, int, int,
                               const std::string& Word) { clicked = Word; };
        box->BuildLayout();
        form.Show();
        tk::Application().ProcessMessages();

        words = box->ControlCount();
        if (words == 3) {
            tk::TControl* second = box->Controls(1);
            colour = second->Font().Color();
            second->HandlePress(tk::TMouseButton::mbLeft, {}, 2, 2);
        }
    }
    tk::Application().Finalize();
    std::printf("%d words; clicked '%s'; colour %d\n", words, clicked.c_str(), colour);
    return words == 3 && clicked == "outside" && colour == tk::clRed ? 0 : 1;
}
