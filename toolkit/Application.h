// The application object: the message loop and the boundary at which exceptions stop.
#pragma once

#include "Classes.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace tk {

using TExceptionEvent = std::function<void(TObject* Sender, const std::exception& E)>;

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;
    const char* ClassName() const override { return "TApplication"; }

    // Starts the windowing system; call once before any control is made. Options that the
    // windowing system knows (such as -platform) are taken out of argc and argv.
    void Initialize(int& argc, char** argv);
    bool Initialized() const;
    // Closes the windowing system started by Initialize; every control must be freed first.
    void Finalize();

    // Called for an exception that reached an entry from the windowing system (painting, the
    // mouse, a timer, a close). Unassigned, the message goes to standard error.
    TExceptionEvent OnException;
    // Hands the exception being handled (inside a catch block) to OnException.
    void HandleException(TObject* Sender);
    void ShowException(const std::exception& E);

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

// The one application object of the program.
TApplication& Application();

} // namespace tk
