// The command line of the layoutbox tool.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace layoutboxtool {

// A command line that cannot be run; the message names the option or file at fault.
class TUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Input beyond this many bytes is refused unless --max-input raises the limit: 256 MB.
constexpr long long DefaultMaxInput = 256LL << 20;

enum class TCommand { Render, Dump, Convert, View };

struct TToolOptions {
    bool Help = false;
    TCommand Command = TCommand::Render;
    std::string Input;  // a file, or "-" for standard input
    std::string Output; // render: empty means the default name; convert: standard output
    int Width = 369;    // the demo's box
    int Height = 129;
    std::vector<std::pair<std::string, std::string>> Sets; // --set NAME=VALUE, in order
    std::string Base;                                      // empty means the folder of Input
    long long MaxInput = DefaultMaxInput; // --max-input: bytes read at most (see Files.h)
};

// Reads the arguments after the program name. Raises TUsageError.
TToolOptions ParseOptions(const std::vector<std::string>& Args);

// The picture's file name when -o is not given: the input's name with ".png" for its
// extension, or "layout.png" for standard input.
std::string DefaultOutput(const std::string& Input);
// The folder that relative bitmap names are looked up in when --base is not given.
std::string DefaultBase(const std::string& Input);

extern const char HelpText[];

} // namespace layoutboxtool
