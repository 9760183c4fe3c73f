// qtpage: a line edit, the page below it and a status line. Type a line of markup and press
// Enter to lay it out; click a word to see it in the status line.
//
//     qtpage               the window
//     qtpage --self-test   types a line, clicks its last word and checks the status line
//                          (exit 0 when it shows the word); runs without a display too

#include <LayoutBox/Layout.h>
#include <LayoutBox/LayoutBoxWidget.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>
#include <cstring>

class PageWindow : public QMainWindow {
public:
    PageWindow() {
        auto* central = new QWidget;
        auto* column = new QVBoxLayout(central);
        edit = new QLineEdit("Click {fontcolor=red}any {fontcolor=n}word {fontstyle=b}here");
        page = new layout::LayoutBoxWidget;
        column->addWidget(edit);
        column->addWidget(page, 1);
        setCentralWidget(central);
        setWindowTitle("qtpage");
        statusBar()->showMessage("Type markup and press Enter");

        connect(edit, &QLineEdit::returnPressed, this, [this] { page->setMarkup(edit->text()); });
        connect(page, &layout::LayoutBoxWidget::wordClicked, this,
                [this](const QString& word) { statusBar()->showMessage("Clicked: " + word); });
        page->setMarkup(edit->text());
    }

    QLineEdit* edit;
    layout::LayoutBoxWidget* page;
};

// Presses Enter in the line edit and clicks the last word of the page, through real events.
static int SelfTest(PageWindow& window) {
    window.edit->setText("Self {fontcolor=blue}test word");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(window.edit, &enter);

    layout::TLayoutBox* box = window.page->box();
    if (box->ControlCount() != 3) {
        std::fprintf(stderr, "expected 3 words, the page has %d controls\n", box->ControlCount());
        return 1;
    }
    tk::TControl* last = box->Controls(2);
    const QPointF at(last->Left() + last->Width() / 2, last->Top() + last->Height() / 2);
    QWidget* view = box->ClientWidget();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, view->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(view, &event);
    }
    const QString status = window.statusBar()->currentMessage();
    std::printf("status line: %s\n", qPrintable(status));
    std::fflush(stdout);
    return status == "Clicked: word" ? 0 : 1;
}

int main(int argc, char** argv) {
    const bool selfTest = argc > 1 && std::strcmp(argv[1], "--self-test") == 0;
    if (selfTest && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    PageWindow window;
    window.resize(480, 320);
    window.show();
    if (!selfTest)
        return app.exec();
    int rc = 1;
    QTimer::singleShot(0, [&] {
        rc = SelfTest(window);
        app.quit();
    });
    app.exec();
    return rc;
}
