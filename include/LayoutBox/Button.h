// A push button: a windowed control that raises OnClick when pressed and released over it.
#pragma once

#include "Controls.h"

namespace tk {

class TButton : public TWinControl {
public:
    explicit TButton(TComponent* AOwner);
    ~TButton() override;
    const char* ClassName() const override { return "TButton"; }

protected:
    void FontChanged() override;
    void CaptionChanged() override;

private:
    friend class TButtonWidget;
    // The widget's click, run inside the exception boundary. OnClick may free the button.
    void WidgetClicked();
};

} // namespace tk
