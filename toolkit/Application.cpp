/*
 * Owns the QApplication through a private impl and routes exceptions from windowing-system entries
 * to one handler. Initialize creates the QApplication once, and only if no Qt application instance
 * exists yet; Finalize destroys it; the destructor releases it without deleting it.
 * HandleException rethrows the active exception, gives std::exception types to OnException if it
 * is assigned, and otherwise prints them to standard error.
 */
#include "Application.h"

#include "SysUtils.h"

#include <QApplication>

#include <cstdio>

namespace tk {

struct TApplication::TImpl {
    int Argc = 0;
    std::unique_ptr<QApplication> App;
};

TApplication::TApplication() : TComponent(nullptr), FImpl(std::make_unique<TImpl>()) {}

TApplication::~TApplication() {
    // Past main, Qt's own globals may be gone already: a windowing system that Finalize did
    // not close is left to the end of the process.
    (void)FImpl->App.release();
}

void TApplication::Initialize(int& argc, char** argv) {
    // If any QApplication already exists, none is made here and FImpl->App stays empty, so
    // Finalize then has nothing to close.
    if (QApplication::instance())
        return;
    FImpl->App = std::make_unique<QApplication>(argc, argv);
}

void TApplication::Finalize() {
    FImpl->App.reset();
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
        // Rethrows the exception now being handled, so this must be called inside a catch block;
        // with no active exception, std::terminate runs.
        throw;
    } catch (const std::exception& e) {
        if (!OnException) {
            ShowException(e);
            return;
        }
        // A throwing handler is caught here so nothing escapes this boundary; its own message is
        // shown in place of the original one.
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
    // A function-local static, made on first call and destroyed at process exit, which is the
    // point the destructor's comment refers to.
    static TApplication app;
    return app;
}

} // namespace tk
