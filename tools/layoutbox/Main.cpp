// layoutbox: lays a markup file out and writes the page as a picture or as JSON lines, or
// converts a stored form. See HelpText in Options.cpp.

#include "Convert.h"
#include "Dump.h"
#include "Options.h"
#include "Page.h"
#include "View.h"

#include "Application.h"
#include "SysUtils.h"

#include <QtGlobal>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace layoutboxtool;

namespace {

int Fail(int Code, const std::string& Message) {
    std::fprintf(stderr, "layoutbox: %s\n", Message.c_str());
    return Code;
}

int Run(const TToolOptions& Options, const tk::TStringList& Lines) {
    std::unique_ptr<layout::TLayoutBox> box = LayOutPage(Options, Lines);
    if (Options.Command == TCommand::Dump) {
        const std::string out = DumpChildren(*box);
        std::fwrite(out.data(), 1, out.size(), stdout);
        return std::fflush(stdout) == 0 ? 0 : Fail(1, "cannot write to standard output");
    }
    const QImage page = RenderPage(*box);
    if (!page.save(QString::fromStdString(Options.Output), "PNG"))
        return Fail(1, "cannot write '" + Options.Output + "'");
    std::printf("%s %dx%d\n", Options.Output.c_str(), page.width(), page.height());
    return 0;
}

// Needs no windowing system: a form is converted as data, its classes unchecked.
int Convert(const TToolOptions& Options) {
    std::string out;
    try {
        out = ConvertForm(ReadBytes(Options.Input));
    } catch (const TUsageError& e) {
        return Fail(2, e.what());
    } catch (const tk::EReadError& e) {
        const std::string name = Options.Input == "-" ? "standard input" : Options.Input;
        return Fail(2, name + ": " + e.what());
    }
    if (Options.Output.empty()) {
        std::fwrite(out.data(), 1, out.size(), stdout);
        return std::fflush(stdout) == 0 ? 0 : Fail(1, "cannot write to standard output");
    }
    std::ofstream file(Options.Output, std::ios::binary | std::ios::trunc);
    if (file)
        file.write(out.data(), static_cast<std::streamsize>(out.size()));
    file.close();
    if (!file)
        return Fail(1, "cannot write '" + Options.Output + "': " + std::strerror(errno));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    TToolOptions options;
    tk::TStringList lines;
    try {
        options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
        if (options.Help) {
            std::fputs(HelpText, stdout);
            return 0;
        }
        if (options.Command == TCommand::Convert)
            return Convert(options);
        CheckProperties(options);
        if (options.Command == TCommand::View)
            return RunView(options, argc, argv);
        lines = ReadLines(options.Input);
    } catch (const TUsageError& e) {
        return Fail(2, e.what());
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
    return rc;
}
