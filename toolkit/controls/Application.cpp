#include <LayoutBox/Application.h>

#include <LayoutBox/Exceptions.h>
#include <LayoutBox/Form.h>

#include <QApplication>
#include <QFile>
#include <QIcon>

#include <cstdio>

namespace tk {

void detail::ReleaseAtApplicationEnd(void (*Release)()) {
    qAddPostRoutine(Release);
}

struct TApplication::TImpl {
    int Argc = 0;
    std::unique_ptr<QApplication> App;
    TComponentRef<TForm> MainForm;
};

TApplication::TApplication() : TComponent(nullptr), FImpl(std::make_unique<TImpl>()) {}

TApplication::~TApplication() {
    // Past main, Qt's own globals may be gone already: a windowing system that Finalize did
    // not close is left to the end of the process.
    (void)FImpl->App.release();
}

void TApplication::Initialize(int& argc, char** argv) {
    if (QApplication::instance())
        return;
    FImpl->App = std::make_unique<QApplication>(argc, argv);
    // Only the main form's close ends the program, not the last window that happens to close.
    QApplication::setQuitOnLastWindowClosed(false);
    const QString icon = QStringLiteral(":/MAINICON");
    if (QFile::exists(icon))
        QApplication::setWindowIcon(QIcon(icon));
}

void TApplication::Finalize() {
    DestroyComponents();
    FImpl->App.reset();
}

void TApplication::FormCreated(TForm* Form) {
    if (!FImpl->MainForm)
        FImpl->MainForm = TComponentRef<TForm>(Form);
}

TForm* TApplication::MainForm() const {
    return FImpl->MainForm.Get();
}

void TApplication::Run() {
    TForm* form = MainForm();
    if (!form || FTerminated)
        return;
    form->Show();
    // Showing may already have closed the form; the loop would then wait for nothing.
    if (!FTerminated)
        QApplication::exec();
}

void TApplication::Terminate() {
    FTerminated = true;
    QCoreApplication::exit(0);
}

void TApplication::ProcessMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool TApplication::Initialized() const {
    return QApplication::instance() != nullptr;
}

void TApplication::ShowException(const std::exception& E) {
    std::fprintf(stderr, "Exception: %s\n", E.what());
    std::fflush(stderr);
}

void TApplication::HandleException(TObject* Sender) {
    try {
        throw;
    } catch (const std::exception& e) {
        if (!OnException) {
            ShowException(e);
            return;
        }
        try {
            OnException(Sender, e);
        } catch (const std::exception& inner) {
            ShowException(inner);
        } catch (...) {
            ShowException(Exception("unknown exception in the exception handler"));
        }
    } catch (...) {
        ShowException(Exception("unknown exception"));
    }
}

TApplication& Application() {
    static TApplication app;
    return app;
}

} // namespace tk
