// A Qt program with its own QApplication and a LayoutBoxWidget in a layout: a real click on a
// word must come back as the wordClicked signal. Exit code 0 when it does.

#include "IncludePath.h"

#include <LayoutBox/Layout.h>
#include <LayoutBox/LayoutBoxWidget.h>

#include <QApplication>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* page = new layout::LayoutBoxWidget;
    column->addWidget(page);
    window.resize(300, 120);
    window.show();
    page->setMarkup("Hello {fontcolor=red}outside");
    QString clicked;
    QObject::connect(page, &layout::LayoutBoxWidget::wordClicked,
                     [&](const QString& word) { clicked = word; });
    layout::TLayoutBox* box = page->box();
    if (box->ControlCount() != 2)
        return 1;
    tk::TControl* word = box->Controls(1);
    const QPointF at(word->Left() + 2, word->Top() + 2);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, box->ClientWidget()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(box->ClientWidget(), &event);
    }
    std::printf("clicked '%s'\n", qPrintable(clicked));
    return clicked == "outside" ? 0 : 1;
}
