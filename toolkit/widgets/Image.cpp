#include <LayoutBox/Image.h>

namespace tk {

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetBounds(0, 0, InitialWidth, InitialHeight);
    // The picture lives inside the image, so the handler never outlives what it points to.
    FPicture.OnChange = [this] { PictureChanged(); };
}

void TImage::SetAutoSize(bool Value) {
    if (Value == FAutoSize)
        return;
    FAutoSize = Value;
    if (FAutoSize && !FPicture.Empty())
        SetBounds(Left(), Top(), FPicture.Width(), FPicture.Height());
}

void TImage::PictureChanged() {
    if (FAutoSize && !FPicture.Empty())
        SetBounds(Left(), Top(), FPicture.Width(), FPicture.Height());
    Invalidate();
}

void TImage::Paint(TCanvas& Canvas) {
    // An empty image draws nothing: the parent shows through.
    Canvas.Draw(0, 0, FPicture.Bitmap());
}

} // namespace tk
