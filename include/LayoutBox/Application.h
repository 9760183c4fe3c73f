// The application object: the forms, the message loop and the boundary at which exceptions stop.
#pragma once

#include "Component.h"
#include "EventSlot.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace tk {

class TForm;

using TExceptionEvent = std::function<void(TObject* Sender, const std::exception& E)>;

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;
    const char* ClassName() const override { return "TApplication"; }

    // Starts the windowing system; call once before any control is made. Options that the
    // windowing system knows (such as -platform) are taken out of argc and argv. A picture
    // compiled into the program under the name "MAINICON" becomes the icon of its windows.
    void Initialize(int& argc, char** argv);
    bool Initialized() const;
    // Frees the forms, then closes the windowing system started by Initialize; every other
    // control must be freed first.
    void Finalize();

    // Creates a form of the given class, owned by the application, into Reference. The first
    // form created becomes the main form.
    template <typename TFormClass> void CreateForm(TFormClass*& Reference) {
        Reference = new TFormClass(this);
        FormCreated(Reference);
    }
    // The main form, or null once it is freed.
    TForm* MainForm() const;

    // Shows the main form and processes messages until Terminate; returns at once without a
    // main form or once terminated. Closing the main form terminates the application.
    void Run();
    void Terminate();
    bool Terminated() const { return FTerminated; }
    // Handles the messages that are waiting, then returns.
    void ProcessMessages();

    // Called for an exception that reached an entry from the windowing system (painting, the
    // mouse, a timer, a close). Unassigned, the message goes to standard error.
    TEventSlot<TExceptionEvent> OnException;
    // Hands the exception being handled (inside a catch block) to OnException.
    void HandleException(TObject* Sender);
    void ShowException(const std::exception& E);

private:
    void FormCreated(TForm* Form);

    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
    bool FTerminated = false;
};

// The one application object of the program.
TApplication& Application();

} // namespace tk
