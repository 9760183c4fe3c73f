// An image: a windowless control that shows a picture at its natural size from its top-left
// corner.
#pragma once

#include "Controls.h"

namespace tk {

class TImage : public TGraphicControl {
public:
    // An image starts 105 by 105 pixels, with an empty picture.
    explicit TImage(TComponent* AOwner);
    const char* ClassName() const override { return "TImage"; }

    // Loading a file through the picture (Picture().LoadFromFile) shows it; a file that
    // cannot be read raises EInvalidGraphic and leaves the image as it was.
    TPicture& Picture() { return FPicture; }
    const TPicture& Picture() const { return FPicture; }
    // With AutoSize the control takes the size of every picture it is given; an empty
    // picture leaves the size alone.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);

    static constexpr int InitialWidth = 105;
    static constexpr int InitialHeight = 105;
    static constexpr bool DefaultAutoSize = false;

    void Paint(TCanvas& Canvas) override;

private:
    void PictureChanged();

    TPicture FPicture;
    bool FAutoSize = DefaultAutoSize;
};

} // namespace tk
