// Rules, framed boxes and pictures: the builders that the tags DRAWLINE, STOPBOX and PICTURE
// call. Every control made here is placed once and never moved: a rule or a
// frame keeps the width that the box had when its tag was laid out.

#include <LayoutBox/Layout.h>

#include "LayoutBoxState.h"
#include "RowContext.h"
#include "Saturate.h"

#include <LayoutBox/Bevel.h>
#include <LayoutBox/FileSystem.h>
#include <LayoutBox/Image.h>

#include <exception>

namespace layout {

using namespace tk;

void TLayoutBox::AddRule(int Left, int Right, int Top) {
    // Made whole at its place, then shown on the box.
    auto* rule = new TBevel(this);
    rule->SetStyle(bsLowered);
    rule->SetBounds(Left, Top, Advance(Right, -static_cast<long long>(Left)), 4);
    rule->SetParent(this);
}

void TLayoutBox::AddBoxFrame(int Top, int Bottom) {
    AddBoxFrame(Top, Bottom, Width());
}

void TLayoutBox::AddBoxFrame(int Top, int Bottom, int PageWidth) {
    // A lowered box bevel draws only its outline, so the words it encloses stay visible, and
    // takes no presses, so they stay clickable too.
    auto* frame = new TBevel(this);
    frame->SetBounds(Advance(FLeftMargin, 0), Top, Advance(PageWidth, -2LL * FLeftMargin),
                     Advance(Bottom, -static_cast<long long>(Top)));
    frame->SetParent(this);
}

int TLayoutBox::AddPicture(const std::string& FileName, int X, int Y, int* PlaceholderWidth) {
    return PlacePicture(FileName, X, Y, nullptr, PlaceholderWidth);
}

int TLayoutBox::AddPicture(const std::string& FileName, TRowContext& Row, int* PlaceholderWidth) {
    return PlacePicture(FileName, Row.X, Row.Top, &Row, PlaceholderWidth);
}

int TLayoutBox::PlacePicture(const std::string& FileName, int X, int Y, TRowContext* Row,
                             int* PlaceholderWidth) {
    std::string name = FileName;
    int result = 0;
    if (PlaceholderWidth)
        *PlaceholderWidth = 0;
    // A picture never stops the page: whatever goes wrong here, the host's handler included,
    // is dropped and the cursor stays where it was.
    try {
        if (FullBMPPathPrompt) {
            // The handler may reassign FullBMPPathPrompt itself; it runs from a copy.
            const TFullBMPPathEvent handler = FullBMPPathPrompt;
            handler(this, name);
        }
        if (FileExists(name)) {
            // A wrapping row places the picture by its width, so it reads the file first;
            // a file that cannot be read still leaves the empty image, as below.
            const bool wrapped = Row && Row->Wraps();
            std::exception_ptr failure;
            TBitmap picture;
            if (wrapped) {
                try {
                    picture = LoadPicture(name);
                } catch (...) {
                    failure = std::current_exception();
                }
            }
            auto* image = new TImage(this);
            if (wrapped) {
                Row->Place(failure ? image->Width() : picture.Width());
                X = Row->X;
                Y = Row->Top;
            }
            image->SetBounds(X, Y, image->Width(), image->Height());
            image->SetParent(this);
            image->SetAutoSize(true);
            FState->FPictureNames[image] = name;
            // A file that is not a picture, or one past the page's pixel budget, raises here
            // and leaves the image on the box, empty and at its initial size, with no
            // placeholder.
            if (failure)
                std::rethrow_exception(failure);
            image->Picture().Assign(wrapped ? picture : LoadPicture(name));
            result = image->Height();
        } else {
            // The placeholder is a word: the caller moves past it, so that what follows does
            // not stand over it.
            const int width = Row ? AddWordLabel("[Picture]", *Row, Font())
                                  : AddWordLabel("[Picture]", X, Y, Font(), 0);
            if (PlaceholderWidth)
                *PlaceholderWidth = width;
        }
    } catch (...) {
    }
    return result;
}

} // namespace layout
