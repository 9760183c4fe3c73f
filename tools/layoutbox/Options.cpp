/*
 * Parses the tool's command line into TToolOptions and holds the help text. ParseOptions goes
 * through the arguments once, taking each option with its value and collecting the rest as
 * positionals. It then checks the command and INPUT, and which options fit that command. ParseSize
 * and ParseByteCount check numeric values. DefaultOutput and DefaultBase supply the picture name
 * and bitmap folder when none is given.
 */
#include "Options.h"

#include <cctype>
#include <filesystem>

namespace layoutboxtool {

// Printed as it stands for -h or --help.
const char HelpText[] =
    "Usage: layoutbox render INPUT [-o OUT.png] [--width W] [--height H] [--set NAME=VALUE]...\n"
    "                        [--base DIR] [--max-input BYTES]\n"
    "       layoutbox dump INPUT [--width W] [--height H] [--set NAME=VALUE]... [--base DIR]\n"
    "                      [--max-input BYTES]\n"
    "       layoutbox convert INPUT [-o OUTPUT] [--max-input BYTES]\n"
    "       layoutbox view FILE [--width W] [--height H] [--set NAME=VALUE]... [--base DIR]\n"
    "                      [--max-input BYTES]\n"
    "\n"
    "Lays the markup lines of INPUT out in a layout box, as the demo's \"Set text to\n"
    "LayoutBox\" does, in the demo's font (System, height -13).\n"
    "\n"
    "Commands:\n"
    "  render   write a PNG picture of the whole laid-out page: the box's client area\n"
    "           grown to everything the layout placed, not only what the box shows\n"
    "  dump     print one JSON object per line for each child control of the box, in\n"
    "           the order of the box's list of children: class, left, top, width,\n"
    "           height, visible, tag, and each class's own fields\n"
    "  convert  turn a stored form into its other form: a binary form (one that starts\n"
    "           with \"TPF0\", such as the demo's resource TFORM1) into the readable\n"
    "           \"object ... end\" text, and such a text into a binary form. Written to\n"
    "           OUTPUT, or to standard output without -o. A damaged form is refused\n"
    "           with the byte or line at fault\n"
    "  view     show the page in a window and lay it out again whenever FILE changes\n"
    "           on disk; the last good page stays while FILE cannot be read. Prints\n"
    "           one JSON line per new page (\"event\":\"page\"), per unreadable FILE\n"
    "           (\"unreadable\") and per press on a word (\"word\": word, button,\n"
    "           shift, ctrl, alt, x, y) or a sound icon (\"icon\": kind, fileName);\n"
    "           x and y are where the press was, in pixels from the top-left corner\n"
    "           of the page as the window shows it (scrolled, not the page's own)\n"
    "\n"
    "For render and dump, INPUT is a text file, one markup line per line of text; for\n"
    "convert it is a stored form. \"-\" reads standard input.\n"
    "\n"
    "Options:\n"
    "  -o, --output OUT.png   where render writes the picture (default: INPUT with the\n"
    "                         extension .png; layout.png for standard input), or\n"
    "                         convert the form (default: standard output)\n"
    "  --width W              width of the box in pixels (default 369, the demo's box)\n"
    "  --height H             height of the box in pixels (default 129)\n"
    "  --set NAME=VALUE       set a published property of the box through its write rule\n"
    "                         before the layout, in the order given. Names: LeftMargin,\n"
    "                         TopMargin, LineHeight (integers, as \"12\" or \"$0C\");\n"
    "                         SelColor, NonSelColor (colours: a number such as \"$FF\" or\n"
    "                         \"-16\", or a name such as clRed or clBtnFace);\n"
    "                         SelectEnable, ClickEnable, WordWrap (True or False;\n"
    "                         WordWrap=True breaks rows at the box's width);\n"
    "                         WordBreaks (wbSpaces or wbDictionary; wbDictionary cuts\n"
    "                         Chinese, Japanese, Thai, Lao, Khmer and Burmese text\n"
    "                         into a word per label);\n"
    "                         BiDiMode (bdLeftToRight, bdRightToLeft or bdAuto; bdAuto\n"
    "                         gives each line the direction of its first strong\n"
    "                         character, and puts Arabic and Hebrew rows right to left)\n"
    "  --base DIR             folder in which relative bitmap names are looked up; a name\n"
    "                         without extension gets \".bmp\" when that file exists, so the\n"
    "                         icon glyphs \"sound\" and \"help\" find DIR/sound.bmp and\n"
    "                         DIR/help.bmp (default: the folder of INPUT, or the current\n"
    "                         folder for standard input)\n"
    "  --max-input BYTES      the most input read (default 268435456, 256 MB): a form's\n"
    "                         bytes, or the bytes of the markup lines with 32 counted for\n"
    "                         each line; a longer INPUT is refused\n"
    "  -h, --help             show this text\n"
    "\n"
    "Options take their value as the next argument or after \"=\" (--width=400).\n"
    "\n"
    "A picture is at most 100000000 pixels and at most 1000000 pixels on a side (the\n"
    "PNG writer's limit); a larger page is refused before it is drawn. Every file is\n"
    "written under a new name in its folder and renamed into place when whole, so a\n"
    "failed write leaves what was there.\n"
    "\n"
    "Exit status: 0 done; 1 the picture, form or standard output could not be written\n"
    "or the layout failed; 2 a bad command line, an unreadable, too long or damaged\n"
    "INPUT, or a page too large to picture.\n";

namespace {

int ParseSize(const std::string& Option, const std::string& Value) {
    std::size_t used = 0;
    int n = 0;
    // stoi throws for text that is no number or is out of int range; both become used 0 and so the
    // one message below.
    try {
        n = std::stoi(Value, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // Trailing text fails the length test: "12px" parses 12 with used 2, not 4. "0" and "40000"
    // fall outside the range.
    if (used == 0 || used != Value.size() || n < 1 || n > 32767)
        throw TUsageError(Option + " needs a whole number of pixels from 1 to 32767, not '" +
                          Value + "'");
    return n;
}

long long ParseByteCount(const std::string& Option, const std::string& Value) {
    std::size_t used = 0;
    long long n = 0;
    try {
        n = std::stoll(Value, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // The digit test refuses what stoll itself lets through, a leading blank or "+", as in " 5" or
    // "+5"; negatives and 0 fail n < 1. "0x10" reads 0 from one byte and is refused.
    if (used == 0 || used != Value.size() || n < 1 ||
        !std::isdigit(static_cast<unsigned char>(Value[0])))
        throw TUsageError(Option + " needs a whole number of bytes from 1 up, not '" + Value + "'");
    return n;
}

} // namespace

// Options may come before or after the command and INPUT; a repeated option keeps its last value,
// except --set, whose pairs all stay in the order given.
TToolOptions ParseOptions(const std::vector<std::string>& Args) {
    TToolOptions o;
    std::vector<std::string> positional;
    // Tells a user's -o from a default, since Output is filled in later for render.
    bool outputGiven = false;
    std::string layoutOption; // the first option that only render and dump take
    for (std::size_t i = 0; i < Args.size(); ++i) {
        std::string arg = Args[i];
        // Help wins as soon as it is seen, whatever follows; options before it are still checked
        // and can raise first.
        if (arg == "-h" || arg == "--help") {
            o.Help = true;
            return o;
        }
        // "-" (standard input) and an empty argument are positionals, never options.
        if (arg == "-" || arg.empty() || arg[0] != '-') {
            positional.push_back(arg);
            continue;
        }
        std::string value;
        bool inlineValue = false;
        // Only a "--" option splits at "=": "--width=400" gives --width and 400, while "-o=x"
        // stays one unknown option.
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        const bool known = arg == "-o" || arg == "--output" || arg == "--width" ||
                           arg == "--height" || arg == "--set" || arg == "--base" ||
                           arg == "--max-input";
        if (!known)
            throw TUsageError("unknown option '" + arg + "' (see --help)");
        if (!inlineValue) {
            if (i + 1 >= Args.size())
                throw TUsageError("option '" + arg + "' needs a value");
            // The next argument is the value even when it starts with "-": "--width -5" reaches
            // ParseSize with "-5".
            value = Args[++i];
        }
        // Remembers the first option that convert does not take, so that convert's refusal can
        // name it.
        if (arg != "-o" && arg != "--output" && arg != "--max-input" && layoutOption.empty())
            layoutOption = arg;
        if (arg == "-o" || arg == "--output") {
            if (value.empty())
                throw TUsageError("option '" + arg + "' needs a file name");
            o.Output = value;
            outputGiven = true;
        } else if (arg == "--width") {
            o.Width = ParseSize(arg, value);
        } else if (arg == "--height") {
            o.Height = ParseSize(arg, value);
        } else if (arg == "--max-input") {
            o.MaxInput = ParseByteCount(arg, value);
        } else if (arg == "--set") {
            // Splits at the first "=": "LineHeight=12" gives LineHeight and 12, and "A=b=c" gives
            // A and "b=c"; an empty value is kept, an empty name refused.
            const auto eq = value.find('=');
            if (eq == std::string::npos || eq == 0)
                throw TUsageError("--set needs NAME=VALUE, not '" + value + "'");
            o.Sets.emplace_back(value.substr(0, eq), value.substr(eq + 1));
        } else {
            if (value.empty())
                throw TUsageError("option '--base' needs a folder");
            o.Base = value;
        }
    }
    // positional[0] must be the command and positional[1] INPUT; nothing else may be positional.
    if (positional.empty())
        throw TUsageError("no command: give render, dump, convert or view (see --help)");
    if (positional[0] == "render")
        o.Command = TCommand::Render;
    else if (positional[0] == "dump")
        o.Command = TCommand::Dump;
    else if (positional[0] == "convert")
        o.Command = TCommand::Convert;
    else if (positional[0] == "view")
        o.Command = TCommand::View;
    else
        throw TUsageError("unknown command '" + positional[0] +
                          "': give render, dump, convert or view");
    if (positional.size() < 2)
        throw TUsageError(positional[0] + " needs an INPUT file (\"-\" for standard input)");
    if (positional.size() > 2)
        throw TUsageError("unexpected argument '" + positional[2] + "'");
    o.Input = positional[1];
    // convert takes only -o and --max-input, and needs no default picture name or bitmap folder.
    if (o.Command == TCommand::Convert) {
        if (!layoutOption.empty())
            throw TUsageError("option '" + layoutOption + "' is for render and dump only");
        return o;
    }
    if (outputGiven && o.Command == TCommand::Dump)
        throw TUsageError("option '-o' is for render only: dump writes to standard output");
    if (outputGiven && o.Command == TCommand::View)
        throw TUsageError("option '-o' is for render only: view shows a window");
    if (o.Command == TCommand::View && o.Input == "-")
        throw TUsageError("view needs a FILE to watch, not standard input");
    // Example: INPUT "notes.txt" gives "notes.png", while INPUT "page.png" would give itself and
    // is refused.
    if (o.Command == TCommand::Render && !outputGiven) {
        o.Output = DefaultOutput(o.Input);
        if (o.Output == o.Input)
            throw TUsageError("the picture would overwrite '" + o.Input + "': give -o");
    }
    if (o.Base.empty())
        o.Base = DefaultBase(o.Input);
    return o;
}

// replace_extension swaps or adds the last extension: "dir/page.txt" gives "dir/page.png", "page"
// gives "page.png" and "a.b.c" gives "a.b.png".
std::string DefaultOutput(const std::string& Input) {
    if (Input == "-")
        return "layout.png";
    return std::filesystem::path(Input).replace_extension(".png").string();
}

// "docs/page.txt" gives "docs"; a bare name such as "page.txt" has an empty parent and gives ".".
std::string DefaultBase(const std::string& Input) {
    if (Input == "-")
        return ".";
    const std::string folder = std::filesystem::path(Input).parent_path().string();
    return folder.empty() ? "." : folder;
}

} // namespace layoutboxtool
