// layoutbox: lays a markup file out and writes the page as a picture or as JSON lines, or
// converts a stored form. See HelpText in Options.cpp.

#include "Convert.h"
#include "Dump.h"
#include "Files.h"
#include "Options.h"
#include "Page.h"
#include "Png.h"
#include "View.h"

#include <LayoutBox/Application.h>
#include <LayoutBox/Exceptions.h>

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace layoutboxtool;

namespace {

int Fail(int Code, const std::string& Message) {
    std::fprintf(stderr, "layoutbox: %s\n", Message.c_str());
    return Code;
}

// The exit code, once standard output is closed: output that never arrived is a failure.
int Finish(int Code) {
    try {
        CloseStandardOutput();
    } catch (const TWriteFailure& e) {
        return Code == 0 ? Fail(1, e.what()) : Code;
    }
    return Code;
}

int Run(const TToolOptions& Options, const tk::TStringList& Lines) {
    std::unique_ptr<layout::TLayoutBox> box = LayOutPage(Options, Lines);
    if (Options.Command == TCommand::Dump) {
        WriteStandardOutput(DumpChildren(*box));
        return 0;
    }
    const tk::TBitmap page = RenderPage(*box, Options.Input);
    ReplaceFile(Options.Output, [&](const std::string& Name) {
        try {
            const TQuietStandardError quiet;
            WritePagePng(page, Name);
        } catch (const tk::Exception& e) {
            throw TWriteFailure("cannot write '" + Options.Output + "': " + e.what());
        }
    });
    WriteStandardOutput(Options.Output + " " + std::to_string(page.Width()) + "x" +
                        std::to_string(page.Height()) + "\n");
    return 0;
}

// Needs no windowing system: a form is converted as data, its classes unchecked.
int Convert(const TToolOptions& Options) {
    std::string out;
    try {
        const std::vector<char> form = ReadForm(Options.Input, Options.MaxInput);
        out = ConvertForm(std::string_view(form.data(), form.size()));
    } catch (const TUsageError& e) {
        return Fail(2, e.what());
    } catch (const tk::Exception& e) {
        // A form that does not read, or that reads but cannot be stored in the other form.
        if (!dynamic_cast<const tk::EReadError*>(&e) && !dynamic_cast<const tk::EWriteError*>(&e))
            throw;
        const std::string name = Options.Input == "-" ? "standard input" : Options.Input;
        return Fail(2, name + ": " + e.what());
    }
    if (Options.Output.empty())
        WriteStandardOutput(out);
    else
        WriteFileBytes(Options.Output, out);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    TToolOptions options;
    tk::TStringList lines;
    ReserveStandardDescriptors();
    try {
        options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
        if (options.Help) {
            WriteStandardOutput(HelpText);
            return Finish(0);
        }
        if (options.Command == TCommand::Convert)
            return Finish(Convert(options));
        CheckProperties(options);
        if (options.Command == TCommand::View)
            return RunView(options, argc, argv);
        lines = ReadLines(options.Input, options.MaxInput);
    } catch (const TUsageError& e) {
        return Fail(2, e.what());
    } catch (const TWriteFailure& e) {
        return Fail(1, e.what());
    }

    // The tool never shows a window: the page is measured and painted off the screen.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // What the windowing system says about its own setting-up (a missing runtime folder, say)
    // is no news to someone who asked for a picture; only its errors are passed on, each on
    // one line of its own like the tool's.
    qInstallMessageHandler([](QtMsgType Type, const QMessageLogContext&, const QString& Message) {
        if (Type == QtCriticalMsg || Type == QtFatalMsg)
            std::fprintf(stderr, "layoutbox: %s\n", Message.toLocal8Bit().constData());
    });
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    tk::Application().Initialize(qtArgc, qtArgv);
    int rc = 0;
    try {
        rc = Run(options, lines);
    } catch (const TUsageError& e) {
        rc = Fail(2, e.what());
    } catch (const std::exception& e) {
        rc = Fail(1, e.what());
    }
    tk::Application().Finalize();
    return Finish(rc);
}
