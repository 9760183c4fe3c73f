// The demo program. Started with --screenshot FILE it runs without a window: it presses "Set
// text to LayoutBox", writes a picture of the form to FILE and ends.

#include "SyntheticInput.h"
#include "Unit1.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char Usage[] = "Usage: project1 [--screenshot FILE.png] [Qt options such as -platform]\n"
                     "\n"
                     "Shows the LayoutBox demo form.\n"
                     "\n"
                     "  --screenshot FILE.png  run without a window (on Qt's offscreen platform\n"
                     "                         unless QT_QPA_PLATFORM says otherwise), press\n"
                     "                         \"Set text to LayoutBox\", write a picture of the\n"
                     "                         form to FILE.png and exit\n"
                     "  --help                 show this text\n";

int Fail(const std::string& Message) {
    std::fprintf(stderr, "project1: %s\n", Message.c_str());
    return 2;
}

int TakeScreenshot(const std::string& FileName) {
    Form1->Show();
    tk::Application().ProcessMessages();
    tk::TButton& button = *Form1->Button1;
    tk::SendMouseClick(button, button.Width() / 2, button.Height() / 2);
    tk::Application().ProcessMessages();
    try {
        Form1->GetFormImage().SaveToFile(FileName);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "project1: %s\n", e.what());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Our own options come out first; what is left goes to the windowing system.
    std::string screenshot;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--screenshot") == 0) {
            if (i + 1 >= argc || argv[i + 1][0] == '\0')
                return Fail("--screenshot needs a file name");
            screenshot = argv[++i];
        } else if (std::strncmp(argv[i], "--", 2) == 0) {
            // Refused before the windowing system starts, which may fail without a display.
            // Qt's own options take one dash.
            return Fail(std::string("unknown option '") + argv[i] + "' (see --help)");
        } else {
            rest.push_back(argv[i]);
        }
    }
    rest.push_back(nullptr);
    int restCount = static_cast<int>(rest.size()) - 1;
    if (!screenshot.empty())
        setenv("QT_QPA_PLATFORM", "offscreen", 0);

    tk::Application().Initialize(restCount, rest.data());
    if (restCount > 1) {
        const int rc = Fail(std::string("unknown option '") + rest[1] + "' (see --help)");
        tk::Application().Finalize();
        return rc;
    }

    tk::Application().CreateForm(Form1);
    int rc = 0;
    if (!screenshot.empty())
        rc = TakeScreenshot(screenshot);
    else
        tk::Application().Run();
    tk::Application().Finalize();
    return rc;
}
