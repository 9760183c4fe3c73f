#include <LayoutBox/Button.h>

#include "HostWidgets.h"
#include "QtBridge.h"
#include <LayoutBox/Application.h>

#include <QPushButton>

namespace tk {

class TButtonWidget : public QPushButton {
public:
    explicit TButtonWidget(TButton* Button) {
        Host.Control = Button;
        // The button may be freed by its own OnClick: the dispatch depth makes its release
        // wait until Qt has finished with the click.
        connect(this, &QPushButton::clicked, this, [this] {
            if (!Host.Control)
                return;
            ++Host.Depth;
            static_cast<TButton*>(Host.Control)->WidgetClicked();
            --Host.Depth;
        });
    }
    THostState Host;
};

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner, TOwnWidget{}) {
    auto* w = new TButtonWidget(this);
    SetWidget(w, &w->Host);
    w->setAutoDefault(false);
    SetTabStop(true);
    SetBounds(0, 0, 75, 25);
    FontChanged();
}

TButton::~TButton() = default;

void TButton::WidgetClicked() {
    TComponentRef<TButton> self(this);
    try {
        HandleClick();
    } catch (...) {
        // The handler may have freed the button before it raised.
        Application().HandleException(self.Get());
    }
}

void TButton::FontChanged() {
    TWinControl::FontChanged();
    auto* w = static_cast<QPushButton*>(Handle());
    if (!w)
        return;
    w->setFont(Font().Face().Font());
    QPalette pal = w->palette();
    pal.setColor(QPalette::ButtonText, ToQColor(Font().Color()));
    w->setPalette(pal);
}

void TButton::CaptionChanged() {
    // "&" marks the key that presses the button, as it does in Qt.
    if (auto* w = static_cast<QPushButton*>(Handle()))
        w->setText(ToQString(Caption()));
}

} // namespace tk
